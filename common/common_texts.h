// The texts the shared parts of both tools show.
#pragma once

#include "translated_text.h"

namespace common_text {

// The save step's error box: title, and the text with %1 the file and %2
// the system's reason.
extern const TextEntry titSaveFailed;
extern const TextEntry errCreateFile;

// Status panel 2 while frames wait for a line that has taken nothing for a
// second; the earlier text comes back when the line takes bytes again.
extern const TextEntry stsDeviceNotTakingData;

// Fixed texts, never translated.
// Status panels 0 and 1 before a number, and panel 2 around the port's text.
inline constexpr char kSentPrefix[] = "S: ";
inline constexpr char kReceivedPrefix[] = "R: ";
inline constexpr char kStatusPrefix[] = "Status: ";
inline constexpr char kErrorPrefix[] = "Error: ";
inline constexpr char kStatusSeparator[] = "  -  ";  // before the connected word
// The save dialog's file types, in the order of SaveDialogState::filterIndex.
inline constexpr const char* kSaveFilters[] = {"CSV file (*.csv)", "Text files (*.txt)",
                                               "Screenshot (*.png)", "All files (*)"};
inline constexpr char kCsvNamePrefix[] = "FDmessages_";

}  // namespace common_text
