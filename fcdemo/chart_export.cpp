/*
 * Turns chart points into CSV text and writes it. MergeChartPoints walks up to kMaxSeries series
 * side by side and makes one row per distinct x, marking which series hold a value there. The
 * header and row functions format ';'-separated text. WriteChartCsv writes that text in batches
 * through an AtomicFileWriter and commits only after every batch is written.
 */
#include "chart_export.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

std::vector<ChartExportRow> MergeChartPoints(
    const std::vector<std::vector<ChartHistory::Point>>& series) {
  const size_t n = std::min(series.size(), ChartExportRow::kMaxSeries);
  std::vector<ChartExportRow> rows;
  size_t total = 0;
  for (size_t s = 0; s < n; ++s) total = std::max(total, series[s].size());
  rows.reserve(total);
  size_t next[ChartExportRow::kMaxSeries] = {};
  // For series A at x 1 and 2 and B at x 2 and 3, rows come out at 1 (A), 2 (A and B) and 3 (B).
  // This order needs each series in ascending x.
  for (;;) {
    // The smallest frame number any series has next.
    bool any = false;
    double frame = 0;
    for (size_t s = 0; s < n; ++s) {
      if (next[s] == series[s].size()) continue;
      const double x = series[s][next[s]].x;
      if (!any || x < frame) frame = x;
      any = true;
    }
    if (!any) break;
    ChartExportRow row;
    row.frame = frame;
    bool secondsSet = false;
    for (size_t s = 0; s < n; ++s) {
      if (next[s] == series[s].size() || series[s][next[s]].x != frame) continue;
      const ChartHistory::Point& p = series[s][next[s]++];
      row.values[s] = p.y;
      row.held[s] = true;
      // The seconds come from the first series that holds the frame.
      if (!secondsSet) row.seconds = p.seconds, secondsSet = true;
    }
    rows.push_back(row);
  }
  return rows;
}

std::string ChartCsvHeader(const std::vector<std::string>& seriesNames) {
  std::string header = "Frame;Seconds";
  for (const std::string& name : seriesNames) header += ";" + name;
  header += "\n";
  return header;
}

void AppendChartCsvRow(std::string& out, const ChartExportRow& row, size_t seriesCount) {
  char buffer[64];
  int length = std::snprintf(buffer, sizeof buffer, "%.0f;%.6f", row.frame, row.seconds);
  out.append(buffer, static_cast<size_t>(length));
  for (size_t s = 0; s < std::min(seriesCount, ChartExportRow::kMaxSeries); ++s) {
    out += ';';
    // A series without a value at the frame leaves an empty field, so the later columns stay in
    // place.
    if (!row.held[s]) continue;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, row.values[s]);
    out.append(buffer, result.ptr);
  }
  out += "\n";
}

SaveResult WriteChartCsv(const std::string& path, const std::vector<std::string>& seriesNames,
                         const std::vector<ChartExportRow>& rows, const SaveProgress& progress) {
  AtomicFileWriter writer;
  SaveResult opened = writer.Open(path);
  if (!opened.ok) return opened;
  std::string text = ChartCsvHeader(seriesNames);
  constexpr size_t kRowsPerStep = 4096;
  for (size_t i = 0; i < rows.size(); ++i) {
    AppendChartCsvRow(text, rows[i], seriesNames.size());
    // Every 4096 rows, and at the last row, the text is written and progress is reported. A false
    // from progress stops with kSaveCancelled, uncommitted.
    if ((i + 1) % kRowsPerStep == 0 || i + 1 == rows.size()) {
      if (!writer.Write(text)) return {false, writer.error()};
      text.clear();
      if (progress && !progress(i + 1, rows.size())) return {false, kSaveCancelled};
    }
  }
  // The text still holds only the header when there are no rows.
  if (!text.empty() && !writer.Write(text)) return {false, writer.error()};
  return writer.Commit();
}
