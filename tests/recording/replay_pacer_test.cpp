// Pacing a replay by the recording's own time, against a clock the test moves:
// how long a recording takes at each speed, and that pausing, a change of
// speed and seeking keep the position.
#include "replay_pacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "spool_test_support.h"

namespace {

constexpr uint64_t kSecond = 1'000'000;

// A 3-second recording: a record every 20 ms from 0 to 3 s.
std::vector<uint64_t> ThreeSeconds() {
  std::vector<uint64_t> times;
  for (uint64_t t = 0; t <= 3 * kSecond; t += 20'000) times.push_back(t);
  return times;
}

// Plays records the way a replay's timer does: what is due now, else it
// sleeps as long as the pacer says, and checks that not a microsecond less
// would have done.
class Player {
 public:
  Player(ManualClock& clock, ReplayPacer& pacer, std::vector<uint64_t> times)
      : clock_(clock), pacer_(pacer), times_(std::move(times)) {}

  // Plays records up to (not including) record `until`; the clock time it took.
  uint64_t PlayUntil(size_t until) {
    const uint64_t start = clock_.nowUs;
    while (next_ < until) {
      const uint64_t t = times_[next_];
      if (pacer_.IsDue(t)) {
        // At max the position is the last record played, not the clock's.
        if (pacer_.speed() != ReplaySpeed::kMax) {
          EXPECT_LE(t, pacer_.Position()) << "record " << next_ << " early";
        }
        pacer_.Played(t);
        ++next_;
        continue;
      }
      const uint64_t wait = pacer_.WaitUs(t);
      if (wait == 0 || wait == ReplayPacer::kNever) {
        ADD_FAILURE() << "record " << next_ << " neither due nor waited for";
        break;
      }
      clock_.nowUs += wait - 1;
      EXPECT_FALSE(pacer_.IsDue(t)) << "a microsecond less would do for record " << next_;
      clock_.nowUs += 1;
    }
    return clock_.nowUs - start;
  }
  uint64_t PlayAll() { return PlayUntil(times_.size()); }
  // The record at (or first after) recording time t.
  size_t Index(uint64_t t) const { return t / 20'000; }

 private:
  ManualClock& clock_;
  ReplayPacer& pacer_;
  std::vector<uint64_t> times_;
  size_t next_ = 0;
};

TEST(ReplayPacer, ARecordingTakesItsLengthDividedByTheSpeedAndNoTimeAtMax) {
  struct SpeedCase {
    ReplaySpeed speed;
    uint64_t takesUs;
  };
  const SpeedCase cases[] = {{ReplaySpeed::k1, 3 * kSecond},
                             {ReplaySpeed::k2, 1'500'000},
                             {ReplaySpeed::k5, 600'000},
                             {ReplaySpeed::k10, 300'000},
                             {ReplaySpeed::kMax, 0}};
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.speed));
    ManualClock clock;
    ReplayPacer pacer(clock.Reader());
    pacer.SetSpeed(c.speed);
    pacer.Play();
    Player player(clock, pacer, ThreeSeconds());
    EXPECT_EQ(player.PlayAll(), c.takesUs);
    EXPECT_EQ(pacer.Position(), 3 * kSecond);
  }
}

TEST(ReplayPacer, PausedNothingIsDueAndThePositionStays) {
  ManualClock clock;
  ReplayPacer pacer(clock.Reader());
  Player player(clock, pacer, ThreeSeconds());
  EXPECT_FALSE(pacer.IsDue(0)) << "a new pacer waits for Play";
  pacer.Play();
  EXPECT_EQ(player.PlayUntil(player.Index(kSecond) + 1), kSecond);

  pacer.Pause();
  clock.nowUs += 10 * kSecond;
  EXPECT_EQ(pacer.Position(), kSecond);
  EXPECT_FALSE(pacer.IsDue(kSecond + 20'000));
  EXPECT_EQ(pacer.WaitUs(kSecond + 20'000), ReplayPacer::kNever);
  // A speed chosen while paused applies from Play on.
  pacer.SetSpeed(ReplaySpeed::k2);
  EXPECT_EQ(pacer.Position(), kSecond);

  pacer.Play();
  EXPECT_EQ(player.PlayAll(), kSecond) << "the two seconds left at 2x";
}

TEST(ReplayPacer, ChangingSpeedMidWayKeepsThePosition) {
  ManualClock clock;
  ReplayPacer pacer(clock.Reader());
  Player player(clock, pacer, ThreeSeconds());
  pacer.Play();
  uint64_t took = player.PlayUntil(player.Index(kSecond) + 1);
  clock.nowUs += 10'000;  // half-way to the next record
  const uint64_t before = pacer.Position();
  pacer.SetSpeed(ReplaySpeed::k2);
  EXPECT_EQ(pacer.Position(), before);
  took += 10'000;
  // Max plays the second second at once; back at 1x it goes on from there.
  took += player.PlayUntil(player.Index(1'500'000) + 1);
  pacer.SetSpeed(ReplaySpeed::kMax);
  took += player.PlayUntil(player.Index(2 * kSecond) + 1);
  EXPECT_EQ(pacer.Position(), 2 * kSecond) << "at max: the last record played";
  pacer.SetSpeed(ReplaySpeed::k1);
  EXPECT_EQ(pacer.Position(), 2 * kSecond);
  took += player.PlayAll();
  // To 1.01 s at 1x, on to 1.5 s at 2x, to 2 s at max, the last second at 1x.
  EXPECT_EQ(took, 1'010'000 + 490'000 / 2 + 0 + kSecond);
}

TEST(ReplayPacer, SeekMovesThePositionAndKeepsPlayingOrPaused) {
  ManualClock clock;
  ReplayPacer pacer(clock.Reader());
  pacer.SeekTo(2 * kSecond);
  EXPECT_EQ(pacer.Position(), 2 * kSecond);
  EXPECT_FALSE(pacer.playing());
  pacer.Play();
  EXPECT_TRUE(pacer.IsDue(2 * kSecond));
  EXPECT_EQ(pacer.WaitUs(2'500'000), 500'000u);
  clock.nowUs += 250'000;
  pacer.SeekTo(500'000);  // backwards while playing
  EXPECT_TRUE(pacer.playing());
  EXPECT_EQ(pacer.Position(), 500'000u);
  EXPECT_FALSE(pacer.IsDue(2 * kSecond));
  EXPECT_EQ(pacer.WaitUs(kSecond), 500'000u);
}

TEST(ReplayPacer, PositionStopsAtTheEndOfTheRecording) {
  ManualClock clock;
  ReplayPacer pacer(clock.Reader());
  pacer.SetEnd(3 * kSecond);
  pacer.Play();
  clock.nowUs += 10 * kSecond;
  EXPECT_EQ(pacer.Position(), 3 * kSecond);
  EXPECT_TRUE(pacer.IsDue(3 * kSecond));
  pacer.SeekTo(5 * kSecond);
  EXPECT_EQ(pacer.Position(), 3 * kSecond);
}

TEST(ReplaySpeed, ParsesTheCommandLineWordsOnly) {
  struct Word {
    const char* text;
    bool ok;
    ReplaySpeed speed;
  };
  const Word words[] = {{"1", true, ReplaySpeed::k1},     {"2", true, ReplaySpeed::k2},
                        {"5", true, ReplaySpeed::k5},     {"10", true, ReplaySpeed::k10},
                        {"max", true, ReplaySpeed::kMax}, {"3", false, ReplaySpeed::k1},
                        {"1x", false, ReplaySpeed::k1},   {"", false, ReplaySpeed::k1},
                        {"0", false, ReplaySpeed::k1},    {"maximum", false, ReplaySpeed::k1}};
  for (const Word& w : words) {
    SCOPED_TRACE(w.text);
    ReplaySpeed speed = ReplaySpeed::k1;
    EXPECT_EQ(ParseReplaySpeed(w.text, speed), w.ok);
    EXPECT_EQ(speed, w.speed);
  }
}

}  // namespace
