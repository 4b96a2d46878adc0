// One file write on a worker thread that reports back by signals on the
// thread that started it: its progress, then its result. Nothing waits for
// it; whatever the write reads must be the worker's alone until it finished.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "atomic_file.h"

// Writes one file to the path; the progress callback may cancel.
using FileWriteFn =
    std::function<SaveResult(const std::string& path, const SaveProgress& progress)>;

class BackgroundWrite : public QObject {
  Q_OBJECT

 public:
  // Starts at once. write must stay valid until finished was emitted.
  BackgroundWrite(const std::string& path, const FileWriteFn& write, QObject* parent = nullptr);
  // Waits for the worker: the write always completes or stops by its progress.
  ~BackgroundWrite() override;

  // Asks the write to stop; it then finishes with kSaveCancelled.
  void Cancel() { cancelled_.store(true); }

 signals:
  // Bytes done of all, at most every few milliseconds.
  void progressed(quint64 done, quint64 total);
  // ok, or the reason (kSaveCancelled when cancelled).
  void finished(bool ok, const QString& error);

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> progressPosted_{false};
  std::thread worker_;
};
