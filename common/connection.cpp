#include "connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>

#include "common_texts.h"
#include "device_watcher.h"
#include "log_categories.h"
#include "port_status.h"
#include "replay_texts.h"
#include "spool_folder.h"

namespace {
// Spooled frames reach the kernel within a second: the spool's buffer holds
// at most a quarter second, and this timer empties it on a quiet line. It runs
// only while something waits in the buffer, so an idle line wakes nobody.
constexpr int kSpoolFlushMs = 250;

ConnectionConfig WithSpoolFolder(ConnectionConfig config) {
  if (config.spoolFolder.empty()) config.spoolFolder = DefaultSpoolFolder();
  return config;
}
// The replay's position in the status text and the transport bar.
constexpr int kReplayTickMs = 200;
}  // namespace

const char* ConnectionStateName(ConnectionState state) {
  switch (state) {
    case ConnectionState::kClosed:
      return "closed";
    case ConnectionState::kOpening:
      return "opening";
    case ConnectionState::kSettling:
      return "settling";
    case ConnectionState::kConnected:
      return "connected";
    case ConnectionState::kStalled:
      return "stalled";
    case ConnectionState::kPausedSending:
      return "paused sending";
    case ConnectionState::kLost:
      return "lost";
    case ConnectionState::kReconnecting:
      return "reconnecting";
    case ConnectionState::kReplaying:
      return "replaying";
  }
  return "?";
}

Connection::Connection(ConnectionConfig config, FrameHandler frames, QObject* parent)
    : QObject(parent), config_(WithSpoolFolder(std::move(config))), frames_(std::move(frames)) {
  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(kSpoolFlushMs);
  connect(&flushTimer_, &QTimer::timeout, this, &Connection::FlushSpools);
  settleTimer_.setSingleShot(true);
  settleTimer_.setInterval(config_.settleMs);
  connect(&settleTimer_, &QTimer::timeout, this, &Connection::FinishOpening);
  stallTimer_.setSingleShot(true);
  stallTimer_.setInterval(config_.stallNoticeMs);
  connect(&stallTimer_, &QTimer::timeout, this, &Connection::OnLineStalled);
  replayTick_.setInterval(kReplayTickMs);
  connect(&replayTick_, &QTimer::timeout, this, &Connection::OnReplayChanged);
}

Connection::~Connection() {
  // The port and the pump go with the derived part's link state; nothing may
  // read them from here on.
  pump_.reset();
  source_.reset();
  retiredPump_.reset();
  retiredSource_.reset();
  writeNotifier_.reset();
  replayPump_.reset();
  replay_.reset();
  retiredReplayPump_.reset();
  retiredReplay_.reset();
}

void Connection::SetState(ConnectionState state) {
  if (state == state_) return;
  qCInfo(lcSession) << "state" << ConnectionStateName(state_) << "->" << ConnectionStateName(state);
  state_ = state;
  emit stateChanged(state);
}

void Connection::SetStatusText(const QString& text) {
  statusText_ = text;
  emit statusTextChanged(statusText_);
}

void Connection::Connect(const ConnectionRequest& request) {
  // Pressed again while the port settles: that connection is still on its way.
  // While replaying the window offers no Connect.
  if (Settling() || Replaying()) return;
  StopWaitingForDevice();
  const bool wasOpen = PortConnected();
  // On the open port the connection starts over: it keeps the port and speed
  // it was opened with, whatever the boxes say now.
  const ConnectionRequest running = request_;
  request_ = request;
  if (wasOpen) {
    request_.port = running.port;
    request_.speed = running.speed;
  }
  qCInfo(lcSession) << "connect" << request.port << request.speed << "record" << request.record
                    << "reconnect" << request.reconnect;
  // The rows' times and the spool's stamps count from the same instant.
  const RecordingClock clock = RecordingClock::StartNow();
  recordings_.push_back(std::make_shared<Recording>(
      RecordingSetup{config_.spoolFolder, config_.spoolTool, config_.csvLastIndex,
                     config_.texts.csvTimeWord.toStdString()},
      clock));
  ResetCounters();
  startUs_ = clock.startMonoUs;
  port().StartTicks = clock.startMonoUs / 1000;
  emit connectStarting();
  if (!wasOpen) SetState(ConnectionState::kOpening);
  const PortOpenResult opened =
      OpenSerialDevice(port().SerialPort, port().PortConnected, request.port.toStdString());
  if (opened.attempted) {
    qCInfo(lcSerial) << "open" << request.port << "->" << opened.error
                     << QString::fromStdString(opened.description);
  }
  SetStatusText(PortStatusText(opened));
  if (!PortConnected()) {
    recordings_.pop_back();
    FailOpening();
    return;
  }
  if (!opened.attempted) {
    // The port was open already: start over on it at once.
    StartConnection();
    return;
  }
  openAttempted_ = true;
  lineSpeed_ = request.speed;
  SetState(ConnectionState::kSettling);
  // Waited for by a timer, not a sleep: the window keeps answering meanwhile.
  settleTimer_.start();
}

void Connection::FinishOpening() {
  const PortOpenResult configured =
      ConfigureSerialPort(port().SerialPort, port().PortConnected, lineSpeed_.toStdString());
  qCInfo(lcSerial) << "configure" << lineSpeed_ << "->" << configured.error
                   << QString::fromStdString(configured.description);
  SetStatusText(PortStatusText(configured));
  if (!PortConnected()) {
    recordings_.pop_back();
    FailOpening();
    return;
  }
  StartConnection();
}

void Connection::FailOpening() {
  openAttempted_ = false;
  reconnecting_ = false;
  qCInfo(lcSession) << "connecting failed:" << statusText_;
  SetState(ConnectionState::kClosed);
  emit openingFinished(false);
}

void Connection::StartConnection() {
  SetStatusText(statusText_ + QLatin1String(common_text::kStatusSeparator) +
                config_.texts.connected);
  outgoing_.SetCapacity(OutgoingQueue::CapacityForBaud(ParseSpeed(lineSpeed_.toStdString())));
  if (openAttempted_) connectedPort_ = request_.port;
  openAttempted_ = false;
  SetState(ConnectionState::kConnected);
  emit connectionStarted();
  if (reconnecting_) {
    reconnecting_ = false;
    SetStatusText(statusText_ + QLatin1String(common_text::kStatusSeparator) +
                  Tr(common_text::rsReconnected));
  }
  emit openingFinished(true);
  if (!pump_) {
    source_ = std::make_unique<SerialByteSource>(*port().SerialPort);
    pump_ = std::make_unique<FramePump>(
        *source_, [this](const TMavMessage& msg) { OnFrame(msg); },
        [this](int, const std::string& text) { OnDeviceError(text); });
  }
  if (!writeNotifier_) {
    writeNotifier_ =
        std::make_unique<QSocketNotifier>(port().SerialPort->Handle(), QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &Connection::DrainOutgoing);
  }
}

void Connection::OnFrame(const TMavMessage& msg) {
  frameStampUs_ = MonotonicUs();
  frames_(msg);
  if (request_.record && !recordings_.empty()) {
    Recording& recording = *recordings_.back();
    if (!recording.Append(msg, frameStampUs_)) NoteFallBack(recording);
    if (!flushTimer_.isActive()) flushTimer_.start();
  }
  CountReceived();
}

void Connection::NoteFallBack(const Recording& recording) {
  // The reason is the recording's own copy: the spool it came from may go.
  const QString reason = QString::fromStdString(recording.fallbackReason());
  qCInfo(lcRecording) << "recording held in memory:" << reason;
  SetStatusText(Tr(common_text::infoRecordingInMemory).arg(reason));
}

void Connection::OnDeviceError(const std::string& text) {
  const std::string reason = text;  // the port that owns the text closes next
  qCInfo(lcSerial) << "device failed:" << QString::fromStdString(reason);
  StopSending();
  if (pump_) pump_->Stop();
  ClosePort();
  SetStatusText(ErrorStatusText(reason));
  SetState(ConnectionState::kLost);
  WatchForDevice();
  EndRecordings();
}

void Connection::Disconnect() {
  if (Replaying()) {
    StopReplay();
    return;
  }
  qCInfo(lcSession) << "disconnect";
  Close(&config_.texts.disconnected);
}

void Connection::CloseForExit() {
  Close(nullptr);
}

void Connection::Close(const QString* status) {
  if (Replaying()) StopReplay();
  StopWaitingForDevice();
  StopSending();
  ClosePort();
  if (status) SetStatusText(*status);
  SetState(ConnectionState::kClosed);
  EndRecordings();
}

void Connection::PauseSending() {
  if (PortConnected() && !Settling()) SetState(ConnectionState::kPausedSending);
}

void Connection::SetRecord(bool record) {
  request_.record = record;
}

void Connection::SetReconnect(bool reconnect) {
  request_.reconnect = reconnect;
  if (reconnect) return;
  // Unticking gives up waiting for a lost device.
  StopWaitingForDevice();
  if (state_ == ConnectionState::kReconnecting) SetState(ConnectionState::kLost);
}

void Connection::ClosePort() {
  if (PortConnected()) qCInfo(lcSerial) << "close" << connectedPort_;
  // The pump and its source read the port: they stop before it goes. This may
  // run inside the pump's own callback, so they are deleted afterwards.
  if (pump_) {
    pump_->Stop();
    retiredPump_ = std::move(pump_);
    retiredSource_ = std::move(source_);
    QTimer::singleShot(0, this, [this] {
      retiredPump_.reset();
      retiredSource_.reset();
    });
  }
  CloseSerialPort(port().SerialPort, port().PortConnected);
}

void Connection::Shutdown() {
  const QSignalBlocker quiet(this);
  StopWaitingForDevice();
  StopSending();
  flushTimer_.stop();
  pump_.reset();
  source_.reset();
  replayTick_.stop();
  replayPump_.reset();
  replay_.reset();
  CloseSerialPort(port().SerialPort, port().PortConnected);
  for (const std::shared_ptr<Recording>& recording : recordings_) recording->Finish();
  recordings_.clear();
}

// Each recording of the connection is handed on, innermost first; one not
// worth offering is removed at once.
void Connection::EndRecordings() {
  flushTimer_.stop();
  FlushSpools();
  if (recordings_.empty()) return;
  emit connectionEnded();
  while (!recordings_.empty()) {
    std::shared_ptr<Recording> recording = std::move(recordings_.back());
    recordings_.pop_back();
    recording->Finish();
    if (request_.record && recording->rows() > 0) {
      qCInfo(lcRecording) << "recording ended:" << recording->rows() << "frames"
                          << (recording->inMemory() ? "(in memory)" : "")
                          << QString::fromStdString(recording->spoolPath());
      emit recordingEnded(recording);
    } else {
      recording->Discard();
    }
  }
}

void Connection::FlushSpools() {
  for (const std::shared_ptr<Recording>& recording : recordings_) {
    if (!recording->Flush()) NoteFallBack(*recording);
  }
}

bool Connection::Send(const TMavMessage& msg) {
  if (outgoing_.Push(msg) == OutgoingQueue::PushResult::Dropped) {
    qCDebug(lcLink) << "send queue full: frame of message" << msg.MsgId << "dropped";
    return false;
  }
  DrainOutgoing();
  return true;
}

// Hands the waiting frames to the driver as far as it takes them; the write
// notifier calls again when the line has room. A failing device ends the
// connection.
void Connection::DrainOutgoing() {
  if (!PortConnected() || !port().SerialPort) return;
  TSerialPort& serial = *port().SerialPort;
  const DrainResult drained = outgoing_.Drain(
      [&serial](const uint8_t* data, int count) { return serial.SendAvailable(data, count); },
      SequenceNumber());
  CountSent(drained.framesHanded);
  if (drained.failed) {
    OnDeviceError(serial.LastErrorDesc());
    return;
  }
  if (drained.progressed) {
    stallTimer_.stop();
    if (stallShown_) {
      stallShown_ = false;
      qCInfo(lcLink) << "line takes data again";
      SetStatusText(statusBeforeStall_);
      // A pause made during the stall stays.
      if (state_ == ConnectionState::kStalled) SetState(ConnectionState::kConnected);
    }
  }
  const bool waiting = !outgoing_.Empty();
  if (writeNotifier_) writeNotifier_->setEnabled(waiting);
  if (!waiting) {
    stallTimer_.stop();
  } else if (!stallTimer_.isActive()) {
    stallTimer_.start();
  }
}

void Connection::OnLineStalled() {
  if (outgoing_.Empty() || stallShown_) return;
  qCInfo(lcLink) << "line takes no data;" << outgoing_.WaitingBytes() << "bytes wait";
  statusBeforeStall_ = statusText_;
  stallShown_ = true;
  SetStatusText(Tr(common_text::stsDeviceNotTakingData));
  // Paused sending stays paused; the status says the line is stuck.
  if (state_ == ConnectionState::kConnected) SetState(ConnectionState::kStalled);
}

void Connection::StopSending() {
  settleTimer_.stop();
  stallTimer_.stop();
  stallShown_ = false;
  outgoing_.Clear();
  if (writeNotifier_) {
    writeNotifier_->setEnabled(false);
    // Possibly called from the notifier's own signal.
    writeNotifier_.release()->deleteLater();
  }
  emit sendingStopped();
}

// --- reconnecting -----------------------------------------------------------

void Connection::SetDeviceWatcher(DeviceWatcher* watcher) {
  if (reappearance_) {
    reappearance_->cancel();
    delete reappearance_.data();
  }
  if (!watcher) return;
  reappearance_ = new DeviceReappearance(watcher, this);
  connect(reappearance_.data(), &DeviceReappearance::reappeared, this, &Connection::OnDeviceBack);
}

void Connection::WatchForDevice() {
  if (!request_.reconnect || connectedPort_.isEmpty() || !reappearance_) return;
  qCInfo(lcSession) << "waiting for" << connectedPort_ << "to come back";
  reappearance_->watchFor(connectedPort_);
  SetState(ConnectionState::kReconnecting);
}

void Connection::StopWaitingForDevice() {
  if (reappearance_) reappearance_->cancel();
  reconnectPending_.clear();
}

void Connection::SetReconnectHeld(bool held) {
  reconnectHeld_ = held;
  if (!held && !reconnectPending_.isEmpty()) QTimer::singleShot(0, this, &Connection::Reconnect);
}

// The device came back; while its recording is still being offered the new
// connection waits for that to end.
void Connection::OnDeviceBack(const QString& path) {
  qCInfo(lcSession) << path << "is back" << (reconnectHeld_ ? "(waiting for the offer)" : "");
  reconnectPending_ = path;
  if (!reconnectHeld_) QTimer::singleShot(0, this, &Connection::Reconnect);
}

void Connection::Reconnect() {
  const QString path = reconnectPending_;
  reconnectPending_.clear();
  if (path.isEmpty() || reconnectHeld_ || !request_.reconnect || PortConnected()) return;
  qCInfo(lcSession) << "reconnect attempt on" << path;
  ConnectionRequest again = request_;
  again.port = path;
  emit reconnectStarted(path);
  Connect(again);
  // Said when the port has settled and the connection runs.
  reconnecting_ = PortConnected();
}

// --- replaying ---------------------------------------------------------------

bool Connection::StartReplay(const QString& path, ReplaySpeed speed) {
  if (PortConnected() || Settling()) return false;
  const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
  auto source = std::make_unique<ReplaySource>();
  qCInfo(lcSession) << "replay" << path;
  if (!source->Open(QFile::encodeName(path).toStdString())) {
    qCInfo(lcSession) << "replay refused:" << QString::fromStdString(source->reader().ErrorText());
    SetStatusText(QLatin1String(common_text::kErrorPrefix) +
                  ReplayErrorText(source->reader(), name));
    return false;
  }
  if (Replaying()) RetireReplay();
  StopWaitingForDevice();
  replay_ = std::move(source);
  replayName_ = name;
  connect(replay_.get(), &ReplaySource::restarted, this, [this] {
    ResetCounters();
    emit connectStarting();
    emit replayStarted();
  });
  connect(replay_.get(), &ReplaySource::changed, this, &Connection::OnReplayChanged);
  ResetCounters();
  emit connectStarting();
  SetState(ConnectionState::kReplaying);
  replayPump_ = std::make_unique<FramePump>(
      *replay_,
      [this](const TMavMessage& msg) {
        frames_(msg);
        CountReceived();
      },
      // The source reports its end and errors through changed().
      [](int, const std::string&) {});
  emit replayStarted();
  replay_->SetSpeed(speed);
  replay_->Play();
  replayTick_.start();
  OnReplayChanged();
  return true;
}

void Connection::StopReplay() {
  if (!Replaying()) return;
  qCInfo(lcSession) << "replay stopped";
  RetireReplay();
  SetStatusText(config_.texts.disconnected);
  SetState(ConnectionState::kClosed);
}

// Stops the running replay; its pump may be the caller, so the pump and the
// source go from the event loop.
void Connection::RetireReplay() {
  replayTick_.stop();
  replayPump_->Stop();
  replay_->disconnect(this);
  retiredReplayPump_ = std::move(replayPump_);
  retiredReplay_ = std::move(replay_);
  QTimer::singleShot(0, this, [this] {
    retiredReplayPump_.reset();
    retiredReplay_.reset();
  });
}

void Connection::OnReplayChanged() {
  if (!replay_) return;
  const ReplaySource& replay = *replay_;
  const QString error = ReplayErrorText(replay.reader(), replayName_);
  if (replay.ended() && !error.isEmpty()) {
    if (statusText_ != QLatin1String(common_text::kErrorPrefix) + error) {
      qCInfo(lcSession) << "replay stopped at an error:"
                        << QString::fromStdString(replay.reader().ErrorText());
      SetStatusText(QLatin1String(common_text::kErrorPrefix) + error);
    }
  } else {
    SetStatusText(Tr(replay_text::rsReplay).arg(replayName_) +
                  QLatin1String(common_text::kStatusSeparator) +
                  ReplayTimeText(replay.positionUs()) + QStringLiteral(" / ") +
                  ReplayTimeText(replay.durationUs()));
  }
  emit replayChanged();
}

double Connection::FrameSeconds() const {
  if (replay_) return static_cast<double>(replay_->frameTimeUs()) / 1e6;
  return frameStampUs_ > startUs_ ? static_cast<double>(frameStampUs_ - startUs_) / 1e6 : 0.0;
}

// --- counters ----------------------------------------------------------------

template <class Counter>
CountingConnection<Counter>::~CountingConnection() {
  // Before the link state goes: nothing reads the port any more.
  Shutdown();
}

template <class Counter>
void CountingConnection<Counter>::ResetCounters() {
  ResetLinkCounters(link_);
}

template <class Counter>
QString CountingConnection<Counter>::SentText() const {
  return QLatin1String(common_text::kSentPrefix) + QString::number(link_.MsgsSent);
}

template <class Counter>
QString CountingConnection<Counter>::ReceivedText() const {
  return QLatin1String(common_text::kReceivedPrefix) + QString::number(link_.MsgsReceived);
}

// The two tools' counter types.
template class CountingConnection<int32_t>;
template class CountingConnection<uint64_t>;
