#include "link_session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <optional>

#include "common_texts.h"
#include "frame_encoder.h"
#include "port_status.h"

template <class Counter>
LinkSession<Counter>::LinkSession(SessionHooks& hooks, SessionConfig config)
    : hooks_(hooks), config_(std::move(config)) {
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
  recordings_.emplace_back();
  ResetLinkCounters(link_);
  hooks_.PrepareForConnect();
  controls.statusPanels[0]->setText(QStringLiteral("0"));
  controls.statusPanels[1]->setText(QStringLiteral("0"));
  const PortOpenResult opened = OpenSerialDevice(link_.SerialPort, link_.PortConnected,
                                                 controls.port->currentText().toStdString());
  SetStatusText(PortStatusText(opened));
  CsvHeader(recordings_.back(), config_.csvLastIndex, config_.texts.csvTimeWord.toStdString());
  if (!link_.PortConnected) {
    recordings_.pop_back();
    return;
  }
  if (!opened.attempted) {
    // The port was open already: start over on it at once.
    StartConnection();
    return;
  }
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
  if (!pump_) {
    pump_ = std::make_unique<FramePump>(
        *link_.SerialPort, [this](const TMavMessage& msg) { OnFrame(msg); },
        [this](int, const std::string& text) { OnDeviceError(text); });
  }
  if (!writeNotifier_) {
    writeNotifier_ =
        std::make_unique<QSocketNotifier>(link_.SerialPort->Handle(), QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, &context_,
                     [this] { DrainOutgoing(); });
  }
}

template <class Counter>
void LinkSession<Counter>::OnFrame(const TMavMessage& msg) {
  hooks_.HandleFrame(msg);
  if (RecordingTicked() && !recordings_.empty()) {
    CsvAddRow(recordings_.back(), msg, link_.StartTicks, MonotonicMs());
  }
  ++link_.MsgsReceived;
}

template <class Counter>
void LinkSession<Counter>::OnDeviceError(const std::string& text) {
  StopSending();
  if (pump_) pump_->Stop();
  hooks_.StopTimers();
  ClosePort(link_);
  SetStatusText(ErrorStatusText(text));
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
void LinkSession<Counter>::Finish() {
  if (finishing_ || link_.PortConnected) return;
  finishing_ = true;
  pump_.reset();
  while (!recordings_.empty()) {
    const CsvLines lines = std::move(recordings_.back());
    recordings_.pop_back();
    ShowCounters();
    SaveDialogState& dialog = *config_.saveDialogState;
    dialog.filterIndex = 1;
    dialog.fileName = ProposedCsvName(QDateTime::currentDateTime());
    if (RecordingTicked() && lines.size() > 1) {
      if (const std::optional<QString> path =
              SaveLinesWithRetry(config_.dialogParent, *config_.saveDialog, dialog, lines)) {
        SetStatusText(*path + config_.texts.savedSuffix);
      }
    }
  }
  finishing_ = false;
}

template <class Counter>
bool LinkSession<Counter>::Send(const TMavMessage& msg) {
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
  if (drained.progressed) {
    stallTimer_.stop();
    if (stallShown_) {
      stallShown_ = false;
      SetStatusText(statusBeforeStall_);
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

template <class Counter>
void LinkSession<Counter>::OnLineStalled() {
  if (outgoing_.Empty() || stallShown_) return;
  statusBeforeStall_ = StatusText();
  stallShown_ = true;
  SetStatusText(Tr(common_text::stsDeviceNotTakingData));
}

template <class Counter>
void LinkSession<Counter>::StopSending() {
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
  return config_.controls.record->isChecked();
}

// The two tools' counter types.
template class LinkSession<int32_t>;
template class LinkSession<uint64_t>;
