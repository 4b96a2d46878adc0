// One run of the guided calibration: which step is current, what was sent,
// what the gimbal said under each step and when, the power cycle's quiet and
// back times, the last values and the operator's note. Free of Qt and of the
// clock: every call that needs the time takes it from a ProcedureClock, so
// tests drive the run with a fake one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "calibration_steps.h"
#include "latest_values.h"

class ProcedureClock {
 public:
  virtual ~ProcedureClock() = default;
  // Monotonic milliseconds, for durations.
  virtual int64_t SteadyMs() const = 0;
  // Milliseconds since the epoch, for the times the report shows.
  virtual int64_t WallMs() const = 0;
};

class SystemProcedureClock : public ProcedureClock {
 public:
  int64_t SteadyMs() const override;
  int64_t WallMs() const override;
};

// The gimbal said nothing for this long after a command: the step says so.
inline constexpr int64_t kNoReplyAfterMs = 10000;
// Replies count as still arriving until the gimbal has been quiet this long.
inline constexpr int64_t kRepliesQuietAfterMs = 3000;
// The line counts as quiet after this long without a frame.
inline constexpr int64_t kLineQuietAfterMs = 1000;

// One line of a step's history.
struct StepEntry {
  enum class Kind {
    kSent,          // the step's command went out
    kReply,         // a text report (type 14, 15 or 254)
    kNoReply,       // kNoReplyAfterMs passed after a send without a reply
    kOtherCommand,  // a panel button sent another command meanwhile
    kQuiet,         // power cycle: no frame for kLineQuietAfterMs
    kBack,          // power cycle: frames again
    kDisconnected,
    kConnected,
  };
  Kind kind = Kind::kSent;
  int64_t wallMs = 0;
  // A reply: milliseconds since the step was last sent (the power cycle:
  // since it became current); -1 when it came before any send.
  int64_t sinceMs = -1;
  uint8_t value = 0;  // a reply's gimbal message type; another command's code
  std::string text;   // a reply's text; the port of a connection
};

struct StepRecord {
  enum class Status { kWaiting, kSent, kDone, kSkipped };
  Status status = Status::kWaiting;
  int sends = 0;
  int64_t lastSentWallMs = 0;
  int64_t doneWallMs = 0;   // left with Next step (done) or Skip step
  int64_t quietWallMs = 0;  // power cycle; 0 until seen
  int64_t backWallMs = 0;   // power cycle; 0 until seen
  std::vector<StepEntry> entries;

  // Times on the monotonic clock, kept for the live state only.
  int64_t lastSentSteadyMs = 0;
  int64_t currentSinceSteadyMs = 0;  // when it last became current
  int64_t lastReplySteadyMs = 0;
  int repliesSinceSend = 0;
  bool noReplyNoted = false;
};

// What a step shows now.
struct StepLiveState {
  enum class State {
    kWaiting,    // not sent yet
    kSent,       // sent, no reply yet
    kReplying,   // replies are arriving
    kQuiet,      // replies came, then nothing for kRepliesQuietAfterMs
    kNoReply,    // sent, and nothing for kNoReplyAfterMs
    kWatching,   // power cycle: the line still carries frames
    kLineQuiet,  // power cycle: the gimbal went quiet
    kLineBack,   // power cycle: frames again
    kDone,
    kSkipped,
  };
  State state = State::kWaiting;
  int seconds = 0;  // quiet since / no reply for
  int replies = 0;  // since the last send
};

class CalibrationRun {
 public:
  enum class Status { kRunning, kComplete, kAbandoned };

  explicit CalibrationRun(const ProcedureClock& clock);

  // A new run that starts now with its first step current.
  void Start();

  // ---- What happens on the line ----
  void Connected(const std::string& port, int baud);
  void Disconnected();
  void FrameReceived();
  // A text report of gimbal message type 14, 15 or 254.
  void TextReport(uint8_t type, const std::string& text);
  // A command went out, from "Send step" or a panel button.
  void CommandSent(uint8_t code);
  // A value of the values table as it is now shown.
  void ValueShown(ValueSlot slot, const std::string& text);
  // Notices what only time brings: no reply, a quiet line.
  void Tick();

  // ---- What the operator does ----
  bool CanGoBack() const;
  bool CanSend() const;
  bool CanGoNext() const;
  bool CanSkip() const;
  void Back();
  void Next();  // on the last step: the run is complete
  void Skip();
  void SetNote(const std::string& note);
  void Abandon();

  // ---- What it shows ----
  Status status() const { return stored_.status; }
  int current() const { return stored_.current; }  // kCalibrationStepCount once complete
  const StepRecord& step(int index) const { return stored_.steps[static_cast<size_t>(index)]; }
  StepLiveState LiveState(int index) const;
  bool connected() const { return connected_; }
  const std::string& port() const { return stored_.port; }
  int baud() const { return stored_.baud; }
  int64_t startWallMs() const { return stored_.startWallMs; }
  const std::string& note() const { return stored_.note; }
  const std::array<std::string, kValueSlotCount>& values() const { return stored_.values; }
  // The texts the gimbal gave to the last version query.
  std::vector<std::string> VersionReplies() const;
  // Grows with every change the report shows (not with the values, which
  // change many times a second and are written along with the next change).
  uint64_t revision() const { return revision_; }

  // ---- Reading a run back ----
  // Restores a stored run: wall times as stored, the monotonic ones derived
  // from them, so the live states continue.
  struct Stored {
    Status status = Status::kRunning;
    int current = 0;
    int64_t startWallMs = 0;
    std::string port;
    int baud = 0;
    std::string note;
    std::array<std::string, kValueSlotCount> values;
    std::array<StepRecord, kCalibrationStepCount> steps;
  };
  void Restore(const Stored& stored);
  const Stored& Save() const { return stored_; }

 private:
  StepRecord& Current() { return stored_.steps[static_cast<size_t>(stored_.current)]; }
  bool Running() const {
    return stored_.status == Status::kRunning && stored_.current < kCalibrationStepCount;
  }
  bool OnPowerCycle() const { return Running() && stored_.current == kPowerCycleStep; }
  void Enter(int index);
  // Leaves the current step with this status for the next, or completes the run.
  void Leave(StepRecord::Status status);
  // Since when the power cycle counts the line as quiet: the last frame, or
  // when the step became current if that is later.
  int64_t QuietSinceSteadyMs() const;
  void AddEntry(StepEntry::Kind kind, int64_t sinceMs = -1, uint8_t value = 0,
                std::string text = {});
  void MarkQuiet(int64_t quietWallMs);
  void Changed() { ++revision_; }

  const ProcedureClock& clock_;
  Stored stored_;
  bool connected_ = false;
  int64_t lastFrameSteadyMs_ = 0;  // 0: no frame since the run was made or restored
  uint64_t revision_ = 0;
};
