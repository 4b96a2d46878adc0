/*
 * Runs the simulated gimbal as one loop. Each pass checks the hang-up time and the power flags,
 * then queues whatever is due: heartbeats, telemetry, unlisted frames and scripted replies. It
 * writes as much of the output queue as the line pacer allows, then sleeps in ppoll until the next
 * due time or incoming bytes. Incoming frames are logged and either steer the attitude model or
 * start a scripted service command, whose replies are kept sorted by due time. A stall, reboot or
 * switch-off writes half a fresh telemetry frame and then silences the schedule and the writer.
 * RunSchedule, WriteLine and NextWakeUs must agree on cutting_, silentUntilUs_, rebooting_ and
 * retryWriteUs_, or the loop wakes late.
 */
#include "gimbal_sim.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "csv_log.h"
#include "frame_encoder.h"
#include "gimbal_frames.h"
#include "gimbal_health.h"

namespace {

constexpr int64_t kSecondUs = 1000000;
constexpr int64_t kMsUs = 1000;
constexpr int64_t kHeartbeatPeriodUs = kSecondUs;
constexpr int64_t kUnlistedPeriodUs = 500 * kMsUs;
constexpr int64_t kStallSilenceUs = 300 * kMsUs;
constexpr int64_t kRebootSilenceUs = 2 * kSecondUs;
// Switched off: silent until switched on again (a century is long enough).
constexpr int64_t kSwitchedOffUs = int64_t{100} * 365 * 24 * 3600 * kSecondUs;
constexpr int64_t kFrameGapUs = 100 * kMsUs;  // a frame whose next byte is this late is dropped
constexpr int64_t kRetryWriteUs = 5 * kMsUs;  // after the line would not take more
constexpr int64_t kIdleWakeUs = kSecondUs;
constexpr size_t kQueueLimit = 2048;  // beyond this periodic messages are skipped
constexpr double kPi = 3.14159265358979323846;

std::vector<uint8_t> WireBytes(const TMavMessage& frame) {
  // Only the first FrameSize bytes of the record's buffer are copied, the part that goes on the
  // wire.
  return {frame.Bytes.begin(), frame.Bytes.begin() + FrameSize(frame)};
}

int64_t SteadyUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

GimbalSim::GimbalSim(const SimOptions& options, int lineFd, std::FILE* log)
    : options_(options),
      fd_(lineFd),
      log_(log),
      startUs_(SteadyUs()),
      pacer_(options.baud),
      faults_(options.corruptPercent, options.garbage, options.seed) {
  // For example, 50 Hz gives a period of 20000 µs.
  telemetryPeriodUs_ = static_cast<int64_t>(std::llround(1e6 / options.rateHz));
  // At 9600 baud the pacer gives 960 bytes per second, so 960 / 1000 rounds to 0 and is raised to
  // 1; at 115200 baud the chunk is 11 bytes.
  writeChunk_ = std::max<size_t>(1, static_cast<size_t>(pacer_.bytesPerSecond() / 1000));
}

int64_t GimbalSim::NowUs() const {
  return SteadyUs() - startUs_;
}

uint32_t GimbalSim::BootMs(int64_t nowUs) const {
  // The cast wraps after 2^32 ms of uptime.
  return static_cast<uint32_t>((nowUs - bootUs_) / kMsUs);
}

bool GimbalSim::Silent(int64_t nowUs) const {
  return nowUs < silentUntilUs_;
}

GimbalSim::End GimbalSim::Run(const volatile sig_atomic_t& stop, const sigset_t& waitMask) {
  const int64_t now = NowUs();
  Boot(now, false);
  if (options_.stallEverySec > 0)
    nextStallUs_ = now + static_cast<int64_t>(options_.stallEverySec * kSecondUs);
  // A hangupUs_ of 0 means no hang-up; the loop checks it before anything else on each pass.
  if (options_.hangupAfterSec > 0)
    hangupUs_ = now + static_cast<int64_t>(options_.hangupAfterSec * kSecondUs);

  while (!stop) {
    int64_t nowUs = NowUs();
    if (hangupUs_ > 0 && nowUs >= hangupUs_) return End::kHangUp;
    SwitchPower(nowUs);
    RunSchedule(nowUs);
    WriteLine(nowUs);

    // The wait is measured against a fresh clock reading because scheduling and writing took time;
    // an overdue wake clamps to 0, so ppoll returns at once.
    const int64_t waitUs = std::max<int64_t>(0, NextWakeUs(nowUs) - NowUs());
    const timespec timeout{static_cast<time_t>(waitUs / kSecondUs),
                           static_cast<long>(waitUs % kSecondUs * 1000)};
    pollfd line{fd_, POLLIN, 0};
    // waitMask unblocks the stop and power signals only inside ppoll. A handler therefore runs
    // during the wait and ends it with EINTR, which counts as an ordinary wake-up, and the flags
    // are checked on the next pass.
    const int ready = ::ppoll(&line, 1, &timeout, &waitMask);
    if (ready < 0 && errno != EINTR) {
      std::fprintf(stderr, "gimbal-sim: waiting on the line failed: %s\n", std::strerror(errno));
      return End::kStopped;
    }
    nowUs = NowUs();
    if (ready > 0 && (line.revents & POLLIN) != 0) ReadLine(nowUs);
    // A partial frame is dropped once the tools have sent no byte for kFrameGapUs.
    if (decoder_.InFrame() && nowUs - lastRxUs_ >= kFrameGapUs) decoder_.DropPartial();
  }
  return End::kStopped;
}

// Heartbeat and telemetry fall due at once, and unlisted frames 100 ms later. Three boot texts,
// for example, are queued at +50, +70 and +90 ms. push_back keeps replies_ sorted because a reboot
// cut has emptied it and commands are ignored until this boot.
void GimbalSim::Boot(int64_t nowUs, bool announce) {
  bootUs_ = nowUs;
  modelUs_ = nowUs;
  model_.Reset();
  seq_ = 0;
  rebooting_ = false;
  runningJob_.clear();
  runningMotorTest_ = false;
  nextHeartbeatUs_ = nowUs;
  nextTelemetryUs_ = nowUs;
  nextUnlistedUs_ = nowUs + 100 * kMsUs;
  if (announce) {
    int64_t due = nowUs + 50 * kMsUs;
    for (const std::string& text : BootTexts()) {
      ScriptedReply line{0, ReplyKind::kText, kInfoText, 0, text};
      replies_.push_back({due, 0, line});
      due += 20 * kMsUs;
    }
  }
}

void GimbalSim::SwitchPower(int64_t nowUs) {
  if (powerOff_ != nullptr && *powerOff_) {
    *powerOff_ = 0;
    if (!switchedOff_) {
      switchedOff_ = true;
      // The frame on the wire breaks off, queued replies die with the power,
      // and the boot at the end of the silence announces itself.
      CutAndFallSilent(nowUs, kSwitchedOffUs, true);
    }
  }
  if (powerOn_ != nullptr && *powerOn_) {
    *powerOn_ = 0;
    if (switchedOff_) {
      switchedOff_ = false;
      // If the cut piece is still going out, a zero silence makes WriteLine end the silence when
      // the line drains. rebooting_ stays set, so RunSchedule boots with the boot texts.
      if (cutting_) {
        cutSilenceUs_ = 0;
      } else {
        silentUntilUs_ = nowUs;
      }
    }
  }
}

void GimbalSim::RunSchedule(int64_t nowUs) {
  if (cutting_ || Silent(nowUs)) return;
  // A pending reboot runs first, so everything sent after it starts from sequence 0 and the new
  // boot time.
  if (rebooting_) Boot(nowUs, true);

  if (options_.stallEverySec > 0 && nowUs >= nextStallUs_) {
    nextStallUs_ = nowUs + static_cast<int64_t>(options_.stallEverySec * kSecondUs);
    CutAndFallSilent(nowUs, kStallSilenceUs, false);
    // A stall returns at once, so nothing else is queued in the pass that starts it.
    return;
  }

  // With 2048 or more bytes pending, periodic frames are skipped but their times still advance, so
  // a backlog never turns into a burst later. Replies are sent regardless.
  const bool room = queue_.PendingBytes() < kQueueLimit;
  if (nowUs >= nextHeartbeatUs_) {
    if (room) Send(BuildGimbalHeartbeat(TakeSeq()));
    nextHeartbeatUs_ += kHeartbeatPeriodUs;
    // Catches up without bursts. For example, a heartbeat due at 1.0 s but reached at 3.0 s moves
    // to 2.0 s, which is still past, so it is set to 4.0 s; one heartbeat goes out instead of
    // three.
    if (nextHeartbeatUs_ <= nowUs) nextHeartbeatUs_ = nowUs + kHeartbeatPeriodUs;
  }
  if (!options_.rateMax && nowUs >= nextTelemetryUs_) {
    if (room) SendTelemetry(nowUs);
    nextTelemetryUs_ += telemetryPeriodUs_;
    if (nextTelemetryUs_ <= nowUs) nextTelemetryUs_ = nowUs + telemetryPeriodUs_;
  }
  if (options_.unlisted && nowUs >= nextUnlistedUs_) {
    if (room) SendUnlisted(nowUs);
    nextUnlistedUs_ += kUnlistedPeriodUs;
    if (nextUnlistedUs_ <= nowUs) nextUnlistedUs_ = nowUs + kUnlistedPeriodUs;
  }
  size_t due = 0;
  while (due < replies_.size() && replies_[due].dueUs <= nowUs) SendReply(replies_[due++], nowUs);
  replies_.erase(replies_.begin(), replies_.begin() + static_cast<std::ptrdiff_t>(due));
  if (!runningJob_.empty() && nowUs >= jobEndsUs_) {
    runningJob_.clear();
    runningMotorTest_ = false;
  }
}

void GimbalSim::WriteLine(int64_t nowUs) {
  if (Silent(nowUs) || nowUs < retryWriteUs_) return;
  const size_t allowance = pacer_.Allowance(nowUs);
  if (allowance == 0) return;
  // In rate-max mode telemetry is made on demand until the queue covers the allowance, instead of
  // by schedule; this is never done during a cut or reboot.
  if (options_.rateMax && !cutting_ && !rebooting_) {
    while (queue_.PendingBytes() < allowance) SendTelemetry(nowUs);
  }
  size_t count = std::min(allowance, queue_.PendingBytes());
  // During a cut only the rest of the cut piece may go out.
  if (cutting_) count = std::min(count, cutBytesLeft_);
  if (count > 0) {
    queue_.Peek(count, writeBuffer_);
    const ssize_t written = ::write(fd_, writeBuffer_.data(), writeBuffer_.size());
    if (written > 0) {
      const auto n = static_cast<size_t>(written);
      // The write is non-blocking, so it may take fewer bytes than offered; only those are
      // consumed and paced.
      queue_.Consume(n);
      pacer_.Sent(n, nowUs);
      if (cutting_) cutBytesLeft_ -= n;
    } else if (written == 0 || errno != EINTR) {
      // Nobody reads the line: what does not fit is lost, as on a real wire.
      // A frame already begun is finished later so the stream stays whole;
      // a cut frame has nothing worth finishing.
      if (cutting_) {
        queue_.Clear();
        cutBytesLeft_ = 0;
      } else {
        queue_.DropUnstarted();
      }
      // After a refused write, writing pauses for 5 ms instead of retrying on every pass.
      retryWriteUs_ = nowUs + kRetryWriteUs;
    }
  }
  if (cutting_ && cutBytesLeft_ == 0) {
    cutting_ = false;
    // The silence is counted from when the line has drained, so the cut piece is fully sent before
    // it starts; with a zero silence it ends at that moment.
    silentUntilUs_ = pacer_.DrainedAt(nowUs) + cutSilenceUs_;
  }
}

void GimbalSim::ReadLine(int64_t nowUs) {
  uint8_t buffer[4096];
  for (;;) {
    // Reads until the non-blocking descriptor has nothing more; every frame from this call gets
    // the same nowUs.
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    lastRxUs_ = nowUs;
    decoder_.Feed(buffer, static_cast<size_t>(n),
                  [this, nowUs](const TMavMessage& frame) { OnFrame(frame, nowUs); });
  }
}

// The result is the earliest of the 1 s idle cap, the hang-up, the partial-frame deadline and the
// schedule. While silent, only the end of the silence counts besides the first three, because
// WriteLine and RunSchedule do nothing until then.
int64_t GimbalSim::NextWakeUs(int64_t nowUs) const {
  int64_t wake = nowUs + kIdleWakeUs;
  auto consider = [&wake](int64_t at) { wake = std::min(wake, at); };
  if (hangupUs_ > 0) consider(hangupUs_);
  if (decoder_.InFrame()) consider(lastRxUs_ + kFrameGapUs);
  if (Silent(nowUs)) {
    consider(silentUntilUs_);
    return wake;
  }
  const bool sending = !cutting_ && !rebooting_;
  if (sending) {
    consider(nextHeartbeatUs_);
    if (!options_.rateMax) consider(nextTelemetryUs_);
    if (options_.unlisted) consider(nextUnlistedUs_);
    if (options_.stallEverySec > 0) consider(nextStallUs_);
    if (!replies_.empty()) consider(replies_.front().dueUs);
  } else if (rebooting_ && !cutting_) {
    // The silence is over but Boot has not run yet: wake immediately.
    consider(nowUs);  // the silence is over: boot
  }
  if (retryWriteUs_ > nowUs) {
    consider(retryWriteUs_);
  } else if (!queue_.Empty() || (options_.rateMax && sending)) {
    // The loop waits until about 1 ms worth of bytes fits, or all that is pending if less. In
    // rate-max mode it waits for a full chunk, since telemetry is made on demand.
    size_t want = writeChunk_;
    if (!options_.rateMax || !sending) want = std::min(want, queue_.PendingBytes());
    if (cutting_) want = std::min(want, cutBytesLeft_);
    consider(pacer_.ReadyAt(std::max<size_t>(want, 1), nowUs));
  }
  return wake;
}

uint8_t GimbalSim::TakeSeq() {
  const uint8_t seq = seq_;
  // Every frame takes a number, including the one that is later cut.
  NextSeqNo(seq_);
  return seq;
}

void GimbalSim::Send(const TMavMessage& frame) {
  // Noise from the fault injector goes in ahead of the frame as plain bytes; the frame, possibly
  // damaged, is queued with PushFrame.
  queue_.Push(faults_.Noise());
  std::vector<uint8_t> bytes = WireBytes(frame);
  faults_.MaybeCorrupt(bytes);
  queue_.PushFrame(std::move(bytes));
}

void GimbalSim::AdvanceModel(int64_t nowUs) {
  // The model only moves forward; 20 ms since the last step gives Step(0.02).
  if (nowUs > modelUs_) model_.Step(static_cast<double>(nowUs - modelUs_) / kSecondUs);
  modelUs_ = nowUs;
}

MountOrientation GimbalSim::Orientation(int64_t nowUs) {
  AdvanceModel(nowUs);
  const GimbalAttitude& a = model_.attitude();
  MountOrientation o;
  o.timeBootMs = BootMs(nowUs);
  o.roll = static_cast<float>(a.roll);
  o.pitch = static_cast<float>(a.pitch);
  o.yaw = static_cast<float>(a.yaw);
  // Maps yaw into 0 to 360: -30 gives 330 and 45 gives 45.
  o.yawAbsolute = static_cast<float>(std::fmod(a.yaw + 360.0, 360.0));
  return o;
}

void GimbalSim::SendTelemetry(int64_t nowUs) {
  Send(BuildMountOrientation(TakeSeq(), Orientation(nowUs)));
}

void GimbalSim::SendUnlisted(int64_t nowUs) {
  const MountOrientation o = Orientation(nowUs);
  const float toRad = static_cast<float>(kPi / 180.0);
  // Degrees to radians: 90 becomes about 1.5708.
  Send(BuildAttitude(TakeSeq(), o.timeBootMs, o.roll * toRad, o.pitch * toRad, o.yaw * toRad));
  // All three frames carry the same boot time but take successive sequence numbers.
  Send(BuildVendorStatus(TakeSeq(), o.timeBootMs));
  Send(BuildDiagnosticReport(TakeSeq(), o.timeBootMs));
}

void GimbalSim::SendReply(const PendingReply& pending, int64_t nowUs) {
  const ScriptedReply& reply = pending.reply;
  switch (reply.kind) {
    case ReplyKind::kPower: {
      AdvanceModel(nowUs);
      // The job must not have ended yet, because RunSchedule may not have cleared it.
      const bool testing = runningMotorTest_ && nowUs < jobEndsUs_;
      Send(BuildPowerReport(TakeSeq(), PowerAt(model_.attitude(), model_.motionSpeed(), testing)));
      break;
    }
    case ReplyKind::kTemperature:
      Send(BuildTemperatureReport(TakeSeq(),
                                  TemperatureAt(static_cast<double>(nowUs - bootUs_) / kSecondUs)));
      break;
    case ReplyKind::kText:
      if (reply.type == kInfoText) {
        Send(BuildInfoText(TakeSeq(), reply.text));
      } else {
        // Progress carries the code of the command that queued it; boot texts use code 0.
        const GimbalProgress info{pending.code, BootMs(nowUs), reply.percent};
        Send(BuildProgressText(TakeSeq(), reply.type, info, reply.text));
      }
      break;
  }
}

void GimbalSim::OnFrame(const TMavMessage& frame, int64_t nowUs) {
  // Invalid frames are neither logged nor acted on, and nothing is heard while switched off.
  if (!frame.Valid || switchedOff_) return;
  LogFrame(frame, nowUs);
  if (rebooting_) return;  // nobody listens while the firmware restarts
  GimbalControl control;
  if (ReadGimbalControl(frame, control)) {
    // The model is advanced first, so the old set-points cover the time up to this frame.
    AdvanceModel(nowUs);
    model_.SetControl(control);
    return;
  }
  const int code = ReadServiceCommand(frame);
  if (code >= 0) OnCommand(static_cast<uint8_t>(code), nowUs);
}

void GimbalSim::OnCommand(uint8_t code, int64_t nowUs) {
  const ServiceAction action = ServiceScript(code);
  if (action.reboot) {
    // A reboot command cuts the frame on the line and stays silent for 2 s.
    CutAndFallSilent(nowUs, kRebootSilenceUs, true);
    return;
  }
  std::vector<ScriptedReply> replies = action.replies;
  if (action.busyMs > 0) {
    if (!runningJob_.empty() && nowUs < jobEndsUs_) {
      // While a job runs, a busy command gets one busy text after 20 ms instead of its scripted
      // replies, and the running job is kept.
      replies = {{20, ReplyKind::kText, kResultText, 0, BusyText(runningJob_)}};
    } else {
      runningJob_ = action.job;
      runningMotorTest_ = action.motorTest;
      jobEndsUs_ = nowUs + int64_t{action.busyMs} * kMsUs;
    }
  }
  for (const ScriptedReply& reply : replies) {
    const PendingReply pending{nowUs + int64_t{reply.delayMs} * kMsUs, code, reply};
    // upper_bound puts a reply after any with the same due time, so equal times go out in the
    // order they were queued.
    const auto at =
        std::upper_bound(replies_.begin(), replies_.end(), pending.dueUs,
                         [](int64_t due, const PendingReply& other) { return due < other.dueUs; });
    replies_.insert(at, pending);
  }
}

void GimbalSim::LogFrame(const TMavMessage& frame, int64_t nowUs) {
  if (log_ == nullptr) return;
  // The log time is milliseconds since the simulator started, not since boot.
  const std::string row = CsvRow(frame, static_cast<uint64_t>(nowUs / kMsUs));
  std::fputs(row.c_str(), log_);
  std::fputc('\n', log_);
  // Each row is flushed so the log can be read while the simulator runs.
  std::fflush(log_);
}

void GimbalSim::CutAndFallSilent(int64_t nowUs, int64_t silenceUs, bool reboot) {
  std::vector<uint8_t> frame = WireBytes(BuildMountOrientation(TakeSeq(), Orientation(nowUs)));
  // Only the first half is kept, for example 15 bytes of a 30-byte frame.
  frame.resize(frame.size() / 2);
  cutBytesLeft_ = frame.size();
  queue_.InterruptWith(std::move(frame));
  if (reboot) {
    // A reboot or switch-off drops everything queued after the head and every pending reply.
    queue_.DropAfterHead();
    replies_.clear();
    rebooting_ = true;
  }
  cutting_ = true;
  cutSilenceUs_ = silenceUs;
  // The retry pause is cleared, so the cut piece goes out on the next write.
  retryWriteUs_ = 0;
}
