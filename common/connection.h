// One tool's connection to the gimbal, without any widget: a request goes in
// (port, speed, record, reconnect), states, the status text and the counters
// come out as values and signals. It owns the port's lifecycle (open, settle,
// configure, close), the frame pump, the send queue, the recording of each
// connection and the reconnect policy. The window renders what it reports and
// passes the user's actions in.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame_pump.h"
#include "outgoing_queue.h"
#include "recording.h"
#include "replay_source.h"
#include "serial_byte_source.h"
#include "serial_link.h"

class DeviceReappearance;
class DeviceWatcher;

enum class ConnectionState {
  kClosed,         // no port open (also after Disconnect)
  kOpening,        // the device is being opened
  kSettling,       // open; the adapter gets a moment before the line is set up
  kConnected,      // frames come in and go out
  kStalled,        // connected, but the line has taken nothing for a while
  kPausedSending,  // connected and receiving; sending waits for the next Connect
                   // (stays so while the line stalls)
  kLost,           // the device failed; the connection ended
  kReconnecting,   // lost, waiting for the device to come back
  kReplaying,      // no port: a recording's frames come in, nothing goes out
};
// "closed", "opening", ... for the diagnostics.
const char* ConnectionStateName(ConnectionState state);

// What the user asked for when pressing Connect.
struct ConnectionRequest {
  QString port;
  QString speed;
  bool record = false;
  bool reconnect = false;
};

// The words the connection writes into its status text, in the tool's own
// translation.
struct ConnectionTexts {
  QString connected;     // "Connected"
  QString disconnected;  // "Disconnected"
  QString savedSuffix;   // " saved"
  QString csvTimeWord;   // first cell of the CSV header
};

// Everything fixed about one tool's connection.
struct ConnectionConfig {
  ConnectionTexts texts;
  int csvLastIndex = 0;  // last byte column of the CSV recording
  // Names the recording's spool files ("fcdemo", "gimcal"); spools go to
  // spoolFolder, by default DefaultSpoolFolder() as it was when the
  // connection was made (its config() names the folder in use).
  std::string spoolTool;
  std::string spoolFolder;
  // Adapters that reset on DTR need a moment after the port opens before
  // they listen; the line is configured and used only after it.
  int settleMs = 200;
  // How long a line may take no bytes before the status says so.
  int stallNoticeMs = 1000;
};

// The port and start time of a TLinkState, whatever its counters' type.
struct PortRef {
  std::unique_ptr<TSerialPort>& SerialPort;
  bool& PortConnected;
  uint64_t& StartTicks;
};

// What a connection is, whatever its counters' type.
class Connection : public QObject {
  Q_OBJECT

 public:
  using FrameHandler = std::function<void(const TMavMessage&)>;

  // frames: every valid frame, before it is recorded and counted.
  Connection(ConnectionConfig config, FrameHandler frames, QObject* parent = nullptr);
  ~Connection() override;

  // The Connect action. While connected it starts over on the open port with
  // fresh counters and a fresh recording, and resumes paused sending; the
  // earlier recording is offered after the later one when the port closes.
  void Connect(const ConnectionRequest& request);
  // The Disconnect action: port closed, recordings handed on, status says so.
  void Disconnect();
  // The window closes: the port is closed and the recordings handed on.
  void CloseForExit();
  // Receiving goes on, sending stops until the next Connect.
  void PauseSending();
  // The record box changed: frames from now on are recorded or not, and a
  // recording is offered at the end only while recording is on.
  void SetRecord(bool record);
  // The reconnect box changed; off also gives up waiting for a lost device.
  void SetReconnect(bool reconnect);
  // Where lost devices are watched for; without one nothing reconnects.
  void SetDeviceWatcher(DeviceWatcher* watcher);
  // While held (a recording is being offered), a device that comes back is
  // connected to only once the hold ends.
  void SetReconnectHeld(bool held);

  // Plays a recording through the frame pump and the tool's frame handler as
  // if it came from the port: no port is opened, nothing is sent or recorded,
  // the counters start at 0 and only R counts. Refused (false) while a port
  // is open or settling. A file that cannot be played leaves the replay that
  // runs (if any) alone and puts the reason in the status text (false).
  bool StartReplay(const QString& path, ReplaySpeed speed);
  // Back to the live controls; what the replay showed stays.
  void StopReplay();
  bool Replaying() const { return replay_ != nullptr; }
  // The replay's transport (play, pause, speed, seek); null while not replaying.
  ReplaySource* replay() { return replay_.get(); }
  const ReplaySource* replay() const { return replay_.get(); }
  // The time of the frame in hand in seconds: since connect while live, the
  // recording's own time while replaying.
  double FrameSeconds() const;

  // Status text: the connection's own, and any the window sets.
  void SetStatusText(const QString& text);

  ConnectionState state() const { return state_; }
  const ConnectionConfig& config() const { return config_; }
  bool PortConnected() const { return port().PortConnected; }
  bool Settling() const { return settleTimer_.isActive(); }
  bool Receiving() const { return pump_ != nullptr; }
  const FramePump* pump() const { return pump_.get(); }
  const OutgoingQueue& outgoing() const { return outgoing_; }
  // The monotonic time of the frame being handled, read once for the frame
  // handler and the recording alike; and of the last Connect.
  uint64_t FrameStampUs() const { return frameStampUs_; }
  uint64_t StartUs() const { return startUs_; }
  // "S: <sent>" and "R: <received>" in the tool's counter width.
  virtual QString SentText() const = 0;
  virtual QString ReceivedText() const = 0;
  // The device of the current or last connection; the one a reconnect waits for.
  const QString& connectedPort() const { return connectedPort_; }
  // The last Connect's request; on a port that was open already, with the
  // port and speed the running connection opened with.
  const ConnectionRequest& request() const { return request_; }
  // The recording of the current connection (the innermost); null when none.
  const Recording* recording() const {
    return recordings_.empty() ? nullptr : recordings_.back().get();
  }

  // Builds a frame and sends it without ever waiting for the line. A frame the
  // driver cannot take at once waits in a bounded queue; the sequence number
  // is stamped when the driver takes the frame, so the numbers on the wire
  // stay consecutive. Build is `void(TMavMessage&, uint8_t seq)`. False when
  // not connected (or still settling) or when the full queue dropped the frame.
  template <class Build>
  bool SendBuilt(Build&& build) {
    if (!PortConnected() || Settling()) return false;
    TMavMessage msg;
    build(msg, SequenceNumber());
    return Send(msg);
  }

 signals:
  void stateChanged(ConnectionState state);
  void statusTextChanged(const QString& text);
  // Connect was pressed; the port opens next (the window clears what the last
  // connection showed).
  void connectStarting();
  // The line is set up and frames are about to arrive (the window resets what
  // they fill in and starts its sending timers).
  void connectionStarted();
  // The opening Connect started has ended: the connection runs, or the port
  // could not be opened or configured. Comes after Connect returned when the
  // port settled.
  void openingFinished(bool connected);
  // Sending has stopped: Disconnect, a lost device, or paused sending.
  void sendingStopped();
  // The port closed and the counters are final.
  void connectionEnded();
  // A finished connection's recording worth offering (recording on, rows in).
  // Its receiver owns it now and calls Discard when it is saved or declined.
  void recordingEnded(const std::shared_ptr<Recording>& recording);
  // A reconnect started on this device, as if Connect had been pressed.
  void reconnectStarted(const QString& port);
  // A replay started, or starts over for a seek, after connectStarting: the
  // window resets what frames fill in, without starting its sending timers.
  void replayStarted();
  // The replay's position, pace or end changed (also a few times a second
  // while it plays).
  void replayChanged();

 protected:
  // Closes the port without a word to anyone: for the destructor, while the
  // receivers of the signals may be gone. Spooled recordings stay on disk and
  // are offered at the next start.
  void Shutdown();
  // The counters and the port, in the tool's width.
  virtual const PortRef& port() const = 0;
  virtual PortRef& port() = 0;
  virtual void ResetCounters() = 0;
  virtual void CountReceived() = 0;
  virtual void CountSent(size_t frames) = 0;
  virtual uint8_t& SequenceNumber() = 0;

 private:
  bool Send(const TMavMessage& msg);
  void SetState(ConnectionState state);
  void FinishOpening();
  void FailOpening();
  void StartConnection();
  void DrainOutgoing();
  void OnLineStalled();
  void StopSending();
  void OnFrame(const TMavMessage& msg);
  void OnDeviceError(const std::string& text);
  // Disconnect and closing the window: status null leaves the text as it is.
  void Close(const QString* status);
  void ClosePort();
  void EndRecordings();
  void FlushSpools();
  void NoteFallBack(const Recording& recording);
  void WatchForDevice();
  void StopWaitingForDevice();
  void OnDeviceBack(const QString& path);
  void Reconnect();
  void OnReplayChanged();
  void RetireReplay();

  const ConnectionConfig config_;
  FrameHandler frames_;
  ConnectionRequest request_;
  ConnectionState state_ = ConnectionState::kClosed;
  QString statusText_;
  std::unique_ptr<SerialByteSource> source_;
  std::unique_ptr<FramePump> pump_;
  // The last closed port's pump and source, deleted from the event loop: the
  // close may run inside the pump's own callback.
  std::unique_ptr<SerialByteSource> retiredSource_;
  std::unique_ptr<FramePump> retiredPump_;
  std::vector<std::shared_ptr<Recording>> recordings_;  // innermost connect last
  QTimer flushTimer_;
  QTimer settleTimer_;
  OutgoingQueue outgoing_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
  QTimer stallTimer_;  // runs while frames wait and the line takes nothing
  QString statusBeforeStall_;
  uint64_t frameStampUs_ = 0;
  uint64_t startUs_ = 0;
  bool stallShown_ = false;
  QString lineSpeed_;           // as it was when the port was opened
  bool openAttempted_ = false;  // this Connect opened the port (not already open)
  QString connectedPort_;
  // Reconnecting.
  QPointer<DeviceReappearance> reappearance_;
  bool reconnectHeld_ = false;
  QString reconnectPending_;   // came back while held
  bool reconnecting_ = false;  // the running Connect was started by a reconnect
  // Replaying: the source, its pump, and those of the last replay, deleted
  // from the event loop like the port's.
  std::unique_ptr<ReplaySource> replay_;
  std::unique_ptr<FramePump> replayPump_;
  std::unique_ptr<ReplaySource> retiredReplay_;
  std::unique_ptr<FramePump> retiredReplayPump_;
  QString replayName_;
  QTimer replayTick_;
};

// The connection with the tool's counters (fcdemo int32_t, gimcal uint64_t).
template <class Counter>
class CountingConnection final : public Connection {
 public:
  using Connection::Connection;
  ~CountingConnection() override;

  const TLinkState<Counter>& link() const { return link_; }
  QString SentText() const override;
  QString ReceivedText() const override;

 protected:
  const PortRef& port() const override { return holder_; }
  PortRef& port() override { return holder_; }
  void ResetCounters() override;
  void CountReceived() override { ++link_.MsgsReceived; }
  void CountSent(size_t frames) override { link_.MsgsSent += static_cast<Counter>(frames); }
  uint8_t& SequenceNumber() override { return link_.SeqNo; }

 private:
  TLinkState<Counter> link_;
  PortRef holder_{link_.SerialPort, link_.PortConnected, link_.StartTicks};
};
