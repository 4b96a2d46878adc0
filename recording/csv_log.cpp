/*
 * Formats the CSV recording. CsvHeader builds the index line, AppendCsvRow writes one frame's time
 * and bytes, CsvRow and CsvAddRow feed it a TMavMessage, and WriteLinesToFile saves the lines
 * through AtomicFileWriter.
 */
#include "csv_log.h"

#include <algorithm>
#include <cstdio>

void CsvHeader(CsvLines& list, int lastIndex, const std::string& timeWord) {
  list.clear();
  std::string line = timeWord;
  char index[16];
  for (int i = 0; i <= lastIndex; ++i) {
    // %02d pads to two digits, so lastIndex 3 gives "Time;00;01;02;03". Indexes from 100 up get
    // three digits.
    std::snprintf(index, sizeof index, ";%02d", i);
    line += index;
  }
  list.push_back(std::move(line));
}

void AppendCsvRow(std::string& out, const uint8_t* frame, size_t size, uint64_t elapsedMs) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Integer arithmetic keeps the time exact and independent of the locale.
  char seconds[24];
  const int n = std::snprintf(seconds, sizeof seconds, "%llu.",
                              static_cast<unsigned long long>(elapsedMs / 1000));
  out.append(seconds, static_cast<size_t>(n));
  const unsigned millis = static_cast<unsigned>(elapsedMs % 1000);
  // Example: 65432 ms writes "65." and then the digits 4, 3 and 2, giving 65.432.
  out += static_cast<char>('0' + millis / 100);
  out += static_cast<char>('0' + millis / 10 % 10);
  out += static_cast<char>('0' + millis % 10);
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = frame[i];
    out += ';';
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
}

std::string CsvRow(const TMavMessage& msg, uint64_t elapsedMs) {
  // The frame length is the payload plus the header and two checksum bytes, capped at
  // kMavMaxFrame.
  const int size = std::min(msg.Len + kMavHeaderLen + 2, kMavMaxFrame);
  std::string line;
  line.reserve(32 + 3 * static_cast<size_t>(size));
  AppendCsvRow(line, msg.Bytes.data(), static_cast<size_t>(size), elapsedMs);
  return line;
}

void CsvAddRow(CsvLines& list, const TMavMessage& msg, uint64_t startTicks, uint64_t nowTicks) {
  list.push_back(CsvRow(msg, nowTicks - startTicks));
}

SaveResult WriteLinesToFile(const std::string& path, const CsvLines& lines) {
  AtomicFileWriter file;
  SaveResult result = file.Open(path);
  if (!result.ok) return result;
  for (const std::string& line : lines) {
    // Returning early lets the writer's destructor remove the temporary file.
    if (!file.Write(line) || !file.Write("\n", 1)) return {false, file.error()};
  }
  return file.Commit();
}
