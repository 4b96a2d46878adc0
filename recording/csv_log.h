// The CSV recording of received frames: a header line, then one row per frame
// with the seconds since connect and the frame bytes in hexadecimal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "mav_def.h"

using CsvLines = std::vector<std::string>;

// Clears the list and adds "Time;00;01;...;<lastIndex>".
void CsvHeader(CsvLines& list, int lastIndex, const std::string& timeWord = "Time");

// "<seconds with three decimals>;FD;..;<second checksum byte>".
std::string CsvRow(const TMavMessage& msg, uint64_t elapsedMs);

// Appends the row of the given frame bytes (no line feed) to out.
void AppendCsvRow(std::string& out, const uint8_t* frame, size_t size, uint64_t elapsedMs);

// Appends the row of a received frame, timed from startTicks to nowTicks (ms).
void CsvAddRow(CsvLines& list, const TMavMessage& msg, uint64_t startTicks, uint64_t nowTicks);

// Writes the lines, each ended by a line feed, to path. The text goes to a
// temporary file beside the target that is renamed over it only when complete,
// so a failed write never leaves a truncated file in place of an older one.
SaveResult WriteLinesToFile(const std::string& path, const CsvLines& lines);
