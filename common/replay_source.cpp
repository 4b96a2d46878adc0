/*
 * Plays a recording through the ByteSource interface. ReadAvailable takes one frame at a time from
 * the ReplayFeed and copies it out in pieces, but only while Wake has opened a byte budget around
 * its readyRead signal. Schedule arms the single-shot timer for the feed's next due frame. A seek
 * sets catchingUp_ and runs the feed at max speed until its position reaches the target.
 * FinishCatchUp then restores the speed and play state kept in userSpeed_ and userPlaying_, which
 * playing(), speed() and positionUs() report meanwhile.
 */
#include "replay_source.h"

#include <algorithm>
#include <cstring>

ReplaySource::ReplaySource(MicrosClock monotonic, QObject* parent)
    : ByteSource(parent), feed_(std::move(monotonic)) {
  // Single-shot, so each wake is armed again by Schedule from the next frame's wait rather than at
  // a fixed rate.
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, &ReplaySource::Wake);
  // Interval 0 runs one slice per event-loop pass, so indexing is spread out beside the playing.
  index_.setInterval(0);
  connect(&index_, &QTimer::timeout, this, &ReplaySource::IndexSlice);
}

bool ReplaySource::Open(const std::string& path) {
  if (!feed_.Open(path)) return false;
  // A newly opened file has an unknown duration again, and its end will be signalled once more.
  indexDone_ = false;
  endNoted_ = false;
  index_.start();
  return true;
}

void ReplaySource::IndexSlice() {
  // IndexSome returns true once the whole recording is indexed; until then the timer keeps firing.
  if (!feed_.IndexSome(kIndexSlice)) return;
  index_.stop();
  indexDone_ = true;
  emit changed();
}

int ReplaySource::ReadAvailable(uint8_t* buffer, int capacity) {
  // A new frame is taken only once the held one is fully copied, so a frame larger than capacity
  // goes out over several calls.
  if (pendingAt_ == pending_.size()) {
    pending_.clear();
    pendingAt_ = 0;
    // Outside a wake the budget is 0, so the pump gets nothing between wakes.
    if (budget_ == 0) return 0;
    // One frame at a time: the frame the pump decodes is the one whose time
    // frameTimeUs() tells.
    const size_t taken = feed_.Take(pending_, 1);
    if (taken == 0) {
      if (catchingUp_) FinishCatchUp();
      NoteEnd();
      return 0;
    }
    // The budget is charged by whole frames and clamped by min so it cannot wrap: a 70 000-byte
    // frame against 65 536 left leaves 0.
    budget_ -= std::min(budget_, pending_.size());
    // Catch-up ends at the first frame whose time reaches the target, and that frame is still
    // handed out.
    if (catchingUp_ && feed_.positionUs() >= targetUs_) FinishCatchUp();
  }
  const size_t n = std::min(pending_.size() - pendingAt_, static_cast<size_t>(capacity));
  std::memcpy(buffer, pending_.data() + pendingAt_, n);
  pendingAt_ += n;
  return static_cast<int>(n);
}

bool ReplaySource::HasBytes() {
  return pendingAt_ < pending_.size() || (catchingUp_ && !feed_.atEnd()) || feed_.WaitUs() == 0;
}

void ReplaySource::SetWakeUps(bool on) {
  wakeUps_ = on;
  if (on) {
    Schedule();
  } else {
    wake_.stop();
  }
}

// The pump has read what this wake gave: the next wake comes when the next
// frame is due, at once (through the event loop) when it is due now.
void ReplaySource::Schedule() {
  if (!wakeUps_) return;
  // Catching up waits 0 ms, so each batch comes through the event loop with painting in between.
  const uint64_t wait = catchingUp_ ? 0 : feed_.WaitUs();
  if (wait == ReplayFeed::kNever) {
    wake_.stop();
    NoteEnd();
    return;
  }
  // Rounds up so a wake never comes before the frame is due: 1 500 us becomes 2 ms; the 60 s cap
  // keeps the value within int.
  const uint64_t ms = (wait + 999) / 1000;
  wake_.start(static_cast<int>(std::min<uint64_t>(ms, 60'000)));
}

void ReplaySource::Wake() {
  // The budget exists only while readyRead is being emitted; zeroing it afterwards stops reads
  // outside a wake.
  budget_ = kBatchBytes;
  emit readyRead();
  budget_ = 0;
}

void ReplaySource::NoteEnd() {
  // endNoted_ makes changed() come once per end; Open and a restarting Seek clear it.
  if (endNoted_ || !ended()) return;
  endNoted_ = true;
  emit changed();
}

void ReplaySource::Play() {
  if (catchingUp_) {
    userPlaying_ = true;
    emit changed();
    return;
  }
  if (feed_.atEnd()) {
    // From the start again, with the display.
    Seek(0);
    userPlaying_ = true;
    emit changed();
    return;
  }
  feed_.Play();
  Schedule();
  emit changed();
}

void ReplaySource::Pause() {
  if (catchingUp_) {
    userPlaying_ = false;
  } else {
    feed_.Pause();
    wake_.stop();
  }
  emit changed();
}

void ReplaySource::SetSpeed(ReplaySpeed speed) {
  if (catchingUp_) {
    userSpeed_ = speed;
  } else {
    feed_.SetSpeed(speed);
    Schedule();
  }
  emit changed();
}

void ReplaySource::Seek(uint64_t timeUs) {
  // Before indexing finishes, the known duration is still short, so the target is clamped only
  // once it is complete.
  if (indexDone_) timeUs = std::min(timeUs, feed_.durationUs());
  const uint64_t current = feed_.positionUs();
  if (!catchingUp_) {
    // Saved only when no catch-up runs, so a second seek keeps the settings from before the first.
    userSpeed_ = feed_.speed();
    userPlaying_ = feed_.playing();
  }
  if (feed_.atEnd() && timeUs >= current) return;
  // Example: at 10 s, a seek to 100 s lies within the 120 s lead-in and plays the frames between
  // at max speed; a seek to 200 s restarts the feed at 80 s and emits restarted().
  const bool nearAhead = !catchingUp_ && timeUs >= current && timeUs - current <= kLeadInUs;
  if (!nearAhead) {
    const uint64_t from = timeUs > kLeadInUs ? timeUs - kLeadInUs : 0;
    // Drops the rest of the held frame so no bytes from before the jump reach the pump.
    pending_.clear();
    pendingAt_ = 0;
    feed_.Seek(from);
    endNoted_ = false;
    emit restarted();
  }
  catchingUp_ = true;
  targetUs_ = timeUs;
  feed_.SetSpeed(ReplaySpeed::kMax);
  feed_.Play();
  Schedule();
  emit changed();
}

void ReplaySource::FinishCatchUp() {
  catchingUp_ = false;
  feed_.SetSpeed(userSpeed_);
  // A paused user gets the feed stopped right at the target frame.
  if (!userPlaying_) feed_.Pause();
  emit changed();
}

bool ReplaySource::playing() const {
  return catchingUp_ ? userPlaying_ : feed_.playing();
}

ReplaySpeed ReplaySource::speed() const {
  return catchingUp_ ? userSpeed_ : feed_.speed();
}

uint64_t ReplaySource::positionUs() const {
  return catchingUp_ ? targetUs_ : feed_.positionUs();
}
