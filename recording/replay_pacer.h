// When the records of a replay are due: the recording's own time, run at a
// chosen speed from the moment playing started, against a monotonic clock
// (injectable for tests). Pausing, seeking and a change of speed keep the
// position; at max speed every record is due at once and the position is the
// last record played.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "recording_clock.h"

// The factor by which recording time runs; kMax: as fast as records come.
enum class ReplaySpeed { k1 = 1, k2 = 2, k5 = 5, k10 = 10, kMax = 0 };

// "1", "2", "5", "10" or "max" (as --replay-speed takes it).
bool ParseReplaySpeed(std::string_view text, ReplaySpeed& speed);

class ReplayPacer {
 public:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  // Starts paused at recording time 0, at 1x.
  explicit ReplayPacer(MicrosClock monotonic = MonotonicUs);

  void Play();
  void Pause();
  void SetSpeed(ReplaySpeed speed);
  // Playing or paused as before.
  void SeekTo(uint64_t timeUs);
  // The recording time where Position() stops (the last record's), so that
  // it never shows more time than the recording has.
  void SetEnd(uint64_t timeUs);

  bool playing() const { return playing_; }
  ReplaySpeed speed() const { return speed_; }

  // The recording time reached now: records at or before it are due.
  uint64_t Position() const;
  bool IsDue(uint64_t recordTimeUs) const { return playing_ && WaitUs(recordTimeUs) == 0; }
  // Microseconds of the clock until a record at recordTimeUs is due: 0 when
  // it is due now; kNever while paused.
  uint64_t WaitUs(uint64_t recordTimeUs) const;
  // A record was played: at max speed the position follows the records.
  void Played(uint64_t recordTimeUs);

 private:
  // The recording time reached now, not held at the end.
  uint64_t Reached() const;
  // Moves the anchor to now, keeping the position.
  void Reanchor();

  MicrosClock clock_;
  bool playing_ = false;
  ReplaySpeed speed_ = ReplaySpeed::k1;
  uint64_t anchorTimeUs_ = 0;  // recording time at anchorClockUs_
  uint64_t anchorClockUs_ = 0;
  uint64_t endUs_ = kNever;
};
