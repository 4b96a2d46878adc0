// A recording played back as a byte source: the frame pump reads the frames
// that are due, as it would read the port. A single-shot timer wakes the pump
// when the next frame is due; at max speed each wake hands out one batch and
// the next wake waits for the event loop, so painting and input go on. The
// seek index is built in slices from a zero timer beside the playing.
#pragma once

#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "byte_source.h"
#include "replay_feed.h"

class ReplaySource final : public ByteSource {
  Q_OBJECT

 public:
  // The bytes one wake hands out at most.
  static constexpr size_t kBatchBytes = 64 * 1024;
  // Records the index takes per slice.
  static constexpr uint64_t kIndexSlice = 20'000;
  // A seek further than this, or backwards, starts the display over and
  // plays this much recording time before the target at once, so the charts
  // and values show what led there without replaying a whole long recording.
  static constexpr uint64_t kLeadInUs = 120'000'000;

  // monotonic: the pacing clock (injectable for tests). Starts paused.
  explicit ReplaySource(MicrosClock monotonic = MonotonicUs, QObject* parent = nullptr);

  // False: reader() says why.
  bool Open(const std::string& path);

  int ReadAvailable(uint8_t* buffer, int capacity) override;
  bool HasBytes() override;
  void SetWakeUps(bool on) override;
  bool HandsOutBatches() const override { return true; }
  int errorCode() const override { return static_cast<int>(feed_.reader().error()); }
  std::string errorText() const override { return feed_.reader().ErrorText(); }

  void Play();
  void Pause();
  void SetSpeed(ReplaySpeed speed);
  // Moves to the first frame at or after timeUs (clamped to the recording).
  // Forwards within the lead-in the frames between are played at once;
  // otherwise restarted() comes first and the lead-in before the target is
  // played at once. Playing or paused as before.
  void Seek(uint64_t timeUs);

  // As the user set them (also while a seek catches up).
  bool playing() const;
  ReplaySpeed speed() const;
  // Where the replay stands for the user: the seek target while catching up.
  uint64_t positionUs() const;
  // The recording time of the frame handed out last (for a chart's time axis).
  uint64_t frameTimeUs() const { return feed_.positionUs(); }
  // The time indexed so far; the whole recording's once durationKnown().
  uint64_t durationUs() const { return feed_.durationUs(); }
  bool durationKnown() const { return indexDone_; }
  // Every record was played, or reading stopped at an error (reader().error()).
  bool ended() const { return feed_.atEnd() && !catchingUp_; }
  // A seek is still playing the frames that lead to its target.
  bool seeking() const { return catchingUp_; }
  const RecordingReader& reader() const { return feed_.reader(); }

 signals:
  // The display starts over: the frames that follow lead to a seek's target.
  void restarted();
  // Playing, speed, the known duration or the end changed.
  void changed();

 private:
  void Wake();
  void Schedule();
  void IndexSlice();
  void FinishCatchUp();
  void NoteEnd();

  ReplayFeed feed_;
  QTimer wake_;
  QTimer index_;
  std::vector<uint8_t> pending_;  // one frame being handed out
  size_t pendingAt_ = 0;
  size_t budget_ = 0;  // bytes this wake may still hand out
  bool wakeUps_ = false;
  bool indexDone_ = false;
  bool endNoted_ = false;
  // A seek plays the frames up to its target at once, then the user's pace
  // and play state return.
  bool catchingUp_ = false;
  uint64_t targetUs_ = 0;
  ReplaySpeed userSpeed_ = ReplaySpeed::k1;
  bool userPlaying_ = false;
};
