/*
 * Drives one calibration run over the fixed step table. Line events (connect, disconnect, frames,
 * text reports, sent commands) and the periodic Tick add entries under whichever step is current,
 * and the operator calls move that index back, forward or past the end. Every time comes from the
 * injected clock: wall times go into the stored record for the report, and steady times measure
 * durations. Restore rebuilds the steady times from the wall times. Each change the report shows
 * bumps the revision through Changed, which AddEntry and MarkQuiet call themselves. Running gates
 * most handlers; ValueShown is not gated.
 */
#include "calibration_run.h"

#include <algorithm>
#include <chrono>

#include "gimcal_frames.h"

// Steady-clock milliseconds do not jump when the system clock is set, so differences between them
// are real durations.
int64_t SystemProcedureClock::SteadyMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds since system_clock's epoch: the value stored in records and printed in the report.
int64_t SystemProcedureClock::WallMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The clock is held by reference, so it must outlive the run.
CalibrationRun::CalibrationRun(const ProcedureClock& clock) : clock_(clock) {}

// Resets the status, step records and note, but keeps port, baud, values and connected_, so a run
// started while connected keeps showing them.
void CalibrationRun::Start() {
  stored_.status = Status::kRunning;
  stored_.startWallMs = clock_.WallMs();
  // Every step gets a fresh record whose times are all 0, and the power-cycle checks read 0 as
  // "not seen".
  stored_.steps = {};
  stored_.note.clear();
  Enter(0);
  Changed();
}

// ---- The line ----

void CalibrationRun::Connected(const std::string& port, int baud) {
  // Port and baud are kept even when no run is going; only the history entry needs a running step.
  connected_ = true;
  stored_.port = port;
  stored_.baud = baud;
  if (Running()) AddEntry(StepEntry::Kind::kConnected, -1, 0, port + " " + std::to_string(baud));
}

void CalibrationRun::Disconnected() {
  // A second disconnect without a connect in between records nothing.
  if (!connected_) return;
  connected_ = false;
  if (!Running()) return;
  // Switching the camera off often takes the adapter with it: a lost line is
  // a quiet gimbal too.
  if (OnPowerCycle() && Current().quietWallMs == 0) MarkQuiet(clock_.WallMs());
  // Any quiet mark is pushed before this entry, so the history reads quiet, then disconnected.
  AddEntry(StepEntry::Kind::kDisconnected);
}

void CalibrationRun::FrameReceived() {
  // Only the power cycle watches the frames, and it starts watching when it
  // becomes current: frames before that do not count.
  if (!OnPowerCycle()) return;
  // Example: the step became current at steady 5000, the last frame came at 5200 and this one at
  // 6500. The gap of 1300 reaches kLineQuietAfterMs, so quiet is dated 1300 ms before the wall
  // time now, and back is marked in the same call.
  const int64_t now = clock_.SteadyMs();
  // A gap the tick has not looked at yet still counts.
  const int64_t since = QuietSinceSteadyMs();
  // Updated only after since has captured the previous frame time.
  lastFrameSteadyMs_ = now;
  StepRecord& step = Current();
  if (step.quietWallMs == 0 && now - since >= kLineQuietAfterMs) {
    MarkQuiet(clock_.WallMs() - (now - since));
  }
  // Back is recorded once: backWallMs stays set, also when the step is entered again through Back,
  // so later frames add nothing.
  if (step.quietWallMs != 0 && step.backWallMs == 0) {
    step.backWallMs = clock_.WallMs();
    AddEntry(StepEntry::Kind::kBack);
  }
}

void CalibrationRun::TextReport(uint8_t type, const std::string& text) {
  if (!Running()) return;
  StepRecord& step = Current();
  const int64_t now = clock_.SteadyMs();
  // since stays -1 for a reply that comes before any send on a command step. On the power cycle it
  // counts from when the step last became current.
  int64_t since = -1;
  if (step.sends > 0) {
    since = now - step.lastSentSteadyMs;
  } else if (OnPowerCycle()) {
    since = now - step.currentSinceSteadyMs;
  }
  // Early replies are counted too; CommandSent sets the count back to 0.
  ++step.repliesSinceSend;
  step.lastReplySteadyMs = now;
  AddEntry(StepEntry::Kind::kReply, since, type, text);
}

void CalibrationRun::CommandSent(uint8_t code) {
  // Commands with kPeriodicRequestCode leave no trace at all.
  if (!Running() || code == kPeriodicRequestCode) return;
  const CalibrationStep& def = kCalibrationSteps[static_cast<size_t>(stored_.current)];
  // A command that does not match the current step's code, or any command during the power cycle,
  // is logged as another command and does not count as a send.
  if (def.kind != StepKind::kCommand || def.code != code) {
    AddEntry(StepEntry::Kind::kOtherCommand, -1, code);
    return;
  }
  StepRecord& step = Current();
  ++step.sends;
  // A step already done and reached again through Back keeps kDone while the new send is counted.
  if (step.status != StepRecord::Status::kDone) step.status = StepRecord::Status::kSent;
  step.lastSentWallMs = clock_.WallMs();
  step.lastSentSteadyMs = clock_.SteadyMs();
  // Resetting these restarts the no-reply wait for this send.
  step.repliesSinceSend = 0;
  step.noReplyNoted = false;
  AddEntry(StepEntry::Kind::kSent);
}

void CalibrationRun::ValueShown(ValueSlot slot, const std::string& text) {
  // A blanked table at the next connect does not wipe what was last seen.
  if (!text.empty()) stored_.values[static_cast<size_t>(slot)] = text;
}

void CalibrationRun::Tick() {
  if (!Running()) return;
  StepRecord& step = Current();
  const int64_t now = clock_.SteadyMs();
  // At most one no-reply entry per send, because only CommandSent clears noReplyNoted. Example: a
  // send at steady 2000 with no reply gives the entry at the first tick at or after 12000.
  if (step.sends > 0 && step.repliesSinceSend == 0 && !step.noReplyNoted &&
      now - step.lastSentSteadyMs >= kNoReplyAfterMs) {
    step.noReplyNoted = true;
    AddEntry(StepEntry::Kind::kNoReply);
  }
  // With the line down, quiet detection is left to Disconnected and Enter. While connected, quiet
  // is backdated to when the gap began, not to this tick.
  if (OnPowerCycle() && step.quietWallMs == 0 && connected_) {
    const int64_t since = QuietSinceSteadyMs();
    if (now - since >= kLineQuietAfterMs) MarkQuiet(clock_.WallMs() - (now - since));
  }
}

// ---- The operator ----

bool CalibrationRun::CanGoBack() const {
  return Running() && stored_.current > 0;
}

bool CalibrationRun::CanSend() const {
  // Sending needs a live connection; Next and Skip do not.
  return Running() && connected_ &&
         kCalibrationSteps[static_cast<size_t>(stored_.current)].kind == StepKind::kCommand;
}

bool CalibrationRun::CanGoNext() const {
  if (!Running()) return false;
  // A command step needs at least one send and no reply; the power cycle needs the line back.
  const StepRecord& s = stored_.steps[static_cast<size_t>(stored_.current)];
  if (kCalibrationSteps[static_cast<size_t>(stored_.current)].kind == StepKind::kPowerCycle) {
    return s.backWallMs != 0;
  }
  return s.sends > 0;
}

bool CalibrationRun::CanSkip() const {
  return Running();
}

void CalibrationRun::Back() {
  // Back keeps the left step's status and the earlier step's record, entries and sends as they
  // are.
  if (!CanGoBack()) return;
  Enter(stored_.current - 1);
  Changed();
}

void CalibrationRun::Next() {
  if (CanGoNext()) Leave(StepRecord::Status::kDone);
}

void CalibrationRun::Skip() {
  if (CanSkip()) Leave(StepRecord::Status::kSkipped);
}

void CalibrationRun::SetNote(const std::string& note) {
  // Equal text is no change, so the revision grows only on real edits.
  if (note == stored_.note) return;
  stored_.note = note;
  Changed();
}

void CalibrationRun::Abandon() {
  // A complete run cannot be abandoned.
  if (stored_.status != Status::kRunning) return;
  stored_.status = Status::kAbandoned;
  Changed();
}

// ---- Live state ----

StepLiveState CalibrationRun::LiveState(int index) const {
  using S = StepLiveState::State;
  const StepRecord& s = stored_.steps[static_cast<size_t>(index)];
  // A done step that is current again after Back shows its live state, not done.
  const bool isCurrent = Running() && index == stored_.current;
  StepLiveState live;
  live.replies = s.repliesSinceSend;
  if (!isCurrent && s.status == StepRecord::Status::kSkipped) {
    live.state = S::kSkipped;
    return live;
  }
  if (!isCurrent && s.status == StepRecord::Status::kDone) {
    live.state = S::kDone;
    return live;
  }
  if (kCalibrationSteps[static_cast<size_t>(index)].kind == StepKind::kPowerCycle) {
    if (s.backWallMs != 0) {
      live.state = S::kLineBack;
    } else if (s.quietWallMs != 0) {
      live.state = S::kLineQuiet;
      // Measured on the wall clock because quietWallMs is a wall time; a negative gap counts as 0.
      live.seconds = static_cast<int>(std::max<int64_t>(0, clock_.WallMs() - s.quietWallMs) / 1000);
    } else {
      live.state = isCurrent ? S::kWatching : S::kWaiting;
    }
    return live;
  }
  if (s.sends == 0) {
    live.state = S::kWaiting;
    return live;
  }
  const int64_t now = clock_.SteadyMs();
  if (s.repliesSinceSend == 0) {
    const int64_t since = now - s.lastSentSteadyMs;
    // Example: sent 12500 ms ago with no reply gives kNoReply and 12 seconds.
    live.state = since >= kNoReplyAfterMs ? S::kNoReply : S::kSent;
    live.seconds = static_cast<int>(since / 1000);
    return live;
  }
  const int64_t quiet = now - s.lastReplySteadyMs;
  // Seconds count from the last reply, not from the send.
  live.state = quiet >= kRepliesQuietAfterMs ? S::kQuiet : S::kReplying;
  live.seconds = static_cast<int>(quiet / 1000);
  return live;
}

std::vector<std::string> CalibrationRun::VersionReplies() const {
  std::vector<std::string> texts;
  // Clearing at each send keeps only the replies after the last query, or every reply if it was
  // never sent.
  for (const StepEntry& entry : stored_.steps[kVersionStep].entries) {
    if (entry.kind == StepEntry::Kind::kSent) texts.clear();
    if (entry.kind == StepEntry::Kind::kReply) texts.push_back(entry.text);
  }
  return texts;
}

// ---- Storing ----

void CalibrationRun::Restore(const Stored& stored) {
  stored_ = stored;
  // An out-of-range index from a file is clamped, and a running status at the count is read as
  // complete.
  stored_.current = std::clamp(stored.current, 0, kCalibrationStepCount);
  if (stored_.status == Status::kRunning && stored_.current == kCalibrationStepCount) {
    stored_.status = Status::kComplete;
  }
  // A restored run starts disconnected and without a frame, whatever was true when it was stored.
  connected_ = false;
  lastFrameSteadyMs_ = 0;
  const int64_t wallNow = clock_.WallMs();
  const int64_t steadyNow = clock_.SteadyMs();
  // Maps a wall time onto the steady clock by its age: a time 4000 ms ago gives steadyNow - 4000,
  // and a future time gives steadyNow.
  const auto steadyOf = [&](int64_t wall) {
    return steadyNow - std::max<int64_t>(0, wallNow - wall);
  };
  // Replaying the entries rebuilds the reply count and the no-reply flag as the live calls left
  // them, each send resetting both.
  for (StepRecord& step : stored_.steps) {
    step.repliesSinceSend = 0;
    step.noReplyNoted = false;
    step.lastSentSteadyMs = steadyOf(step.lastSentWallMs);
    for (const StepEntry& entry : step.entries) {
      if (entry.kind == StepEntry::Kind::kSent) {
        step.repliesSinceSend = 0;
        step.noReplyNoted = false;
      } else if (entry.kind == StepEntry::Kind::kReply) {
        ++step.repliesSinceSend;
        step.lastReplySteadyMs = steadyOf(entry.wallMs);
      } else if (entry.kind == StepEntry::Kind::kNoReply) {
        step.noReplyNoted = true;
      }
    }
  }
  // Restarts the current step's entry time at now and, on the power cycle, marks quiet since no
  // line is connected yet.
  if (Running()) Enter(stored_.current);
  Changed();
}

// ---- Helpers ----

void CalibrationRun::Enter(int index) {
  // Each entry restarts currentSinceSteadyMs, so the power cycle's quiet gap counts from the
  // latest entry.
  stored_.current = index;
  StepRecord& step = Current();
  step.currentSinceSteadyMs = clock_.SteadyMs();
  // Stepping onto the power cycle while nothing is connected: the gimbal is
  // already quiet for this tool.
  if (OnPowerCycle() && !connected_ && step.quietWallMs == 0) MarkQuiet(clock_.WallMs());
}

void CalibrationRun::Leave(StepRecord::Status status) {
  Current().status = status;
  Current().doneWallMs = clock_.WallMs();
  // Leaving the last step parks current at the count, which Running treats as finished.
  if (stored_.current + 1 < kCalibrationStepCount) {
    Enter(stored_.current + 1);
  } else {
    stored_.current = kCalibrationStepCount;
    stored_.status = Status::kComplete;
  }
  Changed();
}

int64_t CalibrationRun::QuietSinceSteadyMs() const {
  // Taking the later time means frames from before the step became current never shorten the gap.
  return std::max(lastFrameSteadyMs_,
                  stored_.steps[static_cast<size_t>(stored_.current)].currentSinceSteadyMs);
}

void CalibrationRun::AddEntry(StepEntry::Kind kind, int64_t sinceMs, uint8_t value,
                              std::string text) {
  Current().entries.push_back({kind, clock_.WallMs(), sinceMs, value, std::move(text)});
  Changed();
}

void CalibrationRun::MarkQuiet(int64_t quietWallMs) {
  Current().quietWallMs = quietWallMs;
  // The entry carries the given time, which can be earlier than the entries before it.
  StepEntry entry{StepEntry::Kind::kQuiet, quietWallMs, -1, 0, {}};
  Current().entries.push_back(entry);
  Changed();
}
