// Every text fcdemo shows: the translatable ones under their translation ids
// (a translation replaces them by id), then the fixed ones.
#pragma once

#include <QString>

#include "translated_text.h"

namespace fcdemo_text {

extern const TextEntry capTsFc;
extern const TextEntry capBootTime;
extern const TextEntry hntBootTime;
extern const TextEntry capPort;
extern const TextEntry hntPort;
extern const TextEntry capConnect;
extern const TextEntry hntConnect;
extern const TextEntry capDisconnect;
extern const TextEntry hntDisconnect;
extern const TextEntry hntSpeed;
extern const TextEntry capRecord;
extern const TextEntry hntRecord;
extern const TextEntry capCenter;
extern const TextEntry hntCenter;
extern const TextEntry hntTiltControl;
extern const TextEntry hntTiltMode;
extern const TextEntry hntPanMode;
extern const TextEntry hntPanControl;
extern const TextEntry capClose;
extern const TextEntry hntClose;
extern const TextEntry hntStatusBar;
extern const TextEntry rsSaved;
extern const TextEntry rsDisconnected;
extern const TextEntry rsConnected;
extern const TextEntry rsTime;
extern const TextEntry rsValue;
// The charts' context menu and the saving of their picture.
extern const TextEntry capChartPause;
extern const TextEntry capChartFollow;
extern const TextEntry capChartShowAll;
extern const TextEntry capChartSavePicture;
extern const TextEntry rsChartPictureFailedTitle;
extern const TextEntry rsChartPictureFailed;  // %1: the file
// Readout, markers, statistics, seconds axis and export of the charts.
extern const TextEntry capChartClearMarkers;
extern const TextEntry capChartSeconds;
extern const TextEntry capChartExport;
extern const TextEntry rsChartReadoutPoint;  // %1 frame, %2 seconds, %3 series, %4 value
extern const TextEntry
    rsChartReadoutColumn;                  // %1-%2 frames, %3-%4 seconds, %5 series, %6 min, %7 max
extern const TextEntry rsChartDifference;  // %1 frames, %2 seconds, %3 value
extern const TextEntry rsChartStatistics;  // %1 min, %2 max, %3 mean, %4 peak-to-peak, %5 points
extern const TextEntry rsChartNoPoints;

// The port box's placeholder; the axes as mode boxes' titles, grid row
// headings and chart titles.
extern const TextEntry capPortPlaceholder;
extern const TextEntry capTilt;
extern const TextEntry capPan;
extern const TextEntry capRoll;

// Not translated.
extern const char* const kApplicationTitle;  // "K75 Demo"
extern const char* const kVersion;
extern const char* const kCaptionSeparator;  // between title and version
extern const char* const kGridCorner;
extern const char* const kDegreeSuffix;

}  // namespace fcdemo_text
