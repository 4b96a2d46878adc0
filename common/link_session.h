// The connect flow both tools share: open the port, receive and record frames
// while the connection lasts, and offer the recording when it ends. The window
// lends its widgets through SessionHost; the session owns the link state.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "csv_log.h"
#include "frame_encoder.h"
#include "frame_pump.h"
#include "save_dialog.h"
#include "serial_link.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

// The widgets both windows have for the connection: port, speed and record
// boxes and the status bar's panels (sent, received, status).
struct ConnectionControls {
  QComboBox* port = nullptr;
  QComboBox* speed = nullptr;
  QCheckBox* record = nullptr;
  std::array<QLabel*, 3> statusPanels{};
};

// What a window supplies to the connect flow. The first six read and write the
// window's ConnectionControls unless a host does it otherwise.
class SessionHost {
 public:
  virtual ~SessionHost() = default;
  virtual QString PortText() const;
  virtual QString SpeedText() const;
  virtual QString StatusText() const;
  virtual void SetStatusText(const QString& text);
  virtual void SetCounterTexts(const QString& sent, const QString& received);
  virtual bool RecordingTicked() const;
  // Tool-specific clearing at Connect, before the port opens.
  virtual void PrepareForConnect() = 0;
  // Tool-specific reset at the start of each receive loop.
  virtual void ReceiveLoopStarting() = 0;
  virtual void StartTimers() = 0;
  virtual void StopTimers() = 0;
  // A valid frame, before it is recorded and counted.
  virtual void HandleFrame(const TMavMessage& msg) = 0;
  virtual QString ConnectedWord() const = 0;     // "Connected"
  virtual QString DisconnectedWord() const = 0;  // "Disconnected"
  virtual QString SavedSuffix() const = 0;       // " saved"
  virtual QString TimeWord() const = 0;          // first CSV header cell
  virtual int CsvLastIndex() const = 0;
  virtual QWidget* DialogParent() = 0;
  virtual SaveDialogSeam& SaveDialog() = 0;
  virtual SaveDialogState& SaveDialogSettings() = 0;

 protected:
  ConnectionControls connectionControls_;
};

template <class Counter>
class LinkSession {
 public:
  explicit LinkSession(SessionHost& host) : host_(host) {}
  LinkSession(const LinkSession&) = delete;
  LinkSession& operator=(const LinkSession&) = delete;

  TLinkState<Counter> link;

  // The Connect action. Pressed again during a connection it starts over on
  // the open port with fresh counters and a fresh recording; the earlier
  // recording is offered after the later one when the connection ends.
  void Connect();
  // The Disconnect action: timers off, port closed, then the flow finishes.
  void Disconnect();
  // The window is closing: the port is closed and the flow finishes now.
  void CloseForExit();

  bool Receiving() const { return pump_ != nullptr; }

  // Builds a frame with the current sequence number and sends it; steps the
  // sequence number only when the frame went out. Build is
  // `void(TMavMessage&, uint8_t seq)`. Nothing happens while not connected.
  template <class Build>
  bool SendBuilt(Build&& build);

  // "S: <sent>" and "R: <received>".
  void ShowCounters();

  const FramePump* pump() const { return pump_.get(); }

 private:
  void OnFrame(const TMavMessage& msg);
  void OnDeviceError(const std::string& text);
  void Finish();

  SessionHost& host_;
  std::unique_ptr<FramePump> pump_;
  std::vector<CsvLines> recordings_;  // innermost connect last
  bool finishing_ = false;
  QObject context_;  // receiver for deferred calls
};

template <class Counter>
void LinkSession<Counter>::Connect() {
  recordings_.emplace_back();
  ResetLinkCounters(link);
  host_.PrepareForConnect();
  host_.SetCounterTexts(QStringLiteral("0"), QStringLiteral("0"));
  host_.SetStatusText(QString::fromStdString(
      OpenPort(link, host_.PortText().toStdString(), host_.SpeedText().toStdString())));
  CsvHeader(recordings_.back(), host_.CsvLastIndex(), host_.TimeWord().toStdString());
  if (!link.PortConnected) {
    recordings_.pop_back();
    return;
  }
  host_.SetStatusText(host_.StatusText() + QStringLiteral("  -  ") + host_.ConnectedWord());
  host_.ReceiveLoopStarting();
  host_.StartTimers();
  if (!pump_) {
    pump_ = std::make_unique<FramePump>(
        *link.SerialPort, [this](const TMavMessage& msg) { OnFrame(msg); },
        [this](int, const std::string& text) { OnDeviceError(text); });
  }
}

template <class Counter>
void LinkSession<Counter>::OnFrame(const TMavMessage& msg) {
  host_.HandleFrame(msg);
  if (host_.RecordingTicked() && !recordings_.empty()) {
    CsvAddRow(recordings_.back(), msg, link.StartTicks, MonotonicMs());
  }
  ++link.MsgsReceived;
}

template <class Counter>
void LinkSession<Counter>::OnDeviceError(const std::string& text) {
  if (pump_) pump_->Stop();
  host_.StopTimers();
  ClosePort(link);
  host_.SetStatusText(QStringLiteral("Error: ") + QString::fromStdString(text));
  // Not from inside the pump's own callback: finishing destroys the pump.
  QTimer::singleShot(0, &context_, [this] { Finish(); });
}

template <class Counter>
void LinkSession<Counter>::Disconnect() {
  host_.StopTimers();
  ClosePort(link);
  host_.SetStatusText(host_.DisconnectedWord());
  Finish();
}

template <class Counter>
void LinkSession<Counter>::CloseForExit() {
  ClosePort(link);
  Finish();
}

template <class Counter>
void LinkSession<Counter>::Finish() {
  if (finishing_ || link.PortConnected) return;
  finishing_ = true;
  pump_.reset();
  while (!recordings_.empty()) {
    const CsvLines lines = std::move(recordings_.back());
    recordings_.pop_back();
    ShowCounters();
    SaveDialogState& dialog = host_.SaveDialogSettings();
    dialog.filterIndex = 1;
    dialog.fileName = ProposedCsvName(QDateTime::currentDateTime());
    if (host_.RecordingTicked() && lines.size() > 1) {
      if (const std::optional<QString> path =
              SaveLinesWithRetry(host_.DialogParent(), host_.SaveDialog(), dialog, lines)) {
        host_.SetStatusText(*path + host_.SavedSuffix());
      }
    }
  }
  finishing_ = false;
}

template <class Counter>
template <class Build>
bool LinkSession<Counter>::SendBuilt(Build&& build) {
  if (!link.PortConnected) return false;
  TMavMessage msg;
  build(msg, link.SeqNo);
  if (SendFrame(msg, *link.SerialPort, link.MsgsSent)) {
    NextSeqNo(link.SeqNo);
    return true;
  }
  // A write that timed out drops the frame; a failing device ends the connection.
  const int error = link.SerialPort->LastError();
  if (error != 0 && error != kErrTimeout && error != kErrNotConnected) {
    OnDeviceError(link.SerialPort->LastErrorDesc());
  }
  return false;
}

template <class Counter>
void LinkSession<Counter>::ShowCounters() {
  host_.SetCounterTexts(QStringLiteral("S: ") + QString::number(link.MsgsSent),
                        QStringLiteral("R: ") + QString::number(link.MsgsReceived));
}
