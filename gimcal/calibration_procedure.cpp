/*
 * Keeps the current CalibrationRun in step with the line and the operator, and mirrors it to a
 * report file and a state file after each change. Every event goes through Change, which calls the
 * run's member and then Persist. Persist posts both texts only when the run's revision moved, and
 * BackgroundFileWriter writes them on its own thread, where the newest text for a path wins.
 * FindUnfinished scans the folder for state files whose status line says running, and StartNew,
 * Continue or Abandon then decide what becomes of them.
 */
#include "calibration_procedure.h"

#include <dirent.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>

#include "atomic_file.h"
#include "calibration_report.h"
#include "spool_folder.h"

namespace {

constexpr char kReportExtension[] = ".txt";
constexpr char kStateExtension[] = ".state";

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first bytes of a file, enough for a state's status line.
std::string ReadHead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(64, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return head;
}

// "calibration_20261217_091502", local time; "_2", "_3" ... when taken.
std::string FreeBaseName(const std::string& folder, int64_t wallMs) {
  const std::time_t seconds = static_cast<std::time_t>(wallMs / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
  const std::string base = folder + "/calibration_" + stamp;
  std::string name = base;
  // Both extensions are checked, so a name is free only when neither its report nor its state
  // exists. With base.txt taken, base_2 is tried next, then base_3.
  for (int n = 2; Exists(name + kReportExtension) || Exists(name + kStateExtension); ++n) {
    name = base + "_" + std::to_string(n);
  }
  return name;
}

}  // namespace

std::string DefaultReportFolder() {
  const std::string state = StateFolder();
  // With no state folder the result stays empty rather than becoming "/reports".
  return state.empty() ? state : state + "/reports";
}

// ---- BackgroundFileWriter ----

BackgroundFileWriter::~BackgroundFileWriter() {
  if (!thread_.joinable()) return;  // nothing was ever posted
  {
    std::lock_guard lock(mutex_);
    // stop_ is set under the lock so Work's wait predicate cannot miss it between checking and
    // sleeping.
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void BackgroundFileWriter::Post(const std::string& path, std::string text) {
  {
    std::lock_guard lock(mutex_);
    // A path posted again before Work takes it replaces the earlier text, so only the newest is
    // written.
    pending_[path] = std::move(text);
    // The thread starts with the first file, so a gimcal that never runs a
    // calibration has none.
    if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
  }
  wake_.notify_one();
}

void BackgroundFileWriter::Flush() {
  std::unique_lock lock(mutex_);
  // Both conditions are needed. pending_ is already empty once Work takes a batch, but that batch
  // is still being written while busy_ holds. If nothing was ever posted, both hold and this
  // returns at once.
  idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

std::string BackgroundFileWriter::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

void BackgroundFileWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
    // Pending files are written before the thread ends.
    if (pending_.empty()) return;
    std::map<std::string, std::string> batch;
    // Swapping the whole map out lets Post add texts while this batch is written without the lock.
    // A path posted meanwhile is written in the next round.
    batch.swap(pending_);
    busy_ = true;
    lock.unlock();
    std::string error;
    for (const auto& [path, text] : batch) {
      const SaveResult result = WriteFileAtomically(path, text);
      // Only the last failure of a batch is kept, and a batch that writes every file clears
      // lastError_ below.
      if (!result.ok) error = path + ": " + result.error;
    }
    lock.lock();
    lastError_ = error;
    busy_ = false;
    // Idle is announced only when nothing arrived during the writing. Otherwise the loop takes the
    // new batch first, and Flush keeps waiting.
    if (pending_.empty()) idle_.notify_all();
  }
}

// ---- CalibrationProcedure ----

CalibrationProcedure::CalibrationProcedure(const ProcedureClock& clock, std::string folder,
                                           std::string tool)
    : clock_(clock), folder_(std::move(folder)), tool_(std::move(tool)) {}

template <class... Params, class... Args>
void CalibrationProcedure::Change(void (CalibrationRun::*change)(Params...), Args&&... args) {
  // Without a run the event is dropped here. Connected and ValueShown still keep the port, baud
  // and values for a run started later.
  if (!run_) return;
  ((*run_).*change)(std::forward<Args>(args)...);
  Persist();
}

void CalibrationProcedure::Connected(const std::string& port, int baud) {
  connected_ = true;
  port_ = port;
  baud_ = baud;
  Change(&CalibrationRun::Connected, port, baud);
}

void CalibrationProcedure::Disconnected() {
  // A second Disconnected, or one before any Connected, reaches no run.
  if (!connected_) return;
  connected_ = false;
  Change(&CalibrationRun::Disconnected);
}

void CalibrationProcedure::FrameReceived() {
  Change(&CalibrationRun::FrameReceived);
}

void CalibrationProcedure::TextReport(uint8_t type, const std::string& text) {
  Change(&CalibrationRun::TextReport, type, text);
}

void CalibrationProcedure::CommandSent(uint8_t code) {
  Change(&CalibrationRun::CommandSent, code);
}

void CalibrationProcedure::ValueShown(ValueSlot slot, const std::string& text) {
  // An empty text leaves the earlier value in values_, which StartNew hands to a new run. The run
  // is told here without Persist, so values alone cause no write.
  if (!text.empty()) values_[static_cast<size_t>(slot)] = text;
  if (run_) run_->ValueShown(slot, text);
}

void CalibrationProcedure::Tick() {
  Change(&CalibrationRun::Tick);
}

std::optional<CalibrationProcedure::Unfinished> CalibrationProcedure::FindUnfinished() const {
  std::optional<Unfinished> latest;
  DIR* dir = ::opendir(folder_.c_str());
  if (dir == nullptr) return latest;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!EndsWith(name, kStateExtension)) continue;
    const std::string statePath = folder_ + "/" + name;
    // The current run's own state file is skipped, so it is never offered as unfinished.
    if (statePath == statePath_) continue;
    // Most files are of runs that ended: only a running one is read whole.
    if (CalibrationStateStatus(ReadHead(statePath)) != CalibrationRun::Status::kRunning) continue;
    const std::optional<std::string> text = ReadWhole(statePath);
    if (!text) continue;
    std::optional<CalibrationRun::Stored> stored = ParseCalibrationState(*text);
    if (!stored || stored->status != CalibrationRun::Status::kRunning) continue;
    // Of several running states the one with the latest startWallMs wins. On equal start times the
    // one read first stays.
    if (latest && latest->stored.startWallMs >= stored->startWallMs) continue;
    // sizeof counts the terminating zero, so 7 - 1 = 6 characters of ".state" are cut before
    // ".txt" is added.
    const std::string base = statePath.substr(0, statePath.size() - (sizeof kStateExtension - 1));
    latest = Unfinished{base + kReportExtension, statePath, std::move(*stored)};
  }
  ::closedir(dir);
  return latest;
}

void CalibrationProcedure::StartNew() {
  run_ = std::make_unique<CalibrationRun>(clock_);
  run_->Start();
  folderError_.clear();
  const SaveResult made = MakeSpoolFolder(folder_);
  // A folder that cannot be made is remembered, not fatal: the run still starts, and Post tries to
  // make the folder again at each write.
  if (!made.ok) folderError_ = folder_ + ": " + made.error;
  // The name comes from the run's start time, so Start must already have been called.
  const std::string base = FreeBaseName(folder_, run_->startWallMs());
  reportPath_ = base + kReportExtension;
  statePath_ = base + kStateExtension;
  for (int slot = 0; slot < kValueSlotCount; ++slot) {
    // Values shown before the run existed are handed over, so its first files already carry them.
    run_->ValueShown(static_cast<ValueSlot>(slot), values_[static_cast<size_t>(slot)]);
  }
  if (connected_) run_->Connected(port_, baud_);
  // The first files are written at once, before any change to the run.
  Post();
}

void CalibrationProcedure::Continue(const Unfinished& found) {
  run_ = std::make_unique<CalibrationRun>(clock_);
  run_->Restore(found.stored);
  folderError_.clear();
  reportPath_ = found.reportPath;
  statePath_ = found.statePath;
  // The restored run hears of the current connection. The values kept in values_ are not replayed
  // into it.
  if (connected_) run_->Connected(port_, baud_);
  Post();
}

void CalibrationProcedure::Abandon(const Unfinished& found) {
  // A run of its own, so run_ and its paths stay untouched; only the found files are rewritten.
  CalibrationRun old(clock_);
  old.Restore(found.stored);
  old.Abandon();
  writer_.Post(found.statePath, CalibrationStateText(old.Save()));
  writer_.Post(found.reportPath, CalibrationReportText(old, tool_, clock_.WallMs()));
}

void CalibrationProcedure::Back() {
  Change(&CalibrationRun::Back);
}

void CalibrationProcedure::Next() {
  Change(&CalibrationRun::Next);
}

void CalibrationProcedure::Skip() {
  Change(&CalibrationRun::Skip);
}

void CalibrationProcedure::SetNote(const std::string& note) {
  Change(&CalibrationRun::SetNote, note);
}

void CalibrationProcedure::WriteNow() {
  if (run_) Post();
}

std::string CalibrationProcedure::ReportText() const {
  return run_ ? CalibrationReportText(*run_, tool_, clock_.WallMs()) : std::string();
}

std::string CalibrationProcedure::WriteError() const {
  // A folder that cannot be made is reported before any write error.
  return folderError_.empty() ? writer_.LastError() : folderError_;
}

void CalibrationProcedure::Persist() {
  if (run_ && run_->revision() != postedRevision_) Post();
}

void CalibrationProcedure::Post() {
  // The revision counts as posted before the folder is checked. While the folder still cannot be
  // made, nothing is written until the run changes again or WriteNow is called.
  postedRevision_ = run_->revision();
  if (!folderError_.empty()) {
    // The folder may have become writable since.
    if (!MakeSpoolFolder(folder_).ok) return;
    folderError_.clear();
  }
  // Needs run_: every caller checks it or has just made it.
  writer_.Post(statePath_, CalibrationStateText(run_->Save()));
  writer_.Post(reportPath_, ReportText());
}
