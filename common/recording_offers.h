// The offers the tools make of their recordings: a finished connection's,
// and those an earlier run left on disk when it ended without saving them (a
// crash, a kill, power loss).
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "offer_queue.h"
#include "recording.h"

// The recording as CSV (or the .tlog itself for a ".tlog" name), proposed as
// "FDmessages_<now>.csv"; saved gets the written path. The offer owns the
// recording and discards it when done.
Offer RecordingOffer(const std::shared_ptr<Recording>& recording, const QDateTime& now,
                     std::function<void(const QString& path)> saved);

// The spools of the tool in folder that no running program holds, each
// offered once under "Save unsaved recording from <start>": telemetry as CSV
// (columns up to csvLastIndex, time word timeWord), text logs as they are.
// Removed once saved or declined; an empty one is removed at once. `offered`
// keeps the paths already in the queue, so a second call adds none of them.
std::vector<Offer> UnsavedRecordingOffers(const std::string& folder, const std::string& tool,
                                          int csvLastIndex, const std::string& timeWord,
                                          std::shared_ptr<std::set<std::string>> offered);
