// One table of byte streams, read by the incremental decoder (in several
// chunkings) and by the blocking reader on a pseudo-terminal: both must find
// the same frames, since they share the validation.
#include "frame_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "frame_bytes.h"
#include "frame_encoder.h"
#include "pty_pair.h"
#include "serial_port.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fields of one frame for Frame(). The defaults give sequence 0, sysid 1, compid 154 and no
// incompatibility flags, so most cases name only the id, the payload and the CRC_EXTRA.
struct FrameFields {
  uint32_t msgId;
  Bytes payload;
  uint8_t crcExtra;
  uint8_t seq = 0;
  uint8_t sysId = 1;
  uint8_t compId = 154;
  uint8_t incompatFlags = 0;
};

// Builds the frame with the catalogue form of StartFrame, then FinishFrame and WireBytes, so the
// stream holds exactly the bytes the encoder would send. The payload length comes from the vector.
Bytes Frame(const FrameFields& fields) {
  // Any id with any CRC_EXTRA, listed or not: the sender may disagree with us.
  const MavMessageType message{fields.msgId, static_cast<uint8_t>(fields.payload.size()),
                               fields.crcExtra};
  TMavMessage msg;
  StartFrame(msg, message, fields.seq, fields.compId, fields.sysId);
  // The flags go into Bytes[2] after StartFrame and before FinishFrame. The checksum covers bytes
  // 1 to the last payload byte, so setting them later would leave a frame that no longer checks.
  msg.Bytes[2] = fields.incompatFlags;
  // The payload starts at kMavHeaderLen, which is index 10, right behind the header.
  std::copy(fields.payload.begin(), fields.payload.end(), msg.Bytes.begin() + kMavHeaderLen);
  FinishFrame(msg, message.crcExtra);
  return WireBytes(msg);
}

// MOUNT_ORIENTATION (265): boot time, then roll, pitch, yaw as floats.
Bytes MountOrientation(uint8_t seq, uint8_t lastFloatByte = 0x41) {
  // A 16-byte payload with CRC_EXTRA 26 gives a frame of 16 + 12 = 28 bytes. lastFloatByte changes
  // only the final payload byte, so two frames can differ in one value.
  return Frame({265,
                {0x10, 0x27, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, lastFloatByte},
                26,
                seq});
}

// A gimbal's heartbeat, sysid 1, compid 154.
Bytes Heartbeat(uint8_t seq) {
  // A nine-byte payload with CRC_EXTRA 50 gives a 21-byte frame, the size the DropPartial test
  // compares against.
  return Frame({0, {0, 0, 0, 0, 26, 8, 0, 0, 3}, 50, seq});
}

// fcdemo's heartbeat with sequence number 0; its last six bytes hold no 0xFD.
const Bytes kFcdemoHeartbeat = {0xFD, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x04, 0x03, 0x0D, 0x0C, 0x1D, 0x03, 0x03, 0x4E, 0x84};

// Takes the frame by value and flips bit 0x20 of one byte. At index 15 of MountOrientation this is
// payload byte 5, so the length byte and the frame's boundaries stay intact and only the checksum
// fails.
Bytes Damaged(Bytes frame, size_t at) {
  frame[at] ^= 0x20;
  return frame;
}

// One frame as a reader must report it, in stream order.
struct ExpectedFrame {
  Bytes wire;  // Bytes[0 .. N + 11] of the frame as read
  bool valid;
  int zeroFloatAt = -1;  // position where ReadFloat must give 0.0
};

struct StreamCase {
  std::string name;
  Bytes stream;
  std::vector<ExpectedFrame> frames;
};

// Lets gtest print the case name for a failing parameter instead of its bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<StreamCase> StreamCases() {
  // Bytes 0..254, so that every payload position holds a different value.
  const Bytes payload255 = [] {
    Bytes p(255);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i);
    return p;
  }();
  const Bytes fullMount = MountOrientation(1, 0x41);
  const Bytes mount16 =
      Frame({265, {0x20, 0x4E, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40}, 26, 2});
  // Id 3 is not in the CRC_EXTRA table, and GetCrcExtra gives 0 for it. The expectations below
  // hold that a frame finished with extra 0 checks and one finished with 17 does not.
  const Bytes unlistedExtra0 = Frame({3, {1, 2, 3, 4}, 0});
  const Bytes unlistedExtra17 = Frame({3, {1, 2, 3, 4}, 17});
  // The same heartbeat with seq 9 and incompatibility flag 0x01. The 13 bytes of signature follow
  // it in the stream, and none of them is 0xFD, so the hunt for the next start byte drops them.
  const Bytes signedHeartbeat = Frame({0, {0, 0, 0, 0, 26, 8, 0, 0, 3}, 50, 9, 1, 154, 0x01});
  const Bytes signature = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // 0xFD followed by length 5, so a reader takes 5 + 12 = 17 bytes. The frame ends 15 bytes into
  // the fcdemo heartbeat, and the heartbeat's last six bytes hold no 0xFD, so the hunt skips them
  // and finds Heartbeat(7).
  const Bytes falseStart = {0xFD, 0x05};
  const Bytes swallowed = Concat({falseStart, kFcdemoHeartbeat});

  return {
      {"garbage_before_a_frame", Concat({{0x00, 0x55}, Heartbeat(0)}), {{Heartbeat(0), true}}},
      {"two_frames_back_to_back",
       Concat({MountOrientation(0), Heartbeat(1)}),
       {{MountOrientation(0), true}, {Heartbeat(1), true}}},
      {"damaged_payload_byte_then_a_good_frame",
       Concat({Damaged(MountOrientation(0), 15), Heartbeat(1)}),
       {{Damaged(MountOrientation(0), 15), false}, {Heartbeat(1), true}}},
      {"unlisted_id_checked_with_extra_0",
       Concat({unlistedExtra0, Heartbeat(1)}),
       {{unlistedExtra0, true}, {Heartbeat(1), true}}},
      {"unlisted_id_sent_with_other_extra",
       Concat({unlistedExtra17, Heartbeat(1)}),
       {{unlistedExtra17, false}, {Heartbeat(1), true}}},
      {"longest_payload",
       Concat({Frame({253, payload255, 83}), Heartbeat(1)}),
       {{Frame({253, payload255, 83}), true}, {Heartbeat(1), true}}},
      {"signature_dropped_by_the_next_hunt",
       Concat({signedHeartbeat, signature, MountOrientation(10)}),
       {{signedHeartbeat, true}, {MountOrientation(10), true}}},
      // The short frame follows a full one: what the record holds behind its
      // payload must not show through the reader.
      {"truncated_payload_reads_zero",
       Concat({fullMount, mount16}),
       {{fullMount, true}, {mount16, true, 26}}},
      {"false_start_swallows_the_next_frame",
       Concat({swallowed, Heartbeat(7)}),
       {{Bytes(swallowed.begin(), swallowed.begin() + 5 + 12), false}, {Heartbeat(7), true}}},
  };
}

// Three ways of feeding FrameDecoder and one of calling ReadFrame. Every stream case runs under
// all four.
enum class Reader { kWholeStream, kByteByByte, kChunksOf7, kReadFrameOnPty };

// Declared ahead so that the PrintTo below can use it.
std::string ReaderName(Reader r);
void PrintTo(Reader r, std::ostream* os) {
  *os << ReaderName(r);
}

std::string ReaderName(Reader r) {
  switch (r) {
    case Reader::kWholeStream:
      return "decoder_whole";
    case Reader::kByteByByte:
      return "decoder_byte_by_byte";
    case Reader::kChunksOf7:
      return "decoder_chunks_of_7";
    case Reader::kReadFrameOnPty:
      return "read_frame_on_pty";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

// Hands the stream to Feed in slices of chunk bytes, and the last slice takes what is left. A
// 23-byte stream with chunk 7 goes in as 7, 7, 7 and 2. For an empty stream the whole-stream chunk
// is 0, but the loop body never runs.
std::vector<TMavMessage> Decode(const Bytes& stream, size_t chunk, FrameDecoder& decoder) {
  std::vector<TMavMessage> frames;
  for (size_t at = 0; at < stream.size(); at += chunk) {
    const size_t n = std::min(chunk, stream.size() - at);
    // Each frame the decoder reports is copied into the result when it is reported.
    decoder.Feed(stream.data() + at, n, [&](const TMavMessage& msg) { frames.push_back(msg); });
  }
  return frames;
}

// gtest builds a fresh fixture for every parameter pair, so decoder_ starts each test with zero
// counts.
class StreamDecoding : public ::testing::TestWithParam<std::tuple<StreamCase, Reader>> {
 protected:
  std::vector<TMavMessage> Read(const StreamCase& c, Reader reader) {
    switch (reader) {
      case Reader::kWholeStream:
        return Decode(c.stream, c.stream.size(), decoder_);
      case Reader::kByteByByte:
        return Decode(c.stream, 1, decoder_);
      case Reader::kChunksOf7:
        return Decode(c.stream, 7, decoder_);
      case Reader::kReadFrameOnPty:
        return ReadOnPty(c);
    }
    return {};
  }

  // Writes the whole stream to the pty first, then calls ReadFrame exactly once for each expected
  // frame, so the number of reads comes from the expectations.
  std::vector<TMavMessage> ReadOnPty(const StreamCase& c) {
    PtyPair line;
    EXPECT_TRUE(line.ok());
    TSerialPort port;
    port.Connect(line.slavePath());
    // 500000 baud, 8 data bits, no parity.
    port.Config(500000, 8, 'N', 0, false, false);
    EXPECT_EQ(port.LastError(), 0) << port.LastErrorDesc();
    EXPECT_TRUE(line.Write(c.stream));
    std::vector<TMavMessage> frames;
    // Because the record is reused, bytes of an earlier frame lie behind a later one.
    // truncated_payload_reads_zero relies on this.
    TMavMessage work;  // one work record for the whole connection
    const bool connected = true;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      ReadFrame(work, port, connected);
      EXPECT_EQ(port.LastError(), 0) << "frame " << i << ": " << port.LastErrorDesc();
      frames.push_back(work);
    }
    return frames;
  }

  FrameDecoder decoder_;
};

TEST_P(StreamDecoding, FindsTheExpectedFrames) {
  const auto& [c, reader] = GetParam();
  const std::vector<TMavMessage> frames = Read(c, reader);

  // ASSERT, so the loop below never indexes past either vector.
  ASSERT_EQ(frames.size(), c.frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const TMavMessage& got = frames[i];
    const ExpectedFrame& want = c.frames[i];
    EXPECT_EQ(got.Valid, want.valid);
    // The length byte sits at wire[1].
    EXPECT_EQ(got.Len, want.wire[1]);
    // The 24-bit message id is stored little-endian in wire bytes 7, 8 and 9.
    EXPECT_EQ(got.MsgId, want.wire[7] | (want.wire[8] << 8) | (want.wire[9] << 16));
    // Compares only the bytes the expected frame spans. What the record holds behind them is not
    // checked here.
    EXPECT_EQ(Bytes(got.Bytes.begin(), got.Bytes.begin() + want.wire.size()), want.wire);
    // Sysid and compid are checked only for frames that validate.
    if (want.valid) {
      EXPECT_EQ(got.SysId, want.wire[5]);
      EXPECT_EQ(got.CompId, want.wire[6]);
    }
    if (want.zeroFloatAt >= 0) {
      EXPECT_EQ(ReadFloat(got, want.zeroFloatAt), 0.0f);
    }
  }
  // The counters belong to the decoder, and the pty path never touches decoder_. Every fed byte
  // must be counted, and InFrame must be false, so no partial frame is left at the end of the
  // stream.
  if (reader != Reader::kReadFrameOnPty) {
    size_t valid = 0;
    for (const ExpectedFrame& f : c.frames) valid += f.valid ? 1 : 0;
    EXPECT_EQ(decoder_.counts().valid, valid);
    EXPECT_EQ(decoder_.counts().invalid, c.frames.size() - valid);
    EXPECT_EQ(decoder_.counts().bytes, c.stream.size());
    EXPECT_FALSE(decoder_.InFrame());
  }
}

// Test names join case and reader, for example longest_payload__decoder_chunks_of_7.
INSTANTIATE_TEST_SUITE_P(
    Streams, StreamDecoding,
    ::testing::Combine(::testing::ValuesIn(StreamCases()),
                       ::testing::Values(Reader::kWholeStream, Reader::kByteByByte,
                                         Reader::kChunksOf7, Reader::kReadFrameOnPty)),
    [](const ::testing::TestParamInfo<std::tuple<StreamCase, Reader>>& info) {
      return std::get<0>(info.param).name + "__" + ReaderName(std::get<1>(info.param));
    });

TEST(FrameDecoder, DropPartialForgetsTheFrameAndHuntsAgain) {
  const Bytes mount = MountOrientation(3);
  // Bytes 12..27 of the 28-byte frame, which the decoder will see after the drop.
  const Bytes late(mount.begin() + 12, mount.end());
  ASSERT_EQ(std::count(late.begin(), late.end(), 0xFD), 0);  // else the hunt would start inside
  FrameDecoder decoder;
  std::vector<TMavMessage> frames;
  auto collect = [&](const TMavMessage& msg) { frames.push_back(msg); };

  // Start byte, header and two payload bytes: the decoder is in the middle of the frame.
  decoder.Feed(mount.data(), 12, collect);
  EXPECT_TRUE(decoder.InFrame());
  // The dropped frame is counted as invalid. This is the one invalid count checked at the end,
  // because the late bytes hold no 0xFD and the heartbeat checks.
  decoder.DropPartial();
  EXPECT_FALSE(decoder.InFrame());
  // The rest of the dropped frame arrives after all, then a whole frame.
  const Bytes rest = Concat({late, Heartbeat(4)});
  decoder.Feed(rest.data(), rest.size(), collect);

  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].Valid);
  // 21 is the heartbeat's frame size, nine payload bytes plus twelve.
  EXPECT_EQ(Bytes(frames[0].Bytes.begin(), frames[0].Bytes.begin() + 21), Heartbeat(4));
  EXPECT_EQ(decoder.counts().invalid, 1u);
  EXPECT_EQ(decoder.counts().valid, 1u);
}

TEST(FrameDecoder, DropPartialWhileHuntingCountsNothing) {
  FrameDecoder decoder;
  const Bytes noise = {0x01, 0x02, 0x03};
  // The noise holds no 0xFD, so any reported frame fails the test.
  decoder.Feed(noise.data(), noise.size(), [](const TMavMessage&) { FAIL(); });
  decoder.DropPartial();
  // While hunting there is no partial frame, so dropping adds nothing to the invalid count.
  EXPECT_EQ(decoder.counts().invalid, 0u);
}

TEST(FrameDecoder, LengthByteAloneKeepsTheFrameOpen) {
  // Start and length byte in one read, the rest in the next.
  const Bytes hb = Heartbeat(2);
  FrameDecoder decoder;
  int seen = 0;
  // This first callback would also raise seen, so seen == 1 at the end proves that the first Feed
  // reported nothing.
  decoder.Feed(hb.data(), 2, [&](const TMavMessage&) { ++seen; });
  EXPECT_TRUE(decoder.InFrame());
  decoder.Feed(hb.data() + 2, hb.size() - 2, [&](const TMavMessage& msg) {
    ++seen;
    EXPECT_TRUE(msg.Valid);
  });
  EXPECT_EQ(seen, 1);
}

// A port that serves queued bytes without waiting and reports a time-out when
// the queue is empty, as a silent line does.
struct QueuedPort {
  explicit QueuedPort(std::deque<uint8_t> bytes) : input(std::move(bytes)) {}
  std::deque<uint8_t> input;
  std::vector<int> timeouts;
  int error = 0;
  // Records every timeout it is given. An empty queue yields 0 with kErrTimeout, so ReadFrame goes
  // on reading zeros.
  uint8_t RecvByte(int timeoutMs) {
    timeouts.push_back(timeoutMs);
    if (input.empty()) {
      error = kErrTimeout;
      return 0;
    }
    error = 0;
    const uint8_t b = input.front();
    input.pop_front();
    return b;
  }
  int LastError() const { return error; }
};

TEST(ReadFrame, SilenceAfterALoneStartByteReadsAnEmptyInvalidFrame) {
  QueuedPort port({0xFD});
  TMavMessage msg;
  msg.Bytes.fill(0x77);
  const bool connected = true;

  ReadFrame(msg, port, connected);

  EXPECT_FALSE(msg.Valid);
  // The length read timed out and gave 0, so the frame is a zero-length one of 12 bytes.
  EXPECT_EQ(msg.Len, 0);
  EXPECT_NE(port.LastError(), 0);
  // The start byte, the length and ten more bytes, each given 100 ms.
  EXPECT_EQ(port.timeouts, std::vector<int>(12, 100));
  // 0xFD plus eleven zeros is 12 bytes: header and checksum of a zero-length frame.
  EXPECT_EQ(Bytes(msg.Bytes.begin(), msg.Bytes.begin() + 12), Concat({{0xFD}, Bytes(11, 0)}));
  EXPECT_EQ(msg.Bytes[12], 0x77);  // nothing behind the frame is touched
}

TEST(ReadFrame, HuntEndsWhenThePortIsNoLongerConnected) {
  QueuedPort port{
      {0x55, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0xFD, 0x09}};
  TMavMessage msg;
  const bool connected = false;

  // Not connected, the hunt stops after one byte and takes 0x55 as the start. The next byte, 0x00,
  // is the length, so 12 bytes are read in all, which leaves 0xFD and 0x09 in the queue.
  ReadFrame(msg, port, connected);

  EXPECT_FALSE(msg.Valid);
  EXPECT_EQ(msg.Bytes[0], 0x55);
  EXPECT_EQ(port.input.size(), 2u);  // one byte of hunt, then an empty frame
}

}  // namespace
