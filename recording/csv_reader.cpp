#include "csv_reader.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// Each character's value as a hex digit, 0xFF for the others: one look-up per
// digit, as a long recording has a hundred of them per row.
constexpr std::array<uint8_t, 256> kHexValue = [] {
  std::array<uint8_t, 256> table{};
  table.fill(0xFF);
  // Both cases of A to F map to 10 to 15, so lower-case hex digits are accepted too.
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    table['A' + i] = static_cast<uint8_t>(10 + i);
    table['a' + i] = static_cast<uint8_t>(10 + i);
  }
  return table;
}();

// "<digits>.<3 digits>" up to the first ';' (or the end).
bool ParseTime(const char*& at, const char* end, uint64_t& ms) {
  uint64_t seconds = 0;
  const char* start = at;
  while (at < end && *at >= '0' && *at <= '9')
    seconds = seconds * 10 + static_cast<uint64_t>(*at++ - '0');
  // The at + 4 > end check ensures the dot and three digits are in range before at[1] to at[3] are
  // read.
  if (at == start || at + 4 > end || *at != '.') return false;
  uint64_t millis = 0;
  for (int i = 1; i <= 3; ++i) {
    if (at[i] < '0' || at[i] > '9') return false;
    millis = millis * 10 + static_cast<uint64_t>(at[i] - '0');
  }
  at += 4;
  ms = seconds * 1000 + millis;
  return true;
}

}  // namespace

bool ParseCsvHeader(const char* at, const char* end, int& lastIndex) {
  const char* word = at;
  while (at < end && *at != ';') {
    if (static_cast<unsigned char>(*at) < 0x20) return false;
    ++at;
  }
  if (at == word) return false;
  int index = 0;
  while (at < end) {
    if (*at++ != ';') return false;
    int value = 0;
    int digits = 0;
    // The six-digit cap keeps value within an int.
    while (at < end && *at >= '0' && *at <= '9' && digits < 6) {
      value = value * 10 + (*at++ - '0');
      ++digits;
    }
    // Each index must equal its position and have exactly two digits below 100: ";00;01;02"
    // passes, while ";0;1" and ";001" fail.
    if (value != index || digits < 2 || (digits > 2 && value < 100)) return false;
    ++index;
  }
  lastIndex = index - 1;
  return index >= 2;
}

bool ParseCsvRow(const char* at, const char* end, uint64_t& ms, uint8_t* frame, size_t& size) {
  if (!ParseTime(at, end, ms)) return false;
  const auto rest = static_cast<size_t>(end - at);
  // Each byte takes exactly three characters ";XX", so the text after the time must be a nonzero
  // multiple of 3 and hold at most kTlogMaxFrame bytes.
  if (rest == 0 || rest % 3 != 0 || rest / 3 > kTlogMaxFrame) return false;
  for (size = 0; at < end; at += 3) {
    const uint8_t hi = kHexValue[static_cast<uint8_t>(at[1])];
    const uint8_t lo = kHexValue[static_cast<uint8_t>(at[2])];
    // A character that is not a hex digit looks up as 0xFF, which pushes hi | lo above 0x0F.
    if (at[0] != ';' || (hi | lo) > 0x0F) return false;
    frame[size++] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

namespace {
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
}  // namespace

CsvReadEnd ReadCsvRecording(const std::string& path, const CsvRowFn& onRow) {
  CsvReadEnd end;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "re"));
  if (!file) {
    end.ok = false;
    end.error = std::strerror(errno);
    return end;
  }
  std::array<char, kMaxCsvLine> line;
  std::array<uint8_t, kTlogMaxFrame> frame;
  uint64_t lineNo = 0;
  while (std::fgets(line.data(), static_cast<int>(line.size()), file.get()) != nullptr) {
    ++lineNo;
    size_t length = std::strlen(line.data());
    // A line without '\n' is accepted only at the end of the file. Elsewhere it means fgets
    // stopped at the buffer size.
    const bool whole = length > 0 && line[length - 1] == '\n';
    if (whole) --length;
    if (length > 0 && line[length - 1] == '\r') --length;
    if (!whole && !std::feof(file.get())) {
      end.ok = false;
      end.error = "line " + std::to_string(lineNo) + " is too long for a CSV recording";
      return end;
    }
    if (lineNo == 1) {
      const std::string header(line.data(), length);
      // This check only looks for ";00;01" and is looser than ParseCsvHeader.
      if (header.find(";00;01") == std::string::npos) {
        end.ok = false;
        end.error = "line 1 is not the header of a CSV recording";
        return end;
      }
      continue;
    }
    // An empty line ends reading only at end of file; elsewhere it fails as a row.
    if (length == 0 && std::feof(file.get())) break;
    uint64_t ms = 0;
    size_t size = 0;
    if (!ParseCsvRow(line.data(), line.data() + length, ms, frame.data(), size)) {
      end.ok = false;
      end.error = "line " + std::to_string(lineNo) + " is not a row of a CSV recording";
      return end;
    }
    ++end.rows;
    if (!onRow(ms, frame.data(), size)) {
      end.cancelled = true;
      return end;
    }
  }
  if (std::ferror(file.get())) {
    end.ok = false;
    end.error = std::strerror(errno);
  } else if (lineNo == 0) {
    end.ok = false;
    end.error = "empty file, not a CSV recording";
  }
  return end;
}

bool LastCsvRowMs(const std::string& path, uint64_t& elapsedMs) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "re"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file.get());
  const long from = size > 4096 ? size - 4096 : 0;
  std::fseek(file.get(), from, SEEK_SET);
  std::string tail(static_cast<size_t>(size - from), '\0');
  tail.resize(std::fread(tail.data(), 1, tail.size(), file.get()));
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
  const size_t start = tail.rfind('\n');
  const std::string last = start == std::string::npos ? tail : tail.substr(start + 1);
  const char* at = last.data();
  return ParseTime(at, last.data() + last.size(), elapsedMs);
}
