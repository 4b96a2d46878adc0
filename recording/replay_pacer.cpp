/*
 * Turns clock time into recording time from an anchor: the recording time at one clock reading,
 * plus the clock time elapsed since then multiplied by the speed. Play, Pause, SetSpeed and SeekTo
 * each move the anchor, so the position carries over. At max speed the anchor itself is the
 * position, and Played moves it forward.
 */
#include "replay_pacer.h"

#include <algorithm>
#include <utility>

bool ParseReplaySpeed(std::string_view text, ReplaySpeed& speed) {
  static constexpr std::pair<std::string_view, ReplaySpeed> kNames[] = {{"1", ReplaySpeed::k1},
                                                                        {"2", ReplaySpeed::k2},
                                                                        {"5", ReplaySpeed::k5},
                                                                        {"10", ReplaySpeed::k10},
                                                                        {"max", ReplaySpeed::kMax}};
  for (const auto& [name, value] : kNames) {
    if (text == name) {
      speed = value;
      return true;
    }
  }
  return false;
}

ReplayPacer::ReplayPacer(MicrosClock monotonic) : clock_(std::move(monotonic)) {
  anchorClockUs_ = clock_();
}

uint64_t ReplayPacer::Reached() const {
  if (!playing_ || speed_ == ReplaySpeed::kMax) return anchorTimeUs_;
  const uint64_t now = clock_();
  const uint64_t elapsed = now > anchorClockUs_ ? now - anchorClockUs_ : 0;
  // At 2x, 300 µs of clock after an anchor at 1,000 µs gives 1,600 µs.
  return anchorTimeUs_ + elapsed * static_cast<uint64_t>(speed_);
}

uint64_t ReplayPacer::Position() const {
  return std::min(Reached(), endUs_);
}

void ReplayPacer::Reanchor() {
  // Reached is read before anchorClockUs_ moves, while it still measures elapsed time from the old
  // anchor.
  anchorTimeUs_ = Reached();
  anchorClockUs_ = clock_();
}

void ReplayPacer::Play() {
  if (playing_) return;
  anchorClockUs_ = clock_();
  playing_ = true;
}

void ReplayPacer::Pause() {
  if (!playing_) return;
  Reanchor();
  playing_ = false;
}

void ReplayPacer::SetSpeed(ReplaySpeed speed) {
  Reanchor();
  speed_ = speed;
}

void ReplayPacer::SeekTo(uint64_t timeUs) {
  anchorTimeUs_ = timeUs;
  anchorClockUs_ = clock_();
}

void ReplayPacer::SetEnd(uint64_t timeUs) {
  endUs_ = timeUs;
}

uint64_t ReplayPacer::WaitUs(uint64_t recordTimeUs) const {
  if (!playing_) return kNever;
  if (speed_ == ReplaySpeed::kMax) return 0;
  const uint64_t position = Reached();
  if (recordTimeUs <= position) return 0;
  const auto factor = static_cast<uint64_t>(speed_);
  // Rounded up so the record is due when the caller wakes: 7 µs ahead at 5x gives 2 µs, not 1.
  return (recordTimeUs - position + factor - 1) / factor;
}

void ReplayPacer::Played(uint64_t recordTimeUs) {
  if (speed_ == ReplaySpeed::kMax) anchorTimeUs_ = std::max(anchorTimeUs_, recordTimeUs);
}
