/*
 * Turns recordings into save offers. RecordingOffer wraps a finished connection's recording,
 * exported on the worker and discarded when done. UnsavedRecordingOffers scans the spool folder
 * for this tool's leftover spools, exporting telemetry as CSV and copying text logs. The shared
 * offered set stops a spool from being queued twice.
 */
#include "recording_offers.h"

#include <QLocale>
#include <QTimeZone>

#include "common_texts.h"
#include "spool_folder.h"

Offer RecordingOffer(const std::shared_ptr<Recording>& recording, const QDateTime& now,
                     std::function<void(const QString& path)> saved) {
  Offer offer;
  offer.filterIndex = SaveFilter::kCsv;
  offer.fileName = ProposedCsvName(now);
  // The recording gets no more frames: the worker reads it alone.
  offer.write = [recording](const std::string& path, const SaveProgress& progress) {
    return recording->Export(path, progress);
  };
  offer.saved = std::move(saved);
  // Runs whether the file was saved or declined.
  offer.done = [recording] { recording->Discard(); };
  return offer;
}

std::vector<Offer> UnsavedRecordingOffers(const std::string& folder, const std::string& tool,
                                          int csvLastIndex, const std::string& timeWord,
                                          std::shared_ptr<std::set<std::string>> offered) {
  std::vector<Offer> offers;
  if (folder.empty()) return offers;
  for (const SpoolEntry& entry : FindOrphanSpools(folder)) {
    // Spools of the other tool, and those already in the queue, are skipped.
    if (entry.name.tool != tool || offered->count(entry.path) > 0) continue;
    if (entry.bytes == 0) {
      // An empty spool has nothing to save and is removed without an offer.
      RemoveSpool(entry.path);
      continue;
    }
    offered->insert(entry.path);
    // The stamp is in microseconds and QDateTime takes milliseconds; for example, 2,500,000 µs
    // becomes 2,500 ms.
    const QDateTime started = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(entry.name.startStampUs / 1000), QTimeZone::systemTimeZone());
    Offer offer;
    offer.title =
        Tr(common_text::titUnsavedRecording).arg(QLocale().toString(started, QLocale::ShortFormat));
    offer.restoreTitle = true;
    // A copy, so the lambdas own the path after entry is gone.
    const std::string path = entry.path;
    if (entry.name.kind == SpoolKind::Telemetry) {
      offer.filterIndex = SaveFilter::kCsv;
      offer.fileName = ProposedCsvName(started);
      const CsvExportOptions options =
          MakeCsvExportOptions(csvLastIndex, timeWord, entry.name.startStampUs);
      offer.write = [path, options](const std::string& target, const SaveProgress& progress) {
        return ExportSpool(path, target, options, progress);
      };
    } else {
      offer.filterIndex = SaveFilter::kText;
      offer.fileName = ProposedTextName(started);
      offer.write = [path](const std::string& target, const SaveProgress& progress) {
        return CopyFileAtomically(path, target, progress);
      };
    }
    // Removing the path from offered lets a spool that failed to be removed be offered again by a
    // later scan.
    offer.done = [path, offered] {
      RemoveSpool(path);
      offered->erase(path);
    };
    offers.push_back(std::move(offer));
  }
  return offers;
}
