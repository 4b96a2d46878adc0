// Reading a CSV recording back: the header line, then per row the time in
// milliseconds and the frame bytes. Streams in constant memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "tlog.h"

// A CSV line longer than this cannot be a row: 20 digits of seconds, ".000"
// and a field ";XX" for each byte of the longest signed frame, with a CR.
constexpr size_t kMaxCsvLine = 32 + 3 * kTlogMaxFrame + 2;

struct CsvReadEnd {
  bool ok = true;
  std::string error;  // what is wrong and on which line, when !ok
  uint64_t rows = 0;
  bool cancelled = false;
};

// One row; returning false stops the reading.
using CsvRowFn = std::function<bool(uint64_t elapsedMs, const uint8_t* frame, size_t size)>;

// One row "<seconds>.<three digits>;XX;XX;..." without its line end: the
// time in ms and the frame bytes (at most kTlogMaxFrame of them).
bool ParseCsvRow(const char* at, const char* end, uint64_t& ms, uint8_t* frame, size_t& size);

// A CSV recording's header "<word>;00;01;...;<last>", each index with at
// least two digits; both tools write it, with the time word of their
// language. lastIndex: the last index.
bool ParseCsvHeader(const char* at, const char* end, int& lastIndex);

// The first line must be a header ("<word>;00;01;..."); every other line a
// row "<seconds>.<three digits>;XX;XX;...". An empty last line is allowed.
CsvReadEnd ReadCsvRecording(const std::string& path, const CsvRowFn& onRow);

// The time of the last row, in ms; reads only the file's end.
bool LastCsvRowMs(const std::string& path, uint64_t& elapsedMs);
