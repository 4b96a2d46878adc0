// gimcal's dispatch of one valid frame, and the text extraction at any offset.
//
// Input: bytes 0-3 an offset for ExtractPrintableText, the rest a frame as it
// comes off the wire (start byte, length N, header, payload). The record is
// filled as the decoder fills a valid one: Len from byte 1, the id from bytes
// 7-9. What the display is asked to show is compared with the payload bytes
// read straight from the input.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "gimbal_dispatch.h"
#include "gimcal_frames.h"

namespace {

// One recorded display call; only the fields of its kind are set, the rest keep their zero or
// empty defaults.
struct Call {
  enum Kind { kOrientation, kTemperature, kPower, kText };
  explicit Call(Kind k) : kind(k) {}
  Kind kind;
  uint32_t timeBootMs = 0;
  float angles[3] = {};
  double number = 0;
  uint16_t milliamps = 0;
  int16_t encoders[3] = {};
  std::string text;
};

// Keeps every display call in the order made, so CheckDispatch can count the calls and compare
// each argument.
class RecordingDisplay : public GimbalDisplay {
 public:
  std::vector<Call> calls;

  void ShowMountOrientation(uint32_t timeBootMs, float roll, float pitch, float yaw) override {
    Call c(Call::kOrientation);
    c.timeBootMs = timeBootMs;
    c.angles[0] = roll;
    c.angles[1] = pitch;
    c.angles[2] = yaw;
    calls.push_back(c);
  }
  void ShowGimbalTemperature(double celsius) override {
    Call c(Call::kTemperature);
    c.number = celsius;
    calls.push_back(c);
  }
  void ShowGimbalPower(double volts, uint16_t milliamps, int16_t encoderP, int16_t encoderR,
                       int16_t encoderY) override {
    Call c(Call::kPower);
    c.number = volts;
    c.milliamps = milliamps;
    c.encoders[0] = encoderP;
    c.encoders[1] = encoderR;
    c.encoders[2] = encoderY;
    calls.push_back(c);
  }
  void AppendGimbalText(const std::string& text) override {
    Call c(Call::kText);
    c.text = text;
    calls.push_back(c);
  }
};

// The payload as sent: N bytes, with what the input lacks (trimmed zeros) as 0.
struct Payload {
  std::vector<uint8_t> bytes;
  // Little-endian: the loop starts at the highest byte and shifts it up, so bytes 01 02 03 04 read
  // as 0x04030201. Bytes past the end read as 0 through U8.
  uint32_t U32(size_t at) const {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | U8(at + static_cast<size_t>(i));
    return v;
  }
  // Little-endian, low byte first: bytes 0x34 0x12 give 0x1234.
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(U8(at) | (U8(at + 1) << 8)); }
  uint8_t U8(size_t at) const { return at < bytes.size() ? bytes[at] : 0; }
};

// Keeps LF, CR and 32 to 127 inclusive, so 127 passes while tab and the other controls do not.
bool Printable(uint8_t b) {
  return b == 10 || b == 13 || (b >= 32 && b <= 127);
}

// The model of the extraction. A negative offset starts at 0, and an offset at or past the end
// gives an empty string. The int64_t index keeps INT_MIN and INT_MAX from overflowing.
std::string PrintableFrom(const Payload& p, int64_t offset) {
  std::string text;
  for (int64_t i = offset < 0 ? 0 : offset; i < static_cast<int64_t>(p.bytes.size()); ++i) {
    const uint8_t b = p.bytes[static_cast<size_t>(i)];
    if (Printable(b)) text.push_back(static_cast<char>(b));
  }
  return text;
}

// Angles are compared by bit pattern, so a NaN from the payload still matches and -0 is told apart
// from +0.
uint32_t FloatBits(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Expected outcome by id: 0 and 76 show nothing, orientation gets one call, any other id outside
// the gimbal service gets one unknown-message line, and gimbal service frames branch on their type
// byte.
void CheckDispatch(const TMavMessage& msg, const Payload& p) {
  RecordingDisplay display;
  DispatchMessage(msg, display);
  if (msg.MsgId == 0 || msg.MsgId == 76) {
    FUZZ_CHECK(display.calls.empty());
    return;
  }
  if (msg.MsgId == kMavMountOrientation.id) {
    FUZZ_CHECK(display.calls.size() == 1 && display.calls[0].kind == Call::kOrientation);
    const Call& c = display.calls[0];
    // p.U32 reads missing bytes as 0, so a short payload checks that the dispatcher also
    // zero-fills.
    FUZZ_CHECK(c.timeBootMs == p.U32(0));
    for (int i = 0; i < 3; ++i) FUZZ_CHECK(FloatBits(c.angles[i]) == p.U32(4 + 4 * i));
    return;
  }
  if (msg.MsgId != kMavGimbalService.id) {
    FUZZ_CHECK(display.calls.size() == 1 && display.calls[0].text == UnknownMessageLine(msg.MsgId));
    return;
  }
  const uint8_t type = p.U8(0);
  switch (ClassifyGimbalType(type)) {
    case GimbalReport::kIgnored:
      FUZZ_CHECK(display.calls.empty());
      break;
    case GimbalReport::kTemperature:
      FUZZ_CHECK(display.calls.size() == 1 && display.calls[0].kind == Call::kTemperature);
      // Hundredths of a degree: 2500 at offset 29 gives 25.
      FUZZ_CHECK(display.calls[0].number == p.U16(29) / 100.0);
      break;
    case GimbalReport::kPower: {
      FUZZ_CHECK(display.calls.size() == 1 && display.calls[0].kind == Call::kPower);
      const Call& c = display.calls[0];
      FUZZ_CHECK(c.number == p.U16(5) / 100.0 && c.milliamps == p.U16(9));
      for (int i = 0; i < 3; ++i) {
        // The encoders are signed: 0xFFFD reads as -3.
        FUZZ_CHECK(c.encoders[i] == static_cast<int16_t>(p.U16(11 + 2 * static_cast<size_t>(i))));
      }
      break;
    }
    case GimbalReport::kTextAt9:
    case GimbalReport::kTextAt1: {
      // Both text kinds share one check; only the start offset, 9 or 1, differs.
      const int from = ClassifyGimbalType(type) == GimbalReport::kTextAt9 ? 9 : 1;
      FUZZ_CHECK(display.calls.size() == 1 && display.calls[0].kind == Call::kText);
      FUZZ_CHECK(display.calls[0].text == PrintableFrom(p, from));
      break;
    }
    case GimbalReport::kUnlisted:
      FUZZ_CHECK(display.calls.size() == 1 && display.calls[0].text == UnknownGimbalTypeLine(type));
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Shorter inputs are dropped, so the offset and the header bytes that are read (the length byte
  // and id bytes 7 to 9) all come from the input.
  if (size < 4 + 10) return 0;
  int32_t offset = 0;
  // memcpy avoids an unaligned read; the offset is taken in host byte order.
  std::memcpy(&offset, data, sizeof offset);
  const uint8_t* wire = data + 4;
  const size_t wireSize = size - 4;

  TMavMessage msg;
  // At most the record's capacity is copied; extra input bytes are dropped.
  const size_t copied = wireSize < msg.Bytes.size() ? wireSize : msg.Bytes.size();
  std::memcpy(msg.Bytes.data(), wire, copied);
  msg.Len = msg.Bytes[1];
  // 24-bit little-endian id: bytes 0x8A 0x13 0x00 give 0x138A, that is 5002.
  msg.MsgId = msg.Bytes[7] | (msg.Bytes[8] << 8) | (uint32_t{msg.Bytes[9]} << 16);
  msg.Valid = true;

  Payload p;
  // Len comes straight from byte 1, so the payload is always N bytes of the record after the
  // header, whatever the input length.
  p.bytes.assign(msg.Bytes.begin() + kMavHeaderLen, msg.Bytes.begin() + kMavHeaderLen + msg.Len);

  CheckDispatch(msg, p);

  // The fuzzed offset plus fixed edges: both int extremes, -1, 0, the two text starts 1 and 9, and
  // the payload's end. Each result must equal PrintableFrom.
  for (int64_t at : {int64_t{offset}, int64_t{INT_MIN}, int64_t{-1}, int64_t{0}, int64_t{1},
                     int64_t{9}, int64_t{msg.Len}, int64_t{INT_MAX}}) {
    // Every value in the list fits in int, so the cast loses nothing.
    const std::string text = ExtractPrintableText(msg, static_cast<int>(at));
    FUZZ_CHECK(text == PrintableFrom(p, at));
  }
  return 0;
}
