// The support bundle: one .tar.gz with what an engineer needs to understand a
// problem at the user's desk -- the program and system, the stored settings,
// the serial ports as the port help sees them, the last diagnostic lines, and
// what the tool adds (gimcal's text log and calibration report, the
// recording's spool). Gathered on the window's thread, written on a worker.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "offer_queue.h"

// One file in the bundle, from bytes copied beforehand, from a file on disk
// (read on the worker, up to the size it had when the bundle began), or
// written by a function on the worker into a scratch file.
struct SupportBundleFile {
  QString name;  // inside the bundle's folder, e.g. "settings/gimcal.conf"
  QByteArray bytes;
  std::string sourcePath;
  std::function<SaveResult(const std::string& scratchPath)> produce;
};

struct SupportBundleParts {
  QString tool;         // "fcdemo", "gimcal"
  QDateTime createdAt;  // local time; names the bundle
  // Device paths to examine for the port report: the listed devices and the
  // port box's text. Examined on the worker.
  std::vector<std::string> ports;
  std::vector<SupportBundleFile> files;
};

// "k75-support_<tool>_<yyyyMMdd_HHmmss>.tar.gz"; the folder inside the
// archive has the same name without ".tar.gz".
QString SupportBundleName(const QString& tool, const QDateTime& localTime);

// The parts every tool's bundle holds: about.txt (tool, version, build, Qt,
// kernel), os-release, the stored settings and the diagnostic lines. The
// port report is added when the bundle is written.
SupportBundleParts CommonSupportBundleParts(const QString& tool, const QString& settingsPath,
                                            const std::vector<std::string>& ports);

// The tool's telemetry spool of this run (the current or last connection's),
// else the newest one a crashed run of the tool left; "" when there is none.
std::string NewestSpool(const std::string& spoolFolder, const std::string& tool);
// The newest file of a folder whose name ends in suffix (the guided
// calibration's reports); "" if none.
std::string NewestFile(const std::string& folder, const std::string& suffix = {});

// The ports as the help window sees them: the user and the groups the
// session carries, then per device its owner, group, mode, the advice and
// the processes that hold it.
std::string PortReport(const std::vector<std::string>& ports);

// Writes the bundle to path as a gzip-compressed tar archive, through a
// temporary file and a rename. Meant for a worker thread.
SaveResult WriteSupportBundle(const std::string& path, const SupportBundleParts& parts,
                              const SaveProgress& progress = {});

// The bundle as an offer: the save dialog proposes SupportBundleName, the
// bundle is written on a worker, a failed write asks again. The folder is
// remembered; the name and type stay those of the recordings. saved gets the
// written path.
Offer SupportBundleOffer(std::shared_ptr<const SupportBundleParts> parts,
                         std::function<void(const QString& path)> saved);
