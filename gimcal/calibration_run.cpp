#include "calibration_run.h"

#include <algorithm>
#include <chrono>

#include "gimcal_frames.h"

int64_t SystemProcedureClock::SteadyMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemProcedureClock::WallMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

CalibrationRun::CalibrationRun(const ProcedureClock& clock) : clock_(clock) {}

void CalibrationRun::Start() {
  status_ = Status::kRunning;
  startWallMs_ = clock_.WallMs();
  steps_ = {};
  note_.clear();
  Enter(0);
  Changed();
}

// ---- The line ----

void CalibrationRun::Connected(const std::string& port, int baud) {
  connected_ = true;
  port_ = port;
  baud_ = baud;
  if (Running()) AddEntry(StepEntry::Kind::kConnected, -1, 0, port + " " + std::to_string(baud));
}

void CalibrationRun::Disconnected() {
  if (!connected_) return;
  connected_ = false;
  if (!Running()) return;
  // Switching the camera off often takes the adapter with it: a lost line is
  // a quiet gimbal too.
  if (OnPowerCycle() && Current().quietWallMs == 0) MarkQuiet(clock_.WallMs());
  AddEntry(StepEntry::Kind::kDisconnected);
}

void CalibrationRun::FrameReceived() {
  const int64_t now = clock_.SteadyMs();
  if (OnPowerCycle()) {
    StepRecord& step = Current();
    // A gap the tick has not looked at yet still counts.
    const int64_t since = std::max(frameSeen_ ? lastFrameSteadyMs_ : 0, step.currentSinceSteadyMs);
    if (step.quietWallMs == 0 && now - since >= kLineQuietAfterMs) {
      MarkQuiet(clock_.WallMs() - (now - since));
    }
    if (step.quietWallMs != 0 && step.backWallMs == 0) {
      step.backWallMs = clock_.WallMs();
      AddEntry(StepEntry::Kind::kBack);
    }
  }
  frameSeen_ = true;
  lastFrameSteadyMs_ = now;
  lastFrameWallMs_ = clock_.WallMs();
}

void CalibrationRun::TextReport(uint8_t type, const std::string& text) {
  if (!Running()) return;
  StepRecord& step = Current();
  const int64_t now = clock_.SteadyMs();
  int64_t since = -1;
  if (step.sends > 0) {
    since = now - step.lastSentSteadyMs;
  } else if (OnPowerCycle()) {
    since = now - step.currentSinceSteadyMs;
  }
  ++step.repliesSinceSend;
  step.lastReplySteadyMs = now;
  AddEntry(StepEntry::Kind::kReply, since, type, text);
}

void CalibrationRun::CommandSent(uint8_t code) {
  if (!Running() || code == kPeriodicRequestCode) return;
  const CalibrationStep& def = kCalibrationSteps[static_cast<size_t>(current_)];
  if (def.kind != StepKind::kCommand || def.code != code) {
    AddEntry(StepEntry::Kind::kOtherCommand, -1, code);
    return;
  }
  StepRecord& step = Current();
  ++step.sends;
  if (step.status != StepRecord::Status::kDone) step.status = StepRecord::Status::kSent;
  step.lastSentWallMs = clock_.WallMs();
  step.lastSentSteadyMs = clock_.SteadyMs();
  step.repliesSinceSend = 0;
  step.noReplyNoted = false;
  AddEntry(StepEntry::Kind::kSent);
}

void CalibrationRun::ValueShown(ValueSlot slot, const std::string& text) {
  // A blanked table at the next connect does not wipe what was last seen.
  if (!text.empty()) values_[static_cast<size_t>(slot)] = text;
}

void CalibrationRun::Tick() {
  if (!Running()) return;
  StepRecord& step = Current();
  const int64_t now = clock_.SteadyMs();
  if (step.sends > 0 && step.repliesSinceSend == 0 && !step.noReplyNoted &&
      now - step.lastSentSteadyMs >= kNoReplyAfterMs) {
    step.noReplyNoted = true;
    AddEntry(StepEntry::Kind::kNoReply);
  }
  if (OnPowerCycle() && step.quietWallMs == 0 && connected_) {
    const int64_t since = std::max(frameSeen_ ? lastFrameSteadyMs_ : 0, step.currentSinceSteadyMs);
    if (now - since >= kLineQuietAfterMs) MarkQuiet(clock_.WallMs() - (now - since));
  }
}

// ---- The operator ----

bool CalibrationRun::CanGoBack() const {
  return Running() && current_ > 0;
}

bool CalibrationRun::CanSend() const {
  return Running() && connected_ &&
         kCalibrationSteps[static_cast<size_t>(current_)].kind == StepKind::kCommand;
}

bool CalibrationRun::CanGoNext() const {
  if (!Running()) return false;
  const StepRecord& s = steps_[static_cast<size_t>(current_)];
  if (kCalibrationSteps[static_cast<size_t>(current_)].kind == StepKind::kPowerCycle) {
    return s.backWallMs != 0;
  }
  return s.sends > 0;
}

bool CalibrationRun::CanSkip() const {
  return Running();
}

void CalibrationRun::Back() {
  if (!CanGoBack()) return;
  Enter(current_ - 1);
  Changed();
}

void CalibrationRun::Next() {
  if (!CanGoNext()) return;
  Current().status = StepRecord::Status::kDone;
  Current().doneWallMs = clock_.WallMs();
  if (current_ + 1 < kCalibrationStepCount) {
    Enter(current_ + 1);
  } else {
    current_ = kCalibrationStepCount;
    status_ = Status::kComplete;
  }
  Changed();
}

void CalibrationRun::Skip() {
  if (!CanSkip()) return;
  Current().status = StepRecord::Status::kSkipped;
  Current().doneWallMs = clock_.WallMs();
  if (current_ + 1 < kCalibrationStepCount) {
    Enter(current_ + 1);
  } else {
    current_ = kCalibrationStepCount;
    status_ = Status::kComplete;
  }
  Changed();
}

void CalibrationRun::SetNote(const std::string& note) {
  if (note == note_) return;
  note_ = note;
  Changed();
}

void CalibrationRun::Abandon() {
  if (status_ != Status::kRunning) return;
  status_ = Status::kAbandoned;
  Changed();
}

// ---- Live state ----

StepLiveState CalibrationRun::LiveState(int index) const {
  using S = StepLiveState::State;
  const StepRecord& s = steps_[static_cast<size_t>(index)];
  const bool isCurrent = Running() && index == current_;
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
    live.state = since >= kNoReplyAfterMs ? S::kNoReply : S::kSent;
    live.seconds = static_cast<int>(since / 1000);
    return live;
  }
  const int64_t quiet = now - s.lastReplySteadyMs;
  live.state = quiet >= kRepliesQuietAfterMs ? S::kQuiet : S::kReplying;
  live.seconds = static_cast<int>(quiet / 1000);
  return live;
}

std::vector<std::string> CalibrationRun::VersionReplies() const {
  std::vector<std::string> texts;
  for (const StepEntry& entry : steps_[kVersionStep].entries) {
    if (entry.kind == StepEntry::Kind::kSent) texts.clear();
    if (entry.kind == StepEntry::Kind::kReply) texts.push_back(entry.text);
  }
  return texts;
}

// ---- Storing ----

CalibrationRun::Stored CalibrationRun::Save() const {
  return {status_, current_, startWallMs_, port_, baud_, note_, values_, steps_};
}

void CalibrationRun::Restore(const Stored& stored) {
  status_ = stored.status;
  current_ = std::clamp(stored.current, 0, kCalibrationStepCount);
  if (status_ == Status::kRunning && current_ == kCalibrationStepCount) status_ = Status::kComplete;
  startWallMs_ = stored.startWallMs;
  port_ = stored.port;
  baud_ = stored.baud;
  note_ = stored.note;
  values_ = stored.values;
  steps_ = stored.steps;
  connected_ = false;
  frameSeen_ = false;
  const int64_t wallNow = clock_.WallMs();
  const int64_t steadyNow = clock_.SteadyMs();
  const auto steadyOf = [&](int64_t wall) {
    return steadyNow - std::max<int64_t>(0, wallNow - wall);
  };
  for (StepRecord& step : steps_) {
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
  if (Running()) Enter(current_);
  Changed();
}

// ---- Helpers ----

void CalibrationRun::Enter(int index) {
  current_ = index;
  StepRecord& step = Current();
  step.currentSinceSteadyMs = clock_.SteadyMs();
  // Stepping onto the power cycle while nothing is connected: the gimbal is
  // already quiet for this tool.
  if (OnPowerCycle() && !connected_ && step.quietWallMs == 0) MarkQuiet(clock_.WallMs());
}

void CalibrationRun::AddEntry(StepEntry::Kind kind, int64_t sinceMs, uint8_t value,
                              std::string text) {
  Current().entries.push_back({kind, clock_.WallMs(), sinceMs, value, std::move(text)});
  Changed();
}

void CalibrationRun::MarkQuiet(int64_t quietWallMs) {
  Current().quietWallMs = quietWallMs;
  StepEntry entry{StepEntry::Kind::kQuiet, quietWallMs, -1, 0, {}};
  Current().entries.push_back(entry);
  Changed();
}
