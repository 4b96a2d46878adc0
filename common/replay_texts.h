// The texts of replaying a recording in either window.
#pragma once

#include <QString>
#include <cstdint>

#include "translated_text.h"

class RecordingReader;

namespace replay_text {

// "Open recording…" beside Connect: caption, hint, the file dialog's title.
extern const TextEntry capOpenRecording;
extern const TextEntry hntOpenRecording;
extern const TextEntry titOpenRecording;
// Status panel 2 while replaying, %1 the file's name.
extern const TextEntry rsReplay;
// The transport bar's hints and the stop button.
extern const TextEntry hntPlay;
extern const TextEntry hntPause;
extern const TextEntry hntReplaySpeed;
extern const TextEntry hntReplayPosition;
extern const TextEntry capStopReplay;
extern const TextEntry hntStopReplay;
// What went wrong with a recording, each with what to do; %1 the file.
extern const TextEntry errCannotOpen;  // %2 the system's reason
extern const TextEntry errNotAFile;
extern const TextEntry errEmpty;
extern const TextEntry errNotARecording;
extern const TextEntry errDamaged;     // %2 the byte offset
extern const TextEntry errReadFailed;  // %2 the system's reason

// The file dialog's file types.
inline constexpr char kOpenFilters[] =
    "Recordings (*.tlog *.csv);;MAVLink telemetry log (*.tlog);;CSV file (*.csv);;All files (*)";

}  // namespace replay_text

// The reader's error in the window's language, %1 filled with fileName;
// empty when there is none.
QString ReplayErrorText(const RecordingReader& reader, const QString& fileName);
// Recording time as "m:ss", or "h:mm:ss" from an hour on.
QString ReplayTimeText(uint64_t us);
