// The simulated gimbal's event loop: one thread, poll() on the line plus a
// schedule of timed sends. Reads and answers the tools' frames, writes its own
// paced like a real UART.
#pragma once

#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "attitude_model.h"
#include "fault_injector.h"
#include "frame_decoder.h"
#include "line_pacer.h"
#include "output_queue.h"
#include "service_script.h"
#include "sim_options.h"

// The receive log's header has the index columns 00 to 79, as gimcal's
// recording does, so the two files can be read side by side.
constexpr int kReceiveLogLastIndex = 79;

class GimbalSim {
 public:
  // lineFd: the pseudo-terminal master, non-blocking. log: open for appending,
  // or nullptr.
  GimbalSim(const SimOptions& options, int lineFd, std::FILE* log);

  enum class End { kStopped, kHangUp };

  // The power switch: while *off is set the gimbal is switched off (it falls
  // silent mid-frame and hears nothing); *on switches it on again, and it
  // boots with its boot texts. The flags are set by signal handlers and
  // cleared here once acted on.
  void WatchPowerSwitch(volatile sig_atomic_t* off, volatile sig_atomic_t* on) {
    powerOff_ = off;
    powerOn_ = on;
  }

  // Serves until stop is set (by a signal handler; signals are taken only
  // while waiting, with waitMask) or the --hangup-after time has come.
  End Run(const volatile sig_atomic_t& stop, const sigset_t& waitMask);

  // Frames whose every byte went onto the line (a damaged one counts, a cut
  // one or one lost because nobody read the line does not).
  uint64_t FramesSent() const { return queue_.FramesWritten(); }

 private:
  struct PendingReply {
    int64_t dueUs;
    uint8_t code;
    ScriptedReply reply;
  };

  int64_t NowUs() const;
  uint32_t BootMs(int64_t nowUs) const;
  bool Silent(int64_t nowUs) const;

  void RunSchedule(int64_t nowUs);
  void WriteLine(int64_t nowUs);
  void ReadLine(int64_t nowUs);
  int64_t NextWakeUs(int64_t nowUs) const;

  uint8_t TakeSeq();
  void Send(const TMavMessage& frame);
  void SendTelemetry(int64_t nowUs);
  void SendUnlisted(int64_t nowUs);
  void SendReply(const PendingReply& pending, int64_t nowUs);
  void AdvanceModel(int64_t nowUs);
  MountOrientation Orientation(int64_t nowUs);

  void OnFrame(const TMavMessage& frame, int64_t nowUs);
  void OnCommand(uint8_t code, int64_t nowUs);
  void LogFrame(const TMavMessage& frame, int64_t nowUs);

  // Cuts the frame on the line and falls silent for silenceUs once the cut
  // piece has gone out.
  void CutAndFallSilent(int64_t nowUs, int64_t silenceUs, bool reboot);
  // Power-on state; announce sends the boot lines, as after a reboot.
  void Boot(int64_t nowUs, bool announce);
  void SwitchPower(int64_t nowUs);

  SimOptions options_;
  int fd_;
  std::FILE* log_;
  int64_t startUs_ = 0;

  LinePacer pacer_;
  OutputQueue queue_;
  FaultInjector faults_;
  AttitudeModel model_;
  FrameDecoder decoder_;
  uint8_t seq_ = 0;

  int64_t bootUs_ = 0;
  int64_t modelUs_ = 0;
  int64_t nextHeartbeatUs_ = 0;
  int64_t nextTelemetryUs_ = 0;
  int64_t nextUnlistedUs_ = 0;
  int64_t nextStallUs_ = 0;
  int64_t hangupUs_ = 0;
  int64_t telemetryPeriodUs_ = 0;
  int64_t lastRxUs_ = 0;
  int64_t retryWriteUs_ = 0;  // the line was full: try again then

  // A cut in progress: bytes of the cut piece still to write, then silence.
  bool cutting_ = false;
  size_t cutBytesLeft_ = 0;
  int64_t cutSilenceUs_ = 0;
  int64_t silentUntilUs_ = 0;
  bool rebooting_ = false;
  bool switchedOff_ = false;
  volatile sig_atomic_t* powerOff_ = nullptr;
  volatile sig_atomic_t* powerOn_ = nullptr;

  std::vector<PendingReply> replies_;
  std::string runningJob_;
  bool runningMotorTest_ = false;
  int64_t jobEndsUs_ = 0;

  size_t writeChunk_ = 1;  // bytes worth waking up for: about 1 ms of line
  std::vector<uint8_t> writeBuffer_;
};
