// The charts' visible range as CSV rows: one row per frame that any chart holds
// a point of (full resolution where the history still has it, the blocks'
// extremes where it does not), with the frame number, the seconds since
// connect and each chart's value there; a chart without a point at that frame
// leaves its cell empty.
#pragma once

#include <string>
#include <vector>

#include "atomic_file.h"
#include "chart_history.h"

struct ChartExportRow {
  static constexpr size_t kMaxSeries = 3;
  double frame = 0;
  double seconds = 0;
  float values[kMaxSeries] = {};
  bool held[kMaxSeries] = {};
};

// Merges the series' points (each in order, as ChartHistory::HeldPoints gives
// them; at most kMaxSeries) by frame number.
std::vector<ChartExportRow> MergeChartPoints(
    const std::vector<std::vector<ChartHistory::Point>>& series);

// "Frame;Seconds;<name>;..." and a line break.
std::string ChartCsvHeader(const std::vector<std::string>& seriesNames);
// One line: the frame, the seconds with six decimals, each value in the
// shortest form that reads back as the same float; a point as decimal
// separator whatever the locale.
void AppendChartCsvRow(std::string& out, const ChartExportRow& row, size_t seriesCount);

// Writes header and rows through a temporary file renamed over the target;
// progress counts rows and may cancel.
SaveResult WriteChartCsv(const std::string& path, const std::vector<std::string>& seriesNames,
                         const std::vector<ChartExportRow>& rows, const SaveProgress& progress);
