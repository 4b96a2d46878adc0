// Recordings for the replay tests, written without the code under test: a
// telemetry log is an 8-byte big-endian stamp and the frame per record, a CSV
// recording a header line and one "<s>.<ms>;XX;..." row per frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "spool_test_support.h"

struct Recorded {
  uint64_t stampUs;  // tlog: since the epoch; CSV: since connect (whole ms)
  Bytes frame;
};

// A connection of telemetry with a heartbeat now and then and a long frame
// once, one frame every stepUs from firstUs.
inline std::vector<Recorded> Connection(int frames, uint64_t firstUs, uint64_t stepUs) {
  std::vector<Recorded> records;
  for (int i = 0; i < frames; ++i) {
    const auto seed = static_cast<uint8_t>(i);
    const TMavMessage msg = i % 50 == 0    ? MakeFrame(0, 9, seed, seed)
                            : i % 97 == 13 ? MakeFrame(5002, 255, seed, seed)
                                           : MakeFrame(265, 20, seed, seed);
    records.push_back({firstUs + stepUs * static_cast<uint64_t>(i), Wire(msg)});
  }
  return records;
}

inline std::string TlogBytes(const std::vector<Recorded>& records) {
  std::string out;
  for (const Recorded& r : records) {
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(r.stampUs >> shift);
    out.append(r.frame.begin(), r.frame.end());
  }
  return out;
}

inline std::string CsvHeaderLine(const std::string& word, int lastIndex) {
  std::string line = word;
  char index[8];
  for (int i = 0; i <= lastIndex; ++i) {
    std::snprintf(index, sizeof index, ";%02d", i);
    line += index;
  }
  return line;
}

inline std::string CsvRowLine(const Recorded& r) {
  const uint64_t ms = r.stampUs / 1000;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%llu.%03llu", static_cast<unsigned long long>(ms / 1000),
                static_cast<unsigned long long>(ms % 1000));
  return seconds + CsvHexFields(r.frame);
}

inline std::string CsvBytes(const std::string& header, const std::vector<Recorded>& records,
                            const std::string& lineEnd = "\n") {
  std::string out = header + lineEnd;
  for (const Recorded& r : records) out += CsvRowLine(r) + lineEnd;
  return out;
}

// The reader's recording time of each record (unit: 1000 for a CSV's whole
// milliseconds): from the first record; a step back in the
// stamps counts as no time, and the records after it keep their pace.
inline std::vector<uint64_t> RecordingTimes(const std::vector<Recorded>& records, uint64_t unit) {
  std::vector<uint64_t> times;
  const uint64_t first = records.empty() ? 0 : records.front().stampUs / unit * unit;
  uint64_t previous = first;
  uint64_t time = 0;
  for (const Recorded& r : records) {
    const uint64_t stamp = r.stampUs / unit * unit;
    if (stamp > previous) time += stamp - previous;
    previous = stamp;
    times.push_back(time);
  }
  return times;
}
