/*
 * Streams the records of a .tlog spool, then those of an in-memory tail, into a CSV file, one row
 * per record. ReadTlog calls the lambda for each record, which formats the row with AppendCsvRow
 * and hands it to the writer. The first failure decides the error, checked in this order: the
 * writer, the reader, then a cancel. Only a clean run is committed; otherwise the temporary file
 * is removed.
 */
#include "csv_export.h"

#include <algorithm>

#include "csv_log.h"
#include "recording_clock.h"
#include "tlog.h"

namespace {
// A row holds a frame as the decoder keeps it, start byte to checksum (N + 12
// bytes): a signed frame's record ends in a signature the row leaves out.
size_t RowBytes(const uint8_t* frame, size_t size) {
  // Example: frame[1] = 9 keeps at most 21 bytes, so a 34-byte record loses its last 13. Any other
  // first byte keeps the size as given.
  if (size >= 2 && frame[0] == 0xFD) return std::min<size_t>(size, frame[1] + 12u);
  return size;
}
}  // namespace

CsvExportResult WriteCsvFromTlog(const std::string& tlogPath, const std::string& csvPath,
                                 const CsvExportOptions& options, const SaveProgress& progress,
                                 std::span<const uint8_t> tail) {
  CsvExportResult result;
  AtomicFileWriter file;
  const SaveResult opened = file.Open(csvPath);
  if (!opened.ok) {
    result.error = opened.error;
    return result;
  }
  CsvLines header;
  CsvHeader(header, options.lastIndex, options.timeWord);
  file.Write(header.front());
  file.Write("\n", 1);

  std::optional<uint64_t> origin = options.originStampUs;
  std::string row;
  row.reserve(32 + 3 * kTlogMaxFrame);
  const TlogReadEnd end = ReadTlog(
      tlogPath,
      [&](uint64_t stampUs, const uint8_t* frame, size_t size) {
        // With no origin stamp, the first record's stamp becomes the origin, so that row's time is
        // 0.
        if (!origin) origin = stampUs;
        row.clear();
        AppendCsvRow(row, frame, RowBytes(frame, size), CsvElapsedMs(stampUs, *origin));
        row += '\n';
        ++result.rows;
        return file.Write(row);
      },
      progress, tail);
  result.cutTail = end.cutTail();
  if (!file.error().empty()) {
    result.error = file.error();
  } else if (!end.ok) {
    result.error = tlogPath + ": " + end.error;
  } else if (end.cancelled) {
    result.error = kSaveCancelled;
  } else {
    const SaveResult committed = file.Commit();
    result.ok = committed.ok;
    result.error = committed.error;
  }
  // Abort also covers a failed Commit and a writer whose Open succeeded but whose writes failed.
  if (!result.ok) file.Abort();
  return result;
}
