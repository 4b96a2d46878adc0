/*
 * Puts the Qt file dialogs and message box behind SaveDialogSeam, builds the proposed time-stamped
 * names and drives picture saving. SavePictureWithRetry proposes a name and asks through
 * AskAndRemember, which stores the chosen absolute path and its folder back into the caller's
 * SaveDialogState. It then calls the given writer, showing the error and asking again until a
 * write succeeds or the user cancels.
 */
#include "save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>

#include "common_texts.h"

// Built once from the common filter texts, in SaveFilter order, so index 1 is the first entry.
const QStringList kSaveDialogFilters = [] {
  QStringList filters;
  for (const char* filter : common_text::kSaveFilters) filters << QLatin1String(filter);
  return filters;
}();

std::optional<QString> QtSaveDialogSeam::AskFileName(QWidget* parent,
                                                     const SaveDialogState& state) {
  // A stored index outside the list is clamped: 0 becomes the first entry, a value too large the
  // last.
  const int index = qBound(1, state.filterIndex, static_cast<int>(kSaveDialogFilters.size()));
  // Passed in and out: it preselects a type, and after the dialog it holds the type the user
  // picked.
  QString selected = kSaveDialogFilters.at(index - 1);
  // With a remembered folder, only the name part of fileName is joined to it: folder /home/u/logs
  // and fileName /tmp/a.csv open at /home/u/logs/a.csv.
  const QString start = state.initialDir.isEmpty()
                            ? state.fileName
                            : QDir(state.initialDir).filePath(QFileInfo(state.fileName).fileName());
  const QString path = QFileDialog::getSaveFileName(
      parent, state.title, start, kSaveDialogFilters.join(QStringLiteral(";;")), &selected);
  // The dialog gives an empty path when cancelled.
  if (path.isEmpty()) return std::nullopt;
  // The save step picks the format by the name's ending, so a name typed
  // without one gets the telemetry log's when that type was chosen.
  if (selected == kSaveDialogFilters.at(SaveFilter::kTlog - 1) &&
      QFileInfo(path).suffix().isEmpty()) {
    return path + QLatin1String(".tlog");
  }
  return path;
}

std::optional<QString> SaveDialogSeam::QtAskOpenFileName(QWidget* parent, const QString& title,
                                                         const QString& folder,
                                                         const QString& filters) {
  const QString path = QFileDialog::getOpenFileName(parent, title, folder, filters);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

void QtSaveDialogSeam::ShowError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::warning(parent, title, text);
}

// HH is the 24-hour hour, so the names sort in time order.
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
  // Made absolute so the remembered folder is a full path even if the seam returns a relative
  // name.
  const QString absolute = QFileInfo(*path).absoluteFilePath();
  state.fileName = absolute;
  state.initialDir = QFileInfo(absolute).absolutePath();
  return absolute;
}
}  // namespace

bool SaveWidgetPicture(QWidget& widget, const QString& path) {
  return widget.grab().save(path, "PNG");
}

std::optional<QString> SavePictureWithRetry(QWidget* parent, SaveDialogSeam& seam,
                                            SaveDialogState& state, const QString& namePrefix,
                                            const std::function<bool(const QString&)>& write,
                                            const QString& failedTitle, const QString& failedText) {
  // Each call forces the Screenshot type and a fresh time-stamped .png name, replacing what the
  // state remembered.
  state.filterIndex = SaveFilter::kScreenshot;
  state.fileName = namePrefix +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                   QStringLiteral(".png");
  // After a failed write the state still holds the chosen path, so the dialog reopens on it.
  for (;;) {
    const std::optional<QString> chosen = AskAndRemember(parent, seam, state);
    if (!chosen) return std::nullopt;
    const QString& absolute = *chosen;
    if (write(absolute)) return absolute;
    seam.ShowError(parent, failedTitle, failedText.arg(absolute));
  }
}
