#include "save_dialog.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <thread>

#include "common_texts.h"
#include "csv_export.h"

const QStringList kSaveDialogFilters = [] {
  QStringList filters;
  for (const char* filter : common_text::kSaveFilters) filters << QLatin1String(filter);
  return filters;
}();

bool IsTlogPath(const QString& path) {
  return path.endsWith(QLatin1String(".tlog"), Qt::CaseInsensitive);
}

std::optional<QString> QtSaveDialogSeam::AskFileName(QWidget* parent,
                                                     const SaveDialogState& state) {
  const int index = qBound(1, state.filterIndex, static_cast<int>(kSaveDialogFilters.size()));
  QString selected = kSaveDialogFilters.at(index - 1);
  const QString start = state.initialDir.isEmpty()
                            ? state.fileName
                            : QDir(state.initialDir).filePath(QFileInfo(state.fileName).fileName());
  const QString path = QFileDialog::getSaveFileName(
      parent, state.title, start, kSaveDialogFilters.join(QStringLiteral(";;")), &selected);
  if (path.isEmpty()) return std::nullopt;
  // The save step picks the format by the name's ending, so a name typed
  // without one gets the telemetry log's when that type was chosen.
  if (selected == kSaveDialogFilters.at(kTlogFilterIndex - 1) &&
      QFileInfo(path).suffix().isEmpty()) {
    return path + QLatin1String(".tlog");
  }
  return path;
}

void QtSaveDialogSeam::ShowError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::warning(parent, title, text);
}

QString ProposedCsvName(const QDateTime& now) {
  return QLatin1String(common_text::kCsvNamePrefix) +
         now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".csv");
}

QString ProposedTextName(const QDateTime& now) {
  return now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".txt");
}

namespace {
// The chosen file as an absolute path, remembered with its folder for the
// next time the dialog opens; nothing when the user cancelled.
std::optional<QString> AskAndRemember(QWidget* parent, SaveDialogSeam& seam,
                                      SaveDialogState& state) {
  const std::optional<QString> path = seam.AskFileName(parent, state);
  if (!path) return std::nullopt;
  const QString absolute = QFileInfo(*path).absoluteFilePath();
  state.fileName = absolute;
  state.initialDir = QFileInfo(absolute).absolutePath();
  return absolute;
}
}  // namespace

std::optional<QString> SaveLinesWithRetry(QWidget* parent, SaveDialogSeam& seam,
                                          SaveDialogState& state, const CsvLines& lines) {
  return SaveWithRetry(parent, seam, state, [&lines](const std::string& path, const SaveProgress&) {
    return WriteLinesToFile(path, lines);
  });
}

std::optional<QString> SaveWithRetry(QWidget* parent, SaveDialogSeam& seam, SaveDialogState& state,
                                     const FileWriteFn& write) {
  for (;;) {
    const std::optional<QString> chosen = AskAndRemember(parent, seam, state);
    if (!chosen) return std::nullopt;
    const QString& absolute = *chosen;
    const SaveResult result =
        RunWriteInBackground(parent, QFile::encodeName(absolute).toStdString(), write);
    if (result.ok) return absolute;
    if (result.error == kSaveCancelled) continue;  // the progress dialog's Cancel: ask again
    seam.ShowError(
        parent, Tr(common_text::titSaveFailed),
        Tr(common_text::errCreateFile).arg(absolute, QString::fromStdString(result.error)));
  }
}

std::optional<QString> SaveSpoolWithRetry(QWidget* parent, SaveDialogSeam& seam,
                                          SaveDialogState& state, const std::string& tlogPath,
                                          const CsvExportOptions& options) {
  return SaveWithRetry(parent, seam, state,
                       [&](const std::string& path, const SaveProgress& progress) -> SaveResult {
                         if (IsTlogPath(QFile::decodeName(path.c_str()))) {
                           return CopyFileAtomically(tlogPath, path, progress);
                         }
                         const CsvExportResult result =
                             WriteCsvFromTlog(tlogPath, path, options, progress);
                         return {result.ok, result.error};
                       });
}

namespace {
std::atomic<int> writesRunning{0};
constexpr int kProgressDelayMs = 500;
constexpr int kProgressStepMs = 50;
constexpr int kProgressSteps = 1000;
}  // namespace

bool BackgroundWriteRunning() {
  return writesRunning.load() > 0;
}

SaveResult RunWriteInBackground(QWidget* parent, const std::string& path,
                                const FileWriteFn& write) {
  std::atomic<uint64_t> done{0};
  std::atomic<uint64_t> total{0};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  SaveResult result;
  QEventLoop loop;
  ++writesRunning;
  std::thread worker([&] {
    result = write(path, [&](uint64_t d, uint64_t t) {
      done.store(d);
      total.store(t);
      return !cancelled.load();
    });
    finished.store(true);
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });

  // The progress dialog appears only for a write that takes a while.
  std::unique_ptr<QProgressDialog> progress;
  QTimer tick;
  tick.setInterval(kProgressStepMs);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (!progress) {
      // Built without texts so it keeps Qt's own translated Cancel button.
      progress = std::make_unique<QProgressDialog>(parent);
      progress->setLabelText(Tr(common_text::capSavingFile).arg(QFile::decodeName(path.c_str())));
      progress->setRange(0, kProgressSteps);
      progress->setObjectName(QStringLiteral("SaveProgress"));
      progress->setWindowModality(Qt::WindowModal);
      progress->setMinimumDuration(0);
      progress->setAutoClose(false);
      progress->setAutoReset(false);
      QObject::connect(progress.get(), &QProgressDialog::canceled, [&] { cancelled.store(true); });
      progress->show();
    }
    const uint64_t t = total.load();
    if (t > 0) progress->setValue(static_cast<int>(done.load() * kProgressSteps / t));
  });
  QTimer::singleShot(kProgressDelayMs, &tick, [&tick] { tick.start(); });
  if (!finished.load()) loop.exec();
  // The loop also ends when the application quits; the write still finishes.
  worker.join();
  tick.stop();
  --writesRunning;
  return result;
}

bool SaveWidgetPicture(QWidget& widget, const QString& path) {
  return widget.grab().save(path, "PNG");
}

std::optional<QString> SavePictureWithRetry(QWidget* parent, SaveDialogSeam& seam,
                                            SaveDialogState& state, const QString& namePrefix,
                                            const std::function<bool(const QString&)>& write,
                                            const QString& failedTitle, const QString& failedText) {
  state.filterIndex = kScreenshotFilter;
  state.fileName = namePrefix +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                   QStringLiteral(".png");
  for (;;) {
    const std::optional<QString> chosen = AskAndRemember(parent, seam, state);
    if (!chosen) return std::nullopt;
    const QString& absolute = *chosen;
    if (write(absolute)) return absolute;
    seam.ShowError(parent, failedTitle, failedText.arg(absolute));
  }
}
