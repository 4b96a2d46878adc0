// FrameDecoder::Feed on any byte stream cut into any chunks.
//
// Input: byte 0 gives the number of chunk-size bytes that follow (0..15); the
// rest is the stream. Chunk i is plan[i % planSize] + 1 bytes long; without a
// plan the stream goes in as one piece.
//
// The frames must not depend on the chunking: they are compared with a plain
// reading of the whole stream by the framing rule (0xFD, length byte N, then
// N + 10 more bytes; a complete frame's bytes are never searched again).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame_decoder.h"
#include "fuzz_check.h"

namespace {

struct ExpectedFrames {
  std::vector<std::vector<uint8_t>> frames;
  bool pending = false;  // a frame has started but the stream ended first
};

ExpectedFrames ReadByTheRule(const uint8_t* s, size_t n) {
  ExpectedFrames out;
  size_t i = 0;
  while (i < n) {
    if (s[i] != kMavStartByte) {
      ++i;
      continue;
    }
    if (i + 1 >= n) {
      out.pending = true;
      break;
    }
    const size_t size = static_cast<size_t>(s[i + 1]) + kMavHeaderLen + 2;
    if (i + size > n) {
      out.pending = true;
      break;
    }
    out.frames.emplace_back(s + i, s + i + size);
    i += size;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t planSize = data[0] % 16;
  if (size < 1 + planSize) return 0;
  const uint8_t* plan = data + 1;
  const uint8_t* stream = data + 1 + planSize;
  const size_t streamSize = size - 1 - planSize;

  const ExpectedFrames expected = ReadByTheRule(stream, streamSize);

  FrameDecoder decoder;
  size_t seen = 0;
  auto onFrame = [&](const TMavMessage& msg) {
    FUZZ_CHECK(seen < expected.frames.size());
    const std::vector<uint8_t>& want = expected.frames[seen++];
    FUZZ_CHECK(msg.Len == want[1]);
    FUZZ_CHECK(std::equal(want.begin(), want.end(), msg.Bytes.begin()));
    FUZZ_CHECK(msg.MsgId == (want[7] | (want[8] << 8) | (uint32_t{want[9]} << 16)));
    // Valid exactly when the checksum, completed with the id's CRC_EXTRA, matches.
    const uint8_t extra = GetCrcExtra(static_cast<int32_t>(msg.MsgId));
    FUZZ_CHECK(msg.Valid == CrcCheck(msg, kMavHeaderLen, 1, true, extra));
    // The checksum of whole steps of four bytes is the checksum of the byte step.
    uint16_t byteWise = 0xFFFF;
    for (size_t k = 1; k < want.size() - 2; ++k) CrcAccumulate(want[k], byteWise);
    CrcAccumulate(extra, byteWise);
    FUZZ_CHECK(CrcCalculate(msg, kMavHeaderLen, 1, true, extra) == byteWise);
    if (msg.Valid) FUZZ_CHECK(msg.SysId == want[5] && msg.CompId == want[6]);
  };

  size_t offset = 0;
  for (size_t chunk = 0; offset < streamSize; ++chunk) {
    size_t take = planSize == 0 ? streamSize : static_cast<size_t>(plan[chunk % planSize]) + 1;
    if (take > streamSize - offset) take = streamSize - offset;
    decoder.Feed(stream + offset, take, onFrame);
    offset += take;
  }

  const FrameDecoder::Counts& counts = decoder.counts();
  FUZZ_CHECK(seen == expected.frames.size());
  FUZZ_CHECK(counts.bytes == streamSize);
  // Every start byte found either ended in a frame or is the pending one.
  FUZZ_CHECK(counts.valid + counts.invalid == seen);
  FUZZ_CHECK(decoder.InFrame() == expected.pending);

  decoder.DropPartial();
  FUZZ_CHECK(!decoder.InFrame());
  FUZZ_CHECK(counts.valid + counts.invalid == seen + (expected.pending ? 1 : 0));
  return 0;
}
