// The CSV row of a received frame: its shape for any record and any time.
//
// Input: bytes 0-7 the connect time, 8-15 the time since then (ms), 16-17 the
// record's Len (any value, also beyond a real frame), the rest the frame
// bytes. The row must be the time with three decimals, then one two-digit
// upper-case hex field per frame byte (start byte to second checksum byte, at
// most the record's size), and CsvAddRow must append exactly that row.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "csv_log.h"
#include "fuzz_check.h"

namespace {

// The calls under test, in one place.
std::string RowOf(const TMavMessage& msg, uint64_t elapsedMs) {
  return CsvRow(msg, elapsedMs);
}
void AddRow(CsvLines& list, const TMavMessage& msg, uint64_t startTicks, uint64_t nowTicks) {
  CsvAddRow(list, msg, startTicks, nowTicks);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 18) return 0;
  uint64_t start = 0;
  uint64_t elapsed = 0;
  std::memcpy(&start, data, sizeof start);
  std::memcpy(&elapsed, data + 8, sizeof elapsed);
  // The clock never runs past 2^64 ms; keep now = start + elapsed representable.
  if (elapsed > UINT64_MAX - start) elapsed = UINT64_MAX - start;
  TMavMessage msg;
  msg.Len = static_cast<uint16_t>(data[16] | (data[17] << 8));
  const size_t copied = size - 18 < msg.Bytes.size() ? size - 18 : msg.Bytes.size();
  std::memcpy(msg.Bytes.data(), data + 18, copied);

  const std::string row = RowOf(msg, elapsed);

  // Time field: whole seconds, a point, exactly three digits.
  const size_t firstSep = row.find(';');
  FUZZ_CHECK(firstSep != std::string::npos);
  const std::string time = row.substr(0, firstSep);
  const size_t point = time.find('.');
  FUZZ_CHECK(point != std::string::npos && point > 0 && time.size() - point == 4);
  FUZZ_CHECK(time.substr(0, point) == std::to_string(elapsed / 1000));
  uint64_t millis = 0;
  for (size_t i = point + 1; i < time.size(); ++i) {
    FUZZ_CHECK(time[i] >= '0' && time[i] <= '9');
    millis = millis * 10 + static_cast<uint64_t>(time[i] - '0');
  }
  FUZZ_CHECK(millis == elapsed % 1000);

  // One hex pair per frame byte: 12 + N bytes, never beyond the record.
  size_t frameLength = static_cast<size_t>(msg.Len) + kMavHeaderLen + 2;
  if (frameLength > msg.Bytes.size()) frameLength = msg.Bytes.size();
  FUZZ_CHECK(row.size() == firstSep + 3 * frameLength);
  for (size_t i = 0; i < frameLength; ++i) {
    const size_t at = firstSep + 3 * i;
    FUZZ_CHECK(row[at] == ';');
    const int hi = HexValue(row[at + 1]);
    const int lo = HexValue(row[at + 2]);
    FUZZ_CHECK(hi >= 0 && lo >= 0 && (hi << 4 | lo) == msg.Bytes[i]);
  }

  CsvLines list{"header"};
  AddRow(list, msg, start, start + elapsed);
  FUZZ_CHECK(list.size() == 2 && list[0] == "header" && list[1] == row);
  return 0;
}
