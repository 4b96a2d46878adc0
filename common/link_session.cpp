/*
 * Runs one tool's serial connection: Connect opens the port and, after a settle timer, configures
 * it and starts a FramePump for incoming frames and a write notifier for outgoing ones. Each
 * Connect pushes a fresh Recording; while the record box is ticked, frames go to the newest one,
 * spooled to a tlog file and moved to in-memory CSV rows if the spool fails. Outgoing frames wait
 * in a bounded queue drained as the driver takes them. When the port is closed, Finish offers each
 * recording for saving, newest first, and removes its spool.
 */
#include "link_session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTimeZone>
#include <QTimer>
#include <optional>

#include "common_texts.h"
#include "csv_export.h"
#include "frame_encoder.h"
#include "port_status.h"
#include "spool_folder.h"
#include "tlog.h"

namespace {
// Spooled frames reach the kernel within a second: the spool's buffer holds
// at most a quarter second, and this timer empties it on a quiet line.
constexpr int kSpoolFlushMs = 250;

// CSV rows of tlog records that follow one another as bytes; a record cut at
// the end of data is returned in tail.
void AppendRowsOfRecords(CsvLines& lines, const std::vector<uint8_t>& data, uint64_t originUs) {
  // Each record is a stamp followed by a frame whose size TlogFrameSize reads from the frame's
  // head; parsing stops at a zero size or at a record that runs past the end, so a trailing
  // partial record yields no row.
  size_t at = 0;
  while (data.size() - at >= kTlogStampBytes + kTlogFrameHeadBytes) {
    const size_t frame = TlogFrameSize(data.data() + at + kTlogStampBytes);
    if (frame == 0 || data.size() - at < kTlogStampBytes + frame) break;
    std::string row;
    AppendCsvRow(row, data.data() + at + kTlogStampBytes, frame,
                 CsvElapsedMs(GetTlogStamp(data.data() + at), originUs));
    lines.push_back(std::move(row));
    at += kTlogStampBytes + frame;
  }
}
}  // namespace

// Every connection uses context_ as receiver, so the timers' calls end with the session; the flush
// timer repeats every 250 ms, while the settle and stall timers fire once.
template <class Counter>
LinkSession<Counter>::LinkSession(SessionHooks& hooks, SessionConfig config)
    : hooks_(hooks), config_(std::move(config)) {
  flushTimer_ = new QTimer(&context_);
  flushTimer_->setInterval(kSpoolFlushMs);
  QObject::connect(flushTimer_, &QTimer::timeout, &context_, [this] { FlushSpools(); });
  settleTimer_.setSingleShot(true);
  settleTimer_.setInterval(config_.settleMs);
  QObject::connect(&settleTimer_, &QTimer::timeout, &context_, [this] { FinishOpening(); });
  stallTimer_.setSingleShot(true);
  stallTimer_.setInterval(config_.stallNoticeMs);
  QObject::connect(&stallTimer_, &QTimer::timeout, &context_, [this] { OnLineStalled(); });
}

template <class Counter>
LinkSession<Counter>::~LinkSession() = default;

template <class Counter>
void LinkSession<Counter>::Connect() {
  // Pressed again while the port settles: that connection is still on its way.
  if (settleTimer_.isActive()) return;
  const ConnectionControls& controls = config_.controls;
  // Pushed even while a connection runs: a repeated Connect nests a new recording, and frames go
  // to the newest.
  recordings_.emplace_back();
  ResetLinkCounters(link_);
  // The rows' times and the spool's stamps count from the same instant.
  recordings_.back().clock = RecordingClock::StartNow();
  link_.StartTicks = recordings_.back().clock.startMonoUs / 1000;
  hooks_.PrepareForConnect();
  controls.statusPanels[0]->setText(QStringLiteral("0"));
  controls.statusPanels[1]->setText(QStringLiteral("0"));
  const PortOpenResult opened = OpenSerialDevice(link_.SerialPort, link_.PortConnected,
                                                 controls.port->currentText().toStdString());
  SetStatusText(PortStatusText(opened));
  // The header goes into the new recording before the result is checked; a failed open pops the
  // whole recording below.
  CsvHeader(recordings_.back().memory, config_.csvLastIndex,
            config_.texts.csvTimeWord.toStdString());
  if (!link_.PortConnected) {
    recordings_.pop_back();
    hooks_.OpeningFinished(false);
    return;
  }
  if (!opened.attempted) {
    // The port was open already: start over on it at once.
    StartConnection();
    return;
  }
  // Kept for FinishOpening and for sizing the outgoing queue, since the box may change while the
  // port settles.
  speedText_ = controls.speed->currentText();
  // Waited for by a timer, not a sleep: the window keeps answering meanwhile.
  settleTimer_.start();
}

template <class Counter>
void LinkSession<Counter>::FinishOpening() {
  SetStatusText(PortStatusText(
      ConfigureSerialPort(link_.SerialPort, link_.PortConnected, speedText_.toStdString())));
  if (!link_.PortConnected) {
    recordings_.pop_back();
    hooks_.OpeningFinished(false);
    return;
  }
  StartConnection();
}

template <class Counter>
void LinkSession<Counter>::StartConnection() {
  SetStatusText(StatusText() + QLatin1String(common_text::kStatusSeparator) +
                config_.texts.connected);
  outgoing_.SetCapacity(OutgoingQueue::CapacityForBaud(ParseSpeed(speedText_.toStdString())));
  hooks_.ConnectionStarting();
  hooks_.StartTimers();
  flushTimer_->start();
  hooks_.OpeningFinished(true);
  // Created once per connection; a Connect on the port that is already open keeps the running pump
  // and notifier.
  if (!pump_) {
    pump_ = std::make_unique<FramePump>(
        *link_.SerialPort, [this](const TMavMessage& msg) { OnFrame(msg); },
        [this](int, const std::string& text) { OnDeviceError(text); });
  }
  if (!writeNotifier_) {
    writeNotifier_ =
        std::make_unique<QSocketNotifier>(link_.SerialPort->Handle(), QSocketNotifier::Write);
    // Off until DrainOutgoing leaves frames waiting, so a writable but idle port does not keep
    // waking the event loop.
    writeNotifier_->setEnabled(false);
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, &context_,
                     [this] { DrainOutgoing(); });
  }
}

template <class Counter>
void LinkSession<Counter>::OnFrame(const TMavMessage& msg) {
  hooks_.HandleFrame(msg);
  // Only the newest recording gets the frame, and only while the record box is ticked; the
  // received count grows either way.
  if (RecordingTicked() && !recordings_.empty()) RecordFrame(recordings_.back(), msg);
  ++link_.MsgsReceived;
}

template <class Counter>
void LinkSession<Counter>::OnDeviceError(const std::string& text) {
  // The queue is cleared and the pump stopped before the port closes, so no further read or write
  // is attempted on it.
  StopSending();
  if (pump_) pump_->Stop();
  hooks_.StopTimers();
  ClosePort(link_);
  SetStatusText(ErrorStatusText(text));
  hooks_.ConnectionLost();
  // Not from inside the pump's own callback: finishing destroys the pump.
  QTimer::singleShot(0, &context_, [this] { Finish(); });
}

template <class Counter>
void LinkSession<Counter>::Disconnect() {
  StopSending();
  hooks_.StopTimers();
  ClosePort(link_);
  SetStatusText(config_.texts.disconnected);
  Finish();
}

template <class Counter>
void LinkSession<Counter>::CloseForExit() {
  StopSending();
  ClosePort(link_);
  Finish();
}

template <class Counter>
void LinkSession<Counter>::RecordFrame(Recording& recording, const TMavMessage& msg) {
  const uint64_t nowUs = MonotonicUs();
  // Counts every frame offered, wherever it ends up; Finish offers a recording only when this is
  // above zero.
  ++recording.rows;
  if (!recording.inMemory) {
    // The spool file is created on the first frame, in the configured folder or the default one;
    // if creation fails, the recording moves to memory for good.
    if (!recording.spool) {
      recording.spool = std::make_unique<TlogSpoolWriter>();
      const std::string folder =
          config_.spoolFolder.empty() ? DefaultSpoolFolder() : config_.spoolFolder;
      const SaveResult created =
          recording.spool->Create(folder, config_.spoolTool, recording.clock.startStampUs);
      if (!created.ok) {
        recording.spool.reset();
        FallBackToMemory(recording, created.error);
      }
    }
    if (recording.spool) {
      if (recording.spool->Append(recording.clock.StampAt(nowUs), msg)) return;
      // The failed append left this frame among the spool's pending bytes.
      FallBackToMemory(recording, recording.spool->error());
      return;
    }
  }
  // Memory rows carry milliseconds: the start and the current time are both divided down from
  // microseconds.
  CsvAddRow(recording.memory, msg, recording.clock.startMonoUs / 1000, nowUs / 1000);
}

template <class Counter>
void LinkSession<Counter>::FallBackToMemory(Recording& recording, const std::string& reason) {
  // Set first so that every later frame of this recording goes straight to memory rows, even if
  // the read-back below finds nothing.
  recording.inMemory = true;
  if (recording.spool) {
    // What reached the file, then what the failed write kept back.
    std::vector<uint8_t> rest;
    const TlogReadEnd end =
        ReadTlog(recording.spool->path(), [&](uint64_t stamp, const uint8_t* frame, size_t size) {
          std::string row;
          AppendCsvRow(row, frame, size, CsvElapsedMs(stamp, recording.clock.startStampUs));
          recording.memory.push_back(std::move(row));
          return true;
        });
    // A record cut at the file's end is completed by the pending bytes: the cut bytes are read
    // from offset end.bytes and placed in front of them, so AppendRowsOfRecords sees whole
    // records. If the file cannot be reopened or seeked, only the pending bytes are parsed.
    if (end.cutBytes > 0) {
      QFile file(QFile::decodeName(recording.spool->path().c_str()));
      if (file.open(QIODevice::ReadOnly) && file.seek(static_cast<qint64>(end.bytes))) {
        const QByteArray cut = file.read(static_cast<qint64>(end.cutBytes));
        rest.assign(cut.begin(), cut.end());
      }
    }
    const std::vector<char>& pending = recording.spool->pending();
    rest.insert(rest.end(), pending.begin(), pending.end());
    AppendRowsOfRecords(recording.memory, rest, recording.clock.startStampUs);
    // The file is deleted once its content lives in memory, so Finish later saves the memory rows
    // instead.
    recording.spool->Remove();
    recording.spool.reset();
  }
  SetStatusText(Tr(common_text::infoRecordingInMemory).arg(QString::fromStdString(reason)));
}

template <class Counter>
void LinkSession<Counter>::FlushSpools() {
  for (Recording& recording : recordings_) {
    // A Flush that returns false without failed() leaves the spool in place, to be tried again on
    // the next tick.
    if (recording.spool && !recording.spool->Flush() && recording.spool->failed()) {
      FallBackToMemory(recording, recording.spool->error());
    }
  }
}

template <class Counter>
void LinkSession<Counter>::Finish() {
  // Returns while the port is still marked connected, or while a finish is under way, so a
  // reentrant call does nothing.
  if (finishing_ || link_.PortConnected) return;
  finishing_ = true;
  // The pump goes first, so no frame reaches a recording while recordings are being offered; the
  // last flush then puts every spooled frame on disk before it is exported.
  pump_.reset();
  flushTimer_->stop();
  FlushSpools();
  // Popped from the back: the recording of a nested Connect is offered before the one it
  // interrupted.
  while (!recordings_.empty()) {
    Recording recording = std::move(recordings_.back());
    recordings_.pop_back();
    // The spool stays open, and so locked, until it is saved or declined.
    ShowCounters();
    SaveDialogState& dialog = *config_.saveDialogState;
    // Reset for each recording, so every save dialog starts at the CSV filter with a name taken
    // from the current time.
    dialog.filterIndex = 1;
    dialog.fileName = ProposedCsvName(QDateTime::currentDateTime());
    if (RecordingTicked() && recording.rows > 0) SaveRecording(recording);
    // Runs whether the save succeeded or was declined; a recording with the box unticked or with
    // no rows is dropped without an offer.
    if (recording.spool) recording.spool->Remove();
  }
  finishing_ = false;
  hooks_.FlowFinished();
}

template <class Counter>
void LinkSession<Counter>::SaveRecording(Recording& recording) {
  SaveDialogState& dialog = *config_.saveDialogState;
  std::optional<QString> path;
  if (recording.spool) {
    CsvExportOptions options;
    options.lastIndex = config_.csvLastIndex;
    options.timeWord = config_.texts.csvTimeWord.toStdString();
    options.originStampUs = recording.clock.startStampUs;
    path = SaveSpoolWithRetry(config_.dialogParent, *config_.saveDialog, dialog,
                              recording.spool->path(), options);
  } else {
    path = SaveLinesWithRetry(config_.dialogParent, *config_.saveDialog, dialog, recording.memory);
  }
  if (path) SetStatusText(*path + config_.texts.savedSuffix);
}

template <class Counter>
void LinkSession<Counter>::OfferUnsavedRecordings() {
  const std::string folder =
      config_.spoolFolder.empty() ? DefaultSpoolFolder() : config_.spoolFolder;
  if (folder.empty()) return;
  for (const SpoolEntry& entry : FindOrphanSpools(folder)) {
    // Spools of the other tool are skipped and left on disk; this tool's spools are removed after
    // their offer, and empty ones are removed without one.
    if (entry.name.tool != config_.spoolTool) continue;
    if (entry.bytes > 0) {
      SaveDialogState& dialog = *config_.saveDialogState;
      const QString previousTitle = dialog.title;
      // The name's stamp is in microseconds; divided by 1000 it gives epoch milliseconds, shown in
      // local time in the title.
      const QDateTime started = QDateTime::fromMSecsSinceEpoch(
          static_cast<qint64>(entry.name.startStampUs / 1000), QTimeZone::systemTimeZone());
      dialog.title = Tr(common_text::titUnsavedRecording)
                         .arg(QLocale().toString(started, QLocale::ShortFormat));
      // Telemetry spools are exported as CSV (filter 1); any other kind is copied byte for byte as
      // text (filter 2).
      if (entry.name.kind == SpoolKind::Telemetry) {
        dialog.filterIndex = 1;
        dialog.fileName = ProposedCsvName(started);
        CsvExportOptions options;
        options.lastIndex = config_.csvLastIndex;
        options.timeWord = config_.texts.csvTimeWord.toStdString();
        options.originStampUs = entry.name.startStampUs;
        SaveSpoolWithRetry(config_.dialogParent, *config_.saveDialog, dialog, entry.path, options);
      } else {
        dialog.filterIndex = 2;
        dialog.fileName = ProposedTextName(started);
        SaveWithRetry(config_.dialogParent, *config_.saveDialog, dialog,
                      [&entry](const std::string& path, const SaveProgress& progress) {
                        return CopyFileAtomically(entry.path, path, progress);
                      });
      }
      dialog.title = previousTitle;
    }
    RemoveSpool(entry.path);
  }
}

template <class Counter>
bool LinkSession<Counter>::Send(const TMavMessage& msg) {
  // A frame that the full queue drops is not counted, and nothing is drained.
  if (outgoing_.Push(msg) == OutgoingQueue::PushResult::Dropped) return false;
  DrainOutgoing();
  return true;
}

// Hands the waiting frames to the driver as far as it takes them; the write
// notifier calls again when the line has room. A failing device ends the
// connection.
template <class Counter>
void LinkSession<Counter>::DrainOutgoing() {
  if (!link_.PortConnected || !link_.SerialPort) return;
  TSerialPort& port = *link_.SerialPort;
  const DrainResult drained = outgoing_.Drain(
      [&port](const uint8_t* data, int count) { return port.SendAvailable(data, count); },
      link_.SeqNo);
  link_.MsgsSent += static_cast<Counter>(drained.framesHanded);
  if (drained.failed) {
    OnDeviceError(port.LastErrorDesc());
    return;
  }
  // Any progress clears a stall notice that is showing, restoring the status text it replaced.
  if (drained.progressed) {
    stallTimer_.stop();
    if (stallShown_) {
      stallShown_ = false;
      SetStatusText(statusBeforeStall_);
    }
  }
  // The notifier listens only while frames wait; the stall timer is started only when it is not
  // already running, so it measures from the last progress rather than from the last call.
  const bool waiting = !outgoing_.Empty();
  if (writeNotifier_) writeNotifier_->setEnabled(waiting);
  if (!waiting) {
    stallTimer_.stop();
  } else if (!stallTimer_.isActive()) {
    stallTimer_.start();
  }
}

template <class Counter>
void LinkSession<Counter>::OnLineStalled() {
  // Nothing is shown if the queue drained meanwhile or the notice is already up; the current
  // status is saved for DrainOutgoing to restore.
  if (outgoing_.Empty() || stallShown_) return;
  statusBeforeStall_ = StatusText();
  stallShown_ = true;
  SetStatusText(Tr(common_text::stsDeviceNotTakingData));
}

template <class Counter>
void LinkSession<Counter>::StopSending() {
  // Stopping the settle timer keeps a pending FinishOpening from configuring a port that is being
  // closed.
  settleTimer_.stop();
  stallTimer_.stop();
  stallShown_ = false;
  outgoing_.Clear();
  if (writeNotifier_) {
    writeNotifier_->setEnabled(false);
    // Possibly called from the notifier's own signal.
    writeNotifier_.release()->deleteLater();
  }
}

template <class Counter>
void LinkSession<Counter>::ShowCounters() {
  config_.controls.statusPanels[0]->setText(QLatin1String(common_text::kSentPrefix) +
                                            QString::number(link_.MsgsSent));
  config_.controls.statusPanels[1]->setText(QLatin1String(common_text::kReceivedPrefix) +
                                            QString::number(link_.MsgsReceived));
}

template <class Counter>
void LinkSession<Counter>::SetStatusText(const QString& text) {
  config_.controls.statusPanels[2]->setText(text);
}

template <class Counter>
QString LinkSession<Counter>::StatusText() const {
  return config_.controls.statusPanels[2]->text();
}

template <class Counter>
bool LinkSession<Counter>::RecordingTicked() const {
  // Read at each frame, so ticking or unticking the box during a connection changes recording from
  // the next frame on.
  return config_.controls.record->isChecked();
}

// The two tools' counter types.
template class LinkSession<int32_t>;
// Only these two types are instantiated; a LinkSession of any other Counter would find no member
// definitions at link time.
template class LinkSession<uint64_t>;
