// The file-save dialog behind a seam, and the save step that keeps offering it
// until the file is written or the user cancels.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "csv_log.h"

class QWidget;

// What the tools' one save dialog remembers between uses (and between runs).
struct SaveDialogState {
  QString title;
  QString fileName;     // proposed, then the last chosen, file name
  QString initialDir;   // folder the dialog opens in
  int filterIndex = 1;  // 1-based entry of kSaveDialogFilters
};

// "CSV file|*.csv|Text files|*.txt|Screenshot|*.png|All files|*|MAVLink
// telemetry log|*.tlog" in Qt's form.
extern const QStringList kSaveDialogFilters;
// The 1-based entry of the telemetry log, and whether a chosen path names one.
constexpr int kTlogFilterIndex = 5;
bool IsTlogPath(const QString& path);

// The dialog and the error box as one replaceable piece, so tests can answer them.
class SaveDialogSeam {
 public:
  virtual ~SaveDialogSeam() = default;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<QString> AskFileName(QWidget* parent, const SaveDialogState& state) = 0;
  virtual void ShowError(QWidget* parent, const QString& title, const QString& text) = 0;
};

// QFileDialog and QMessageBox.
class QtSaveDialogSeam : public SaveDialogSeam {
 public:
  std::optional<QString> AskFileName(QWidget* parent, const SaveDialogState& state) override;
  void ShowError(QWidget* parent, const QString& title, const QString& text) override;
};

// "FDmessages_yyyyMMdd_hhmmss.csv" for the given local time.
QString ProposedCsvName(const QDateTime& now);
// "yyyyMMdd_hhmmss.txt" for the given local time.
QString ProposedTextName(const QDateTime& now);

// Asks for a file and writes the lines there. A write that fails shows its
// reason and asks again, so nothing is lost unless the user cancels. Returns
// the written path, or nothing when the user cancelled. Updates the state's
// file name and folder to the chosen ones.
std::optional<QString> SaveLinesWithRetry(QWidget* parent, SaveDialogSeam& seam,
                                          SaveDialogState& state, const CsvLines& lines);

// Writes one file to the chosen path; the progress callback may cancel.
using FileWriteFn =
    std::function<SaveResult(const std::string& path, const SaveProgress& progress)>;

// The same dialog loop for any writer. The writing runs off the window's
// thread while the window's events go on; a write longer than half a second
// shows a progress dialog whose Cancel goes back to the file dialog.
std::optional<QString> SaveWithRetry(QWidget* parent, SaveDialogSeam& seam, SaveDialogState& state,
                                     const FileWriteFn& write);

struct CsvExportOptions;
// Saves a spooled recording: as CSV, or the .tlog itself when the chosen
// name ends in .tlog.
std::optional<QString> SaveSpoolWithRetry(QWidget* parent, SaveDialogSeam& seam,
                                          SaveDialogState& state, const std::string& tlogPath,
                                          const CsvExportOptions& options);

// Runs write on a worker thread and returns its result; the calling thread
// handles its events meanwhile (so the window keeps drawing).
SaveResult RunWriteInBackground(QWidget* parent, const std::string& path, const FileWriteFn& write);
// True while RunWriteInBackground runs; the window waits with closing.
bool BackgroundWriteRunning();

// The save dialog's "Screenshot|*.png" entry (1-based, as filterIndex).
inline constexpr int kScreenshotFilter = 3;

// The widget as it is shown, written as PNG; false when the file cannot be written.
bool SaveWidgetPicture(QWidget& widget, const QString& path);

// Asks for a PNG file through the Screenshot entry, proposing
// "<namePrefix>yyyyMMdd_HHmmss.png", and writes it with `write`. A write that
// fails shows failedTitle and failedText (%1: the file) and asks again. Returns
// the written path, or nothing when the user cancelled.
std::optional<QString> SavePictureWithRetry(QWidget* parent, SaveDialogSeam& seam,
                                            SaveDialogState& state, const QString& namePrefix,
                                            const std::function<bool(const QString&)>& write,
                                            const QString& failedTitle, const QString& failedText);
