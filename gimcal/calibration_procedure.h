// The guided calibration as the window sees it: the current run, fed with
// what happens on the line and what the operator does, and kept on disk after
// every change (report and state, written off the caller's thread, each file
// replaced whole). Finds the run an earlier gimcal left unfinished so it can
// be continued. Free of Qt.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "calibration_run.h"

// StateFolder()/reports; "" without a state folder.
std::string DefaultReportFolder();

// Writes files on a thread of its own, started by the first Post; of several
// texts posted for one path before it gets there only the newest is written.
class BackgroundFileWriter {
 public:
  BackgroundFileWriter() = default;
  // Writes what is still pending before it returns.
  ~BackgroundFileWriter();
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  void Post(const std::string& path, std::string text);
  // Waits until everything posted so far is written.
  void Flush();
  // The reason the last write failed, "" when the last write went well.
  std::string LastError() const;

 private:
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::map<std::string, std::string> pending_;
  bool busy_ = false;
  bool stop_ = false;
  std::string lastError_;
  std::thread thread_;
};

class CalibrationProcedure {
 public:
  // folder: where reports go; tool: program and version for the report.
  CalibrationProcedure(const ProcedureClock& clock, std::string folder, std::string tool);

  // ---- The line; the current run, if any, hears of it ----
  void Connected(const std::string& port, int baud);
  void Disconnected();
  void FrameReceived();
  void TextReport(uint8_t type, const std::string& text);
  void CommandSent(uint8_t code);
  void ValueShown(ValueSlot slot, const std::string& text);
  void Tick();

  // ---- Runs ----
  struct Unfinished {
    std::string reportPath;
    std::string statePath;
    CalibrationRun::Stored stored;
  };
  // The most recently started run in the folder that is still in progress,
  // other than the current one.
  std::optional<Unfinished> FindUnfinished() const;
  // A new run with its own report file named by the local date and time.
  void StartNew();
  // Takes up a run found on disk; its report file goes on being written.
  void Continue(const Unfinished& found);
  // Marks a run found on disk as abandoned, so it is not offered again.
  void Abandon(const Unfinished& found);

  bool HasRun() const { return run_ != nullptr; }
  const CalibrationRun& run() const { return *run_; }

  // ---- The operator ----
  void Back();
  void Next();
  void Skip();
  void SetNote(const std::string& note);
  // Writes the files now, with the latest values (the values alone do not
  // cause a write).
  void WriteNow();

  const std::string& reportPath() const { return reportPath_; }
  std::string ReportText() const;
  // Why the report could not be kept on disk, "" while it can.
  std::string WriteError() const;
  // Waits for the writes posted so far (tests, and before the program ends).
  void Flush() { writer_.Flush(); }

 private:
  // Tells the run, if any, and writes the files when that changed it.
  template <class... Params, class... Args>
  void Change(void (CalibrationRun::*change)(Params...), Args&&... args);
  // Posts the files when the run changed since they were last posted.
  void Persist();
  void Post();

  const ProcedureClock& clock_;
  std::string folder_;
  std::string tool_;
  std::unique_ptr<CalibrationRun> run_;
  std::string reportPath_;
  std::string statePath_;
  std::string folderError_;
  uint64_t postedRevision_ = 0;
  bool connected_ = false;
  std::string port_;
  int baud_ = 0;
  std::array<std::string, kValueSlotCount> values_{};
  BackgroundFileWriter writer_;
};
