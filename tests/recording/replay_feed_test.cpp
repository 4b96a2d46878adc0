// A recording played as a byte stream, driven the way a replay's timer drives
// it against a clock the test moves: every frame once, in order, in its own
// time; seeks and the end of the recording.
#include "replay_feed.h"

#include <gtest/gtest.h>

#include "replay_test_support.h"
#include "scratch_dir.h"

namespace {

constexpr uint64_t kStartStamp = 1'765'000'000'123'456;
constexpr uint64_t kSecond = 1'000'000;

class Feed : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    records_ = Connection(151, kStartStamp, 20'000);  // 0 to 3 s
    Put(path_, TlogBytes(records_));
    ASSERT_TRUE(feed_.Open(path_)) << feed_.reader().ErrorText();
  }

  // The frames' bytes from the first record at or after timeUs on.
  Bytes FramesFrom(uint64_t timeUs) const {
    Bytes bytes;
    for (const Recorded& r : records_) {
      if (r.stampUs - kStartStamp >= timeUs)
        bytes.insert(bytes.end(), r.frame.begin(), r.frame.end());
    }
    return bytes;
  }

  // Takes what is due, then sleeps as long as the feed says, until the end
  // or until the clock has run `forUs`. The clock time it took.
  uint64_t Run(Bytes& out, size_t maxBytes = 4096, uint64_t forUs = 3600 * kSecond) {
    const uint64_t start = clock_.nowUs;
    for (;;) {
      const size_t had = out.size();
      if (feed_.Take(out, maxBytes) > 1) {
        EXPECT_LE(out.size() - had, maxBytes);
      }
      const uint64_t wait = feed_.WaitUs();
      if (wait == ReplayFeed::kNever || clock_.nowUs - start == forUs) break;
      clock_.nowUs += std::min(wait, forUs - (clock_.nowUs - start));
    }
    return clock_.nowUs - start;
  }

  ScratchDir scratch_{"k75-feed"};
  std::string path_ = scratch_.File("three-seconds.tlog");
  std::vector<Recorded> records_;
  ManualClock clock_;
  ReplayFeed feed_{clock_.Reader()};
};

TEST_F(Feed, PlaysEveryFrameOnceInOrderInItsOwnTimeOrAtOnceAtMax) {
  struct SpeedCase {
    ReplaySpeed speed;
    size_t maxBytes;
    uint64_t takesUs;
  };
  const SpeedCase cases[] = {{ReplaySpeed::k1, 4096, 3 * kSecond},
                             {ReplaySpeed::k10, 4096, 300'000},
                             {ReplaySpeed::kMax, 4096, 0},
                             {ReplaySpeed::kMax, 100, 0}};
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.speed));
    while (!feed_.IndexSome(40)) {
    }
    ASSERT_TRUE(feed_.Seek(0));
    feed_.SetSpeed(c.speed);
    feed_.Play();
    Bytes out;
    EXPECT_EQ(Run(out, c.maxBytes), c.takesUs);
    EXPECT_EQ(out, FramesFrom(0));
    EXPECT_TRUE(feed_.atEnd());
    EXPECT_FALSE(feed_.playing());
    EXPECT_EQ(feed_.positionUs(), 3 * kSecond);
  }
}

TEST_F(Feed, SeekBackwardsWhilePlayingGoesOnFromThere) {
  feed_.Play();
  Bytes before;
  EXPECT_EQ(Run(before, 4096, 2 * kSecond), 2 * kSecond);
  EXPECT_EQ(before.size(), FramesFrom(0).size() - FramesFrom(2 * kSecond + 1).size());

  ASSERT_TRUE(feed_.Seek(500'000));
  EXPECT_TRUE(feed_.playing());
  EXPECT_EQ(feed_.positionUs(), 500'000u);
  Bytes after;
  EXPECT_EQ(Run(after), 2'500'000u);
  EXPECT_EQ(after, FramesFrom(500'000));
}

TEST_F(Feed, SeekBeforeTheIndexReachesTheTargetBuildsItThatFar) {
  ASSERT_TRUE(feed_.Seek(2'010'000));
  EXPECT_GE(feed_.durationUs(), 2'010'000u);
  feed_.SetSpeed(ReplaySpeed::kMax);
  feed_.Play();
  Bytes out;
  Run(out);
  EXPECT_EQ(out, FramesFrom(2'010'000));
}

TEST_F(Feed, PausedNothingComesAndPlayAtTheEndStartsOver) {
  Bytes out;
  EXPECT_EQ(feed_.Take(out, 4096), 0u) << "a new feed waits for Play";
  EXPECT_EQ(feed_.WaitUs(), ReplayFeed::kNever);
  feed_.SetSpeed(ReplaySpeed::kMax);
  feed_.Play();
  Run(out);
  ASSERT_TRUE(feed_.atEnd());
  EXPECT_EQ(feed_.Take(out, 4096), 0u);

  feed_.Play();
  Bytes again;
  Run(again);
  EXPECT_EQ(again, FramesFrom(0));
}

}  // namespace
