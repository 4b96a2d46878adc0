// The texts the shared parts of both tools show.
#pragma once

#include "translated_text.h"

namespace common_text {

// The save step's error box: title, and the text with %1 the file and %2
// the system's reason.
extern const TextEntry titSaveFailed;
extern const TextEntry errCreateFile;
// The progress dialog of a long save, %1 the file.
extern const TextEntry capSavingFile;
// The dialog that offers a recording a crashed run left behind, %1 the local
// date and time its connection started.
extern const TextEntry titUnsavedRecording;
// Status panel 2 when the recording cannot go to disk, %1 the system's reason.
extern const TextEntry infoRecordingInMemory;

// Fixed texts, never translated.
// Status panels 0 and 1 before a number, and panel 2 around the port's text.
inline constexpr char kSentPrefix[] = "S: ";
inline constexpr char kReceivedPrefix[] = "R: ";
inline constexpr char kStatusPrefix[] = "Status: ";
inline constexpr char kErrorPrefix[] = "Error: ";
inline constexpr char kStatusSeparator[] = "  -  ";  // before the connected word
// The save dialog's file types, in the order of SaveDialogState::filterIndex.
inline constexpr const char* kSaveFilters[] = {"CSV file (*.csv)", "Text files (*.txt)",
                                               "Screenshot (*.png)", "All files (*)",
                                               "MAVLink telemetry log (*.tlog)"};
inline constexpr char kCsvNamePrefix[] = "FDmessages_";

}  // namespace common_text
