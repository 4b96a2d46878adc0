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

// The Reconnect box: caption and hint.
extern const TextEntry capReconnect;
extern const TextEntry hntReconnect;
// Panel 2's tooltip while waiting for the device (%1) to come back, and the
// word after the connected text when the tool connected again by itself.
extern const TextEntry hntWaitingToReconnect;
extern const TextEntry rsReconnected;
// Title of the help shown when a port will not open; %1 the device.
extern const TextEntry titPortHelp;
// Panel 2's tooltip while activation has stopped fcdemo's sending.
extern const TextEntry hntSendingPaused;

// Status panel 2 while frames wait for a line that has taken nothing for a
// second; the earlier text comes back when the line takes bytes again.
extern const TextEntry stsDeviceNotTakingData;

// "Save support bundle…" in the status bar's context menu, its hint, the
// save dialog's title, and panel 2 after saving (%1 the file).
extern const TextEntry capSaveSupportBundle;
extern const TextEntry hntSaveSupportBundle;
extern const TextEntry titSaveSupportBundle;
extern const TextEntry rsSupportBundleSaved;
// Panel 2, once, when the stored settings could not be written: %1 the
// file, %2 the reason (the system's, or one of the two below).
extern const TextEntry errSettingsNotStored;
extern const TextEntry rsSettingsFormat;
extern const TextEntry rsSettingsNotWritten;

// Fixed texts, never translated.
// Status panels 0 and 1 before a number, and panel 2 around the port's text.
inline constexpr char kSentPrefix[] = "S: ";
inline constexpr char kReceivedPrefix[] = "R: ";
inline constexpr char kStatusPrefix[] = "Status: ";
inline constexpr char kErrorPrefix[] = "Error: ";
inline constexpr char kStatusSeparator[] = "  -  ";  // before the connected word
// The save dialog's file types, in the order of SaveFilter.
inline constexpr const char* kSaveFilters[] = {"CSV file (*.csv)", "Text files (*.txt)",
                                               "Screenshot (*.png)", "All files (*)",
                                               "MAVLink telemetry log (*.tlog)"};
inline constexpr char kCsvNamePrefix[] = "FDmessages_";

}  // namespace common_text
