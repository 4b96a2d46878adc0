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
    : hooks_(hooks), config_(std::move(config)) {}

template <class Counter>
LinkSession<Counter>::~LinkSession() = default;

template <class Counter>
void LinkSession<Counter>::Connect() {
  const ConnectionControls& controls = config_.controls;
  recordings_.emplace_back();
  ResetLinkCounters(link_);
  hooks_.PrepareForConnect();
  controls.statusPanels[0]->setText(QStringLiteral("0"));
  controls.statusPanels[1]->setText(QStringLiteral("0"));
  SetStatusText(OpenPort(link_, controls.port->currentText(), controls.speed->currentText()));
  CsvHeader(recordings_.back(), config_.csvLastIndex, config_.texts.csvTimeWord.toStdString());
  if (!link_.PortConnected) {
    recordings_.pop_back();
    return;
  }
  SetStatusText(StatusText() + QLatin1String(common_text::kStatusSeparator) +
                config_.texts.connected);
  hooks_.ConnectionStarting();
  hooks_.StartTimers();
  if (!pump_) {
    pump_ = std::make_unique<FramePump>(
        *link_.SerialPort, [this](const TMavMessage& msg) { OnFrame(msg); },
        [this](int, const std::string& text) { OnDeviceError(text); });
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
  hooks_.StopTimers();
  ClosePort(link_);
  SetStatusText(config_.texts.disconnected);
  Finish();
}

template <class Counter>
void LinkSession<Counter>::CloseForExit() {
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
  hooks_.FlowFinished();
}

template <class Counter>
bool LinkSession<Counter>::Send(const TMavMessage& msg) {
  if (SendFrame(msg, *link_.SerialPort, link_.MsgsSent)) {
    NextSeqNo(link_.SeqNo);
    return true;
  }
  // A write that timed out drops the frame; a failing device ends the connection.
  const int error = link_.SerialPort->LastError();
  if (error != 0 && error != kErrTimeout && error != kErrNotConnected) {
    OnDeviceError(link_.SerialPort->LastErrorDesc());
  }
  return false;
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
