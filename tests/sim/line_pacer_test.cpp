// The simulator's output goes out no faster than the line speed allows, fills
// the line when it always has something to send, and can cut a frame where a
// real sender would stop.
#include "line_pacer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "output_queue.h"

namespace {

class LinePacerAtSpeed : public testing::TestWithParam<int> {};

// A sender that always has bytes and wakes up to 3 ms late, as a loaded
// machine does: the line carries baud/10 bytes per second, never more.
TEST_P(LinePacerAtSpeed, FillsTheLineWithoutExceedingIt) {
  const int baud = GetParam();
  LinePacer pacer(baud);
  std::mt19937 random(7);
  std::uniform_int_distribution<int64_t> lateness(0, 3000);
  const int64_t endUs = 2000000;
  const size_t chunk = std::max(1, baud / 10 / 1000);
  size_t sent = 0;
  for (int64_t now = 0; now < endUs;) {
    const size_t n = pacer.Allowance(now);
    pacer.Sent(n, now);
    sent += n;
    now = pacer.ReadyAt(chunk, now) + lateness(random);
  }
  const double lineBytes = baud / 10.0 * 2.0;
  EXPECT_LE(static_cast<double>(sent), lineBytes + baud / 10.0 * 0.004 + 1);
  EXPECT_GE(static_cast<double>(sent), lineBytes * 0.99);
}

INSTANTIATE_TEST_SUITE_P(Speeds, LinePacerAtSpeed, testing::Values(9600, 115200, 500000));

TEST(LinePacer, IdleTimeIsNotSavedUp) {
  LinePacer pacer(500000);  // 50 bytes per ms
  pacer.Sent(10, 0);
  // A second of silence allows one window of 4 ms, not a second's worth.
  EXPECT_EQ(pacer.Allowance(1000000), 200u);
}

TEST(LinePacer, BytesHandedAheadHoldBackTheNext) {
  LinePacer pacer(500000);
  pacer.Sent(pacer.Allowance(0), 0);
  EXPECT_EQ(pacer.Allowance(0), 0u);
  EXPECT_EQ(pacer.Allowance(1000), 50u);  // 1 ms later: 1 ms of line
  EXPECT_EQ(pacer.ReadyAt(100, 0), 2000);
  EXPECT_EQ(pacer.DrainedAt(0), 4000);
}

TEST(LinePacer, SlowLineStillSendsByteByByte) {
  LinePacer pacer(300);  // 30 bytes per second: one byte is longer than the window
  EXPECT_EQ(pacer.Allowance(0), 1u);
  pacer.Sent(1, 0);
  EXPECT_EQ(pacer.Allowance(20000), 0u);
  EXPECT_EQ(pacer.Allowance(34000), 1u);
}

using Bytes = std::vector<uint8_t>;

Bytes Next(const OutputQueue& queue, size_t max = 100) {
  Bytes out;
  queue.Peek(max, out);
  return out;
}

TEST(OutputQueue, HandsOutBytesAcrossPieces) {
  OutputQueue queue;
  queue.Push({1, 2, 3});
  queue.Push({});
  queue.Push({4, 5});
  EXPECT_EQ(queue.PendingBytes(), 5u);
  EXPECT_EQ(Next(queue, 4), (Bytes{1, 2, 3, 4}));
  queue.Consume(2);
  EXPECT_TRUE(queue.HeadStarted());
  EXPECT_EQ(queue.HeadRemaining(), 1u);
  EXPECT_EQ(Next(queue), (Bytes{3, 4, 5}));
  queue.Consume(3);
  EXPECT_TRUE(queue.Empty());
}

TEST(OutputQueue, InterruptingAStartedPieceDropsItsRest) {
  OutputQueue queue;
  queue.Push({1, 2, 3, 4});
  queue.Push({5, 6});
  queue.Consume(1);
  queue.InterruptWith({9, 9});
  EXPECT_EQ(Next(queue), (Bytes{9, 9, 5, 6}));
  EXPECT_EQ(queue.PendingBytes(), 4u);
  EXPECT_FALSE(queue.HeadStarted());
}

TEST(OutputQueue, InterruptingBeforeAPieceStartsKeepsIt) {
  OutputQueue queue;
  queue.Push({1, 2});
  queue.InterruptWith({9});
  EXPECT_EQ(Next(queue), (Bytes{9, 1, 2}));
  queue.DropAfterHead();
  EXPECT_EQ(Next(queue), (Bytes{9}));
  EXPECT_EQ(queue.PendingBytes(), 1u);
}

TEST(OutputQueue, LostBytesNeverSplitAFrame) {
  OutputQueue queue;
  queue.Push({1, 2, 3});
  queue.Push({4, 5});
  queue.Consume(1);
  queue.DropUnstarted();
  EXPECT_EQ(Next(queue), (Bytes{2, 3}));

  queue.Consume(2);
  queue.Push({6});
  queue.DropUnstarted();
  EXPECT_TRUE(queue.Empty());
}

// The simulator's "sent" figure: frames that went out whole, nothing else.
TEST(OutputQueue, CountsOnlyFramesWrittenToTheirLastByte) {
  OutputQueue queue;
  queue.Push({7, 7});          // noise
  queue.PushFrame({1, 2, 3});  // written whole
  queue.PushFrame({4, 5});     // cut after one byte
  queue.PushFrame({6});        // lost unstarted
  queue.Consume(4);
  EXPECT_EQ(queue.FramesWritten(), 0u) << "one byte of the first frame is still to go";
  queue.Consume(2);
  EXPECT_EQ(queue.FramesWritten(), 1u);
  queue.InterruptWith({9});
  queue.DropUnstarted();
  queue.Consume(1);
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.FramesWritten(), 1u);
}

}  // namespace
