#include "replay_texts.h"

#include "recording_reader.h"

namespace replay_text {

//% "Open recording…"
const TextEntry capOpenRecording{QT_TRID_NOOP("replay.capopenrecording"), "Open recording\u2026"};
//% "Play a recording (.tlog or CSV, of either tool) in this window as if its frames came from "
//% "the port; no port is opened and nothing is sent (Ctrl+O; a file dropped on the window "
//% "does the same)"
const TextEntry hntOpenRecording{
    QT_TRID_NOOP("replay.hntopenrecording"),
    "Play a recording (.tlog or CSV, of either tool) in this window as if its frames came from "
    "the port; no port is opened and nothing is sent (Ctrl+O; a file dropped on the window "
    "does the same)"};
//% "Open recording"
const TextEntry titOpenRecording{QT_TRID_NOOP("replay.titopenrecording"), "Open recording"};
//% "Replay: %1"
const TextEntry rsReplay{QT_TRID_NOOP("replay.rsreplay"), "Replay: %1"};
//% "Play the recording from where it stands"
const TextEntry hntPlay{QT_TRID_NOOP("replay.hntplay"), "Play the recording from where it stands"};
//% "Pause the replay; the window keeps what it shows"
const TextEntry hntPause{QT_TRID_NOOP("replay.hntpause"),
                         "Pause the replay; the window keeps what it shows"};
//% "How fast the recording plays against its own time; max plays as fast as the window can"
const TextEntry hntReplaySpeed{
    QT_TRID_NOOP("replay.hntreplayspeed"),
    "How fast the recording plays against its own time; max plays as fast as the window can"};
//% "Where the replay stands in the recording; drag or click to move there"
const TextEntry hntReplayPosition{
    QT_TRID_NOOP("replay.hntreplayposition"),
    "Where the replay stands in the recording; drag or click to move there"};
//% "Stop replay"
const TextEntry capStopReplay{QT_TRID_NOOP("replay.capstopreplay"), "Stop replay"};
//% "End the replay and return to the live controls; what it showed stays until Connect"
const TextEntry hntStopReplay{
    QT_TRID_NOOP("replay.hntstopreplay"),
    "End the replay and return to the live controls; what it showed stays until Connect"};
//% "Cannot open recording %1: %2. Check the file's name and that you may read it."
const TextEntry errCannotOpen{
    QT_TRID_NOOP("replay.errcannotopen"),
    "Cannot open recording %1: %2. Check the file's name and that you may read it."};
//% "%1 is not a file but a folder or a device. Open a .tlog or CSV recording."
const TextEntry errNotAFile{QT_TRID_NOOP("replay.errnotafile"),
                            "%1 is not a file but a folder or a device. Open a .tlog or CSV "
                            "recording."};
//% "%1 is empty. Open a recording that holds frames."
const TextEntry errEmpty{QT_TRID_NOOP("replay.errempty"),
                         "%1 is empty. Open a recording that holds frames."};
//% "%1 is neither a telemetry log (.tlog) nor a CSV recording of fcdemo or gimcal. Open a "
//% "recording one of the tools saved."
const TextEntry errNotARecording{
    QT_TRID_NOOP("replay.errnotarecording"),
    "%1 is neither a telemetry log (.tlog) nor a CSV recording of fcdemo or gimcal. Open a "
    "recording one of the tools saved."};
//% "%1 is damaged at byte %2; the frames before it were played. Seek back to look at them "
//% "again, or ask for the recording once more."
const TextEntry errDamaged{
    QT_TRID_NOOP("replay.errdamaged"),
    "%1 is damaged at byte %2; the frames before it were played. Seek back to look at them "
    "again, or ask for the recording once more."};
//% "Reading %1 failed: %2. The frames before were played; copy the file to a local disk "
//% "and open it again."
const TextEntry errReadFailed{
    QT_TRID_NOOP("replay.errreadfailed"),
    "Reading %1 failed: %2. The frames before were played; copy the file to a local disk and "
    "open it again."};

}  // namespace replay_text

QString ReplayErrorText(const RecordingReader& reader, const QString& fileName) {
  using namespace replay_text;
  const QString detail = QString::fromStdString(reader.detail());
  switch (reader.error()) {
    case RecordingError::kNone:
      return {};
    case RecordingError::kCannotOpen:
      return Tr(errCannotOpen).arg(fileName, detail);
    case RecordingError::kNotAFile:
      return Tr(errNotAFile).arg(fileName);
    case RecordingError::kEmpty:
      return Tr(errEmpty).arg(fileName);
    case RecordingError::kNotARecording:
      return Tr(errNotARecording).arg(fileName);
    case RecordingError::kDamaged:
      return Tr(errDamaged).arg(fileName).arg(reader.errorOffset());
    case RecordingError::kReadFailed:
      return Tr(errReadFailed).arg(fileName, detail);
  }
  return {};
}

QString ReplayTimeText(uint64_t us) {
  const uint64_t seconds = us / 1'000'000;
  const uint64_t h = seconds / 3600;
  const uint64_t m = seconds / 60 % 60;
  const uint64_t s = seconds % 60;
  if (h > 0) {
    return QStringLiteral("%1:%2:%3")
        .arg(h)
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
  }
  return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}
