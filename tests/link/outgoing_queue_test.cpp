// The outgoing queue against a driver that takes only so many bytes a pass:
// order, sequence numbers and checksums on the wire, and what a full queue
// keeps.
#include "outgoing_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame_decoder.h"
#include "frame_encoder.h"
#include "mav_messages.h"

namespace {

// A driver with room for `room` more bytes; -1 makes every write fail.
struct FakeDriver {
  int room = 1 << 20;
  std::vector<uint8_t> wire;
  int operator()(const uint8_t* data, int count) {
    if (room < 0) return -1;
    const int taken = std::min(room, count);
    wire.insert(wire.end(), data, data + taken);
    room -= taken;
    return taken;
  }
};

// As the builders hand a frame over: header and payload, no checksum.
TMavMessage Built(const MavMessageType& message, uint8_t seq, uint8_t marker) {
  TMavMessage msg;
  StartFrame(msg, message, seq);
  msg.Bytes[kMavHeaderLen] = marker;
  return msg;
}

// An id the catalogue does not know: the queue has no CRC_EXTRA to seal it with.
TMavMessage Unlisted(uint8_t seq) {
  TMavMessage msg;
  StartFrame(msg, MavMessageType{0x77, 3, 77}, seq);
  msg.Bytes[kMavHeaderLen] = 9;
  return msg;
}

struct WireFrame {
  uint8_t seq;
  uint32_t msgId;
  uint8_t marker;
};

// The wire split by the decoder; a frame with a wrong checksum is missing.
std::vector<WireFrame> Decode(const std::vector<uint8_t>& wire) {
  std::vector<WireFrame> out;
  size_t pos = 0;
  while (pos + kMavHeaderLen + 2 <= wire.size()) {
    TMavMessage msg;
    const int len = wire[pos + 1];
    const size_t size = static_cast<size_t>(len) + kMavHeaderLen + 2;
    if (pos + size > wire.size()) break;
    std::copy(wire.begin() + pos, wire.begin() + pos + size, msg.Bytes.begin());
    msg.Len = static_cast<uint16_t>(len);
    const uint32_t id = wire[pos + 7] | (wire[pos + 8] << 8) | (wire[pos + 9] << 16);
    if (CrcCheck(msg, kMavHeaderLen, 1, true, GetCrcExtra(static_cast<int32_t>(id)))) {
      out.push_back({wire[pos + kMavSeqPos], id, wire[pos + kMavHeaderLen]});
    }
    pos += size;
  }
  return out;
}

TEST(OutgoingQueue, FramesWaitingForTheDriverGoOutInOrderWithConsecutiveSequenceNumbers) {
  OutgoingQueue queue(4096);
  FakeDriver driver;
  driver.room = 0;
  uint8_t seq = 254;
  // Every frame was built with the sequence number of its time, 254; one of
  // them was even sealed with it already.
  queue.Push(Built(kMavHeartbeat, 254, 1));
  TMavMessage sealedEarly = Built(kMavGimbalService, 254, 2);
  ASSERT_TRUE(SealFrame(sealedEarly, 254));
  queue.Push(sealedEarly);
  queue.Push(Built(kMavGimbalControl, 254, 3));
  EXPECT_EQ(queue.Drain(driver, seq).framesHanded, 0);
  EXPECT_EQ(seq, 254);

  // The driver takes part of the second frame: it counts as handed, and its
  // rest goes out before the next frame.
  driver.room = FrameSize(Built(kMavHeartbeat, 0, 0)) + 5;
  DrainResult first = queue.Drain(driver, seq);
  EXPECT_EQ(first.framesHanded, 2);
  EXPECT_TRUE(first.progressed);
  EXPECT_EQ(queue.Frames(), 2u);
  driver.room = 1 << 20;
  EXPECT_EQ(queue.Drain(driver, seq).framesHanded, 1);
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.WaitingBytes(), 0u);
  EXPECT_EQ(seq, 1);

  const std::vector<WireFrame> frames = Decode(driver.wire);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].seq, 254);
  EXPECT_EQ(frames[1].seq, 255);
  EXPECT_EQ(frames[1].msgId, kMavGimbalService.id);
  EXPECT_EQ(frames[2].seq, 0);
  EXPECT_EQ(frames[2].marker, 3);
}

TEST(OutgoingQueue, AFullQueueKeepsTheLatestControlFrameAndDropsOthers) {
  const size_t control = static_cast<size_t>(FrameSize(Built(kMavGimbalControl, 0, 0)));
  OutgoingQueue queue(3 * control);
  FakeDriver driver;
  driver.room = 0;
  uint8_t seq = 0;
  EXPECT_EQ(queue.Push(Built(kMavGimbalControl, 0, 1)), OutgoingQueue::PushResult::Queued);
  EXPECT_EQ(queue.Push(Built(kMavGimbalControl, 0, 2)), OutgoingQueue::PushResult::Queued);
  EXPECT_EQ(queue.Push(Built(kMavGimbalControl, 0, 3)), OutgoingQueue::PushResult::Queued);
  // The driver starts on the first one: that one can no longer be replaced.
  driver.room = 4;
  queue.Drain(driver, seq);
  EXPECT_EQ(queue.Push(Built(kMavGimbalControl, 0, 4)), OutgoingQueue::PushResult::Replaced);
  EXPECT_EQ(queue.Push(Built(kMavHeartbeat, 0, 5)), OutgoingQueue::PushResult::Dropped);
  EXPECT_EQ(queue.Push(Built(kMavGimbalControl, 0, 6)), OutgoingQueue::PushResult::Replaced);
  EXPECT_EQ(queue.Dropped(), 1u);
  EXPECT_EQ(queue.Frames(), 3u);

  driver.room = 1 << 20;
  queue.Drain(driver, seq);
  const std::vector<WireFrame> frames = Decode(driver.wire);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].marker, 1);
  EXPECT_EQ(frames[1].marker, 2);
  EXPECT_EQ(frames[2].marker, 6);
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].seq, i);
}

TEST(OutgoingQueue, RefusesWhatItCannotSeal) {
  OutgoingQueue queue(4096);
  TMavMessage noHeader;  // a builder that wrote nothing
  noHeader.MsgId = kMavHeartbeat.id;
  EXPECT_EQ(queue.Push(noHeader), OutgoingQueue::PushResult::Dropped);
  EXPECT_EQ(queue.Push(Unlisted(0)), OutgoingQueue::PushResult::Dropped);
  EXPECT_EQ(queue.Dropped(), 2u);
  EXPECT_TRUE(queue.Empty());
}

TEST(OutgoingQueue, AFailingDriverLeavesTheFrameWaitingAndTheSequenceUnstepped) {
  OutgoingQueue queue(4096);
  FakeDriver driver;
  driver.room = -1;
  uint8_t seq = 7;
  queue.Push(Built(kMavHeartbeat, 7, 1));
  const DrainResult result = queue.Drain(driver, seq);
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(result.framesHanded, 0);
  EXPECT_EQ(seq, 7);
  EXPECT_EQ(queue.Frames(), 1u);
}

TEST(OutgoingQueue, CapacityIsAboutASecondOfTheLine) {
  EXPECT_EQ(OutgoingQueue::CapacityForBaud(500000), 50000u);
  EXPECT_EQ(OutgoingQueue::CapacityForBaud(115200), 11520u);
  // A slow line still holds a few of the longest frames.
  EXPECT_GE(OutgoingQueue::CapacityForBaud(1200), 4u * (kMavHeaderLen + 2 + 255));
}

}  // namespace
