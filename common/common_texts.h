// The texts the shared parts of both tools show.
#pragma once

#include "translated_text.h"

namespace common_text {

// The save step's error box: title, and the text with %1 the file and %2
// the system's reason.
extern const TextEntry titSaveFailed;
extern const TextEntry errCreateFile;

}  // namespace common_text
