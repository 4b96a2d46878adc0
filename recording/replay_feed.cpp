/*
 * Plays a recording back: LoadNext keeps one record read ahead, Take hands it out once the pacer
 * says it is due, and WaitUs tells the caller how long to sleep until the next one. The indexer
 * runs in slices beside playback; once it is done, the pacer learns where the recording ends, and
 * Seek builds the index up to the target before moving the reader.
 */
#include "replay_feed.h"

#include <utility>

ReplayFeed::ReplayFeed(MicrosClock monotonic) : pacer_(std::move(monotonic)) {}

bool ReplayFeed::Open(const std::string& path) {
  haveNext_ = false;
  atEnd_ = false;
  pacer_.Pause();
  pacer_.SeekTo(0);
  pacer_.SetEnd(ReplayPacer::kNever);
  // The reader and the indexer open the file separately, so indexing never moves the playing
  // position; the indexer is not opened when the reader fails.
  return reader_.Open(path) && indexer_.Open(path);
}

bool ReplayFeed::IndexSome(uint64_t records) {
  const bool done = indexer_.Advance(records);
  if (done) pacer_.SetEnd(indexer_.index().durationUs);
  return done;
}

bool ReplayFeed::LoadNext() {
  if (haveNext_) return true;
  if (!reader_.Next(next_)) {
    // The end, or a read error: either way the replay stops here.
    atEnd_ = true;
    pacer_.Pause();
    return false;
  }
  haveNext_ = true;
  return true;
}

size_t ReplayFeed::Take(std::vector<uint8_t>& out, size_t maxBytes) {
  const size_t before = out.size();
  size_t taken = 0;
  while (LoadNext() && pacer_.IsDue(next_.at.timeUs)) {
    // The first due frame is always taken even when it alone exceeds maxBytes, so a large frame
    // cannot stall the replay.
    if (taken > 0 && out.size() + next_.size > before + maxBytes) break;
    out.insert(out.end(), next_.frame, next_.frame + next_.size);
    pacer_.Played(next_.at.timeUs);
    haveNext_ = false;
    ++taken;
  }
  return taken;
}

uint64_t ReplayFeed::WaitUs() const {
  if (atEnd_) return kNever;
  // No record loaded yet: Take will find out at once.
  return haveNext_ ? pacer_.WaitUs(next_.at.timeUs) : (pacer_.playing() ? 0 : kNever);
}

void ReplayFeed::Play() {
  if (atEnd_) Seek(0);
  pacer_.Play();
}

void ReplayFeed::Pause() {
  pacer_.Pause();
}

bool ReplayFeed::Seek(uint64_t timeUs) {
  while (!indexer_.done() && indexer_.index().durationUs < timeUs) IndexSome(50'000);
  haveNext_ = false;
  atEnd_ = false;
  pacer_.SeekTo(timeUs);
  return SeekReader(reader_, indexer_.index(), timeUs);
}
