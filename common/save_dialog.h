// The file-save dialog behind a seam, the names it proposes, and the picture
// save that keeps offering it until the file is written or the user cancels.
// Recordings and logs are offered through the OfferQueue.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// The entries of kSaveDialogFilters, 1-based as filterIndex counts them and
// the stored properties keep them.
struct SaveFilter {
  enum : int { kCsv = 1, kText, kScreenshot, kAllFiles, kTlog };
};

// What the tools' one save dialog remembers between uses (and between runs).
struct SaveDialogState {
  QString title;
  QString fileName;                    // proposed, then the last chosen, file name
  QString initialDir;                  // folder the dialog opens in
  int filterIndex = SaveFilter::kCsv;  // a SaveFilter entry
};

// "CSV file|*.csv|Text files|*.txt|Screenshot|*.png|All files|*|MAVLink
// telemetry log|*.tlog" in Qt's form.
extern const QStringList kSaveDialogFilters;

// The dialog and the error box as one replaceable piece, so tests can answer them.
class SaveDialogSeam {
 public:
  virtual ~SaveDialogSeam() = default;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<QString> AskFileName(QWidget* parent, const SaveDialogState& state) = 0;
  virtual void ShowError(QWidget* parent, const QString& title, const QString& text) = 0;
  // A file to open; filters in Qt's form. Nothing when the user cancels.
  virtual std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title,
                                                 const QString& folder, const QString& filters) {
    return QtAskOpenFileName(parent, title, folder, filters);
  }

 protected:
  static std::optional<QString> QtAskOpenFileName(QWidget* parent, const QString& title,
                                                  const QString& folder, const QString& filters);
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
