// The connect flow both tools share: open the port, receive and record frames
// while the connection lasts, and offer the recording when it ends. The window
// hands over its connection widgets and fixed texts once (SessionConfig) and
// answers the few steps that differ per tool (SessionHooks); the session owns
// the link state and the one path every outgoing frame takes (SendBuilt).
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "csv_log.h"
#include "frame_decoder.h"
#include "frame_pump.h"
#include "outgoing_queue.h"
#include "recording_clock.h"
#include "save_dialog.h"
#include "serial_link.h"
#include "tlog_spool.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;
class QWidget;

// The widgets both windows have for the connection: port, speed and record
// boxes and the status bar's panels (sent, received, status).
struct ConnectionControls {
  QComboBox* port = nullptr;
  QComboBox* speed = nullptr;
  QCheckBox* record = nullptr;
  std::array<QLabel*, 3> statusPanels{};
};

// The words the flow writes, in the tool's own translation.
struct SessionTexts {
  QString connected;     // "Connected"
  QString disconnected;  // "Disconnected"
  QString savedSuffix;   // " saved"
  QString csvTimeWord;   // first cell of the CSV header
};

// Everything fixed about one tool's connection, given once.
struct SessionConfig {
  ConnectionControls controls;
  SessionTexts texts;
  int csvLastIndex = 0;  // last byte column of the CSV recording
  // Names the recording's spool files ("fcdemo", "gimcal"); spools go to
  // spoolFolder, by default DefaultSpoolFolder().
  std::string spoolTool;
  std::string spoolFolder;
  // Where the recording is offered when a connection ends.
  QWidget* dialogParent = nullptr;
  SaveDialogSeam* saveDialog = nullptr;
  SaveDialogState* saveDialogState = nullptr;
  // Adapters that reset on DTR need a moment after the port opens before
  // they listen; the line is configured and used only after it.
  int settleMs = 200;
  // How long a line may take no bytes before the status says so.
  int stallNoticeMs = 1000;
};

// The steps of the flow that differ between the tools.
class SessionHooks {
 public:
  virtual ~SessionHooks() = default;
  // At Connect, before the port opens: clear what the last connection showed.
  virtual void PrepareForConnect() = 0;
  // The port is open and frames are about to arrive: reset what they fill in.
  virtual void ConnectionStarting() = 0;
  virtual void StartTimers() = 0;
  virtual void StopTimers() = 0;
  // A valid frame, before it is recorded and counted.
  virtual void HandleFrame(const TMavMessage& msg) = 0;
  // The opening that Connect started has ended: the connection runs (true),
  // or the port could not be opened or configured (false). The port settles
  // on a timer, so this may come after Connect has returned.
  virtual void OpeningFinished(bool /*connected*/) {}
  // The device failed and the connection ended; its recording is offered next.
  virtual void ConnectionLost() {}
  // The end of a connection is dealt with: every recording was offered.
  virtual void FlowFinished() {}
};

// What the window shell needs of a session, whatever its counters' type.
class SessionControl {
 public:
  virtual ~SessionControl() = default;
  // The Connect action. Pressed again during a connection it starts over on
  // the open port with fresh counters and a fresh recording; the earlier
  // recording is offered after the later one when the connection ends.
  virtual void Connect() = 0;
  // The Disconnect action: timers off, port closed, then the flow finishes.
  virtual void Disconnect() = 0;
  // The window is closing: the port is closed and the flow finishes now.
  virtual void CloseForExit() = 0;
  virtual bool PortConnected() const = 0;
  // "S: <sent>" and "R: <received>" into panels 0 and 1.
  virtual void ShowCounters() = 0;
  // Panel 2.
  virtual void SetStatusText(const QString& text) = 0;
  // Offers, once each, the recordings that an earlier run of this tool left
  // on disk when it ended without saving them (a crash, a kill, power loss).
  virtual void OfferUnsavedRecordings() = 0;
};

// Counter: the tool's counter type (fcdemo int32_t, gimcal uint64_t); the
// members are defined for those two in link_session.cpp.
template <class Counter>
class LinkSession final : public SessionControl {
 public:
  LinkSession(SessionHooks& hooks, SessionConfig config);
  ~LinkSession() override;
  LinkSession(const LinkSession&) = delete;
  LinkSession& operator=(const LinkSession&) = delete;

  void Connect() override;
  void Disconnect() override;
  void CloseForExit() override;
  bool PortConnected() const override { return link_.PortConnected; }
  void ShowCounters() override;
  void SetStatusText(const QString& text) override;
  void OfferUnsavedRecordings() override;

  // Builds a frame and sends it without ever waiting for the line. A frame the
  // driver cannot take at once waits in a bounded queue; the sequence number
  // is stamped when the driver takes the frame, so the numbers on the wire
  // stay consecutive. Build is `void(TMavMessage&, uint8_t seq)`. False when
  // not connected (or still settling) or when the full queue dropped the frame.
  template <class Build>
  bool SendBuilt(Build&& build) {
    if (!link_.PortConnected || settleTimer_.isActive()) return false;
    TMavMessage msg;
    build(msg, link_.SeqNo);
    return Send(msg);
  }

  const TLinkState<Counter>& link() const { return link_; }
  bool Receiving() const { return pump_ != nullptr; }
  const FramePump* pump() const { return pump_.get(); }
  // Between opening the port and configuring it.
  bool Settling() const { return settleTimer_.isActive(); }
  const OutgoingQueue& outgoing() const { return outgoing_; }

 private:
  bool Send(const TMavMessage& msg);
  void FinishOpening();
  void StartConnection();
  void DrainOutgoing();
  void OnLineStalled();
  void StopSending();
  void OnFrame(const TMavMessage& msg);
  void OnDeviceError(const std::string& text);
  void Finish();
  // One connection's recording: on disk while the spool works, in memory
  // after it failed (with what the spool held read back first).
  struct Recording {
    RecordingClock clock;
    std::unique_ptr<TlogSpoolWriter> spool;
    CsvLines memory;  // header only while spooling
    bool inMemory = false;
    uint64_t rows = 0;
  };
  void StartRecording(Recording& recording);
  void RecordFrame(Recording& recording, const TMavMessage& msg);
  void FallBackToMemory(Recording& recording, const std::string& reason);
  void FlushSpools();
  void SaveRecording(Recording& recording);
  QString StatusText() const;
  bool RecordingTicked() const;

  SessionHooks& hooks_;
  const SessionConfig config_;
  TLinkState<Counter> link_;
  std::unique_ptr<FramePump> pump_;
  std::vector<Recording> recordings_;  // innermost connect last
  bool finishing_ = false;
  QObject context_;               // receiver for deferred calls
  QTimer* flushTimer_ = nullptr;  // child of context_
  QTimer settleTimer_;
  QString speedText_;  // as it was when Connect was pressed
  OutgoingQueue outgoing_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
  QTimer stallTimer_;  // runs while frames wait and the line takes nothing
  QString statusBeforeStall_;
  bool stallShown_ = false;
};
