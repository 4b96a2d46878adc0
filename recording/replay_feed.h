// A recording played back as a stream of frame bytes: the reader gives the
// records, the pacer says which are due, the index serves seeks. A byte source
// for replay calls Take on a timer and hands the bytes to the decoder as if
// they had come from the port; nothing here waits or knows of a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recording_index.h"
#include "recording_reader.h"
#include "replay_pacer.h"

class ReplayFeed {
 public:
  static constexpr uint64_t kNever = ReplayPacer::kNever;

  // monotonic: the pacer's clock (injectable for tests). Starts paused.
  explicit ReplayFeed(MicrosClock monotonic = MonotonicUs);

  // Opens the recording for playing and for indexing. False: reader() says why.
  bool Open(const std::string& path);

  // One slice of the index pass (run it from an idle timer until it says
  // true); the end of the recording is known when it is complete.
  bool IndexSome(uint64_t records);

  // Appends the frames due now to out, whole, as long as out stays within
  // maxBytes (one frame at least); returns how many were taken.
  size_t Take(std::vector<uint8_t>& out, size_t maxBytes);
  // Microseconds until the next frame is due: 0 now, kNever while paused,
  // at the end, or after a read error.
  uint64_t WaitUs() const;

  // Play at the end starts over from the beginning.
  void Play();
  void Pause();
  void SetSpeed(ReplaySpeed speed) { pacer_.SetSpeed(speed); }
  // The next frame is the first at or after timeUs; playing or paused as
  // before. Where the index does not reach yet, it is built up to timeUs
  // first. False when reading failed (reader()).
  bool Seek(uint64_t timeUs);

  bool playing() const { return pacer_.playing(); }
  ReplaySpeed speed() const { return pacer_.speed(); }
  uint64_t positionUs() const { return pacer_.Position(); }
  // Known once the index is complete; until then the time indexed so far.
  uint64_t durationUs() const { return indexer_.index().durationUs; }
  bool indexComplete() const { return indexer_.done(); }
  // Every record was played; reader() says whether the end was clean.
  bool atEnd() const { return atEnd_; }

  const RecordingReader& reader() const { return reader_; }
  const RecordingIndex& index() const { return indexer_.index(); }

 private:
  bool LoadNext();

  RecordingReader reader_;
  RecordingIndexer indexer_;
  ReplayPacer pacer_;
  // The next record: its bytes stay the reader's until its next call, which
  // only LoadNext makes once the record is played (Open and Seek drop it).
  RecordingRecord next_;
  bool haveNext_ = false;
  bool atEnd_ = false;
};
