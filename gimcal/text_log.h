// The text log: a read-only plain-text box that behaves as a list of lines.
// An empty log holds no line, and one empty line is a line of its own, so
// saving tells them apart.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "background_write.h"
#include "text_log_spool.h"

// The box shows only the last kShownLines lines; every line since the last
// clearing is also kept in a spool file (spoolFolder, by default the
// recordings' folder), so saving writes the whole log however long it is.
class TextLog : public QPlainTextEdit {
  Q_OBJECT
 public:
  // Enough to scroll back through many minutes of a chatty gimbal, while the
  // box's memory (about 650 bytes a line) and its layout work stay small.
  static constexpr int kShownLines = 10000;

  explicit TextLog(QWidget* parent = nullptr);
  ~TextLog() override;

  // Where the spool goes (tests); "" for the recordings' folder.
  void SetSpoolFolder(const std::string& folder) { spoolFolder_ = folder; }
  // A write of every line since the last clearing, as the log is now, each
  // ended by a line feed: from the spool, or from a copy of the shown lines
  // when the spool could not be kept. Made here, on the window's thread; the
  // write may then run on any thread while lines keep coming, and it never
  // touches the log itself.
  FileWriteFn SaveJob();

  void ClearLines();
  // Adds one line at the end; line feeds and carriage returns inside it
  // (a CR LF pair counts once) break it into several lines.
  void AppendLine(const QString& text);
  // AppendLine for each text in order, as one edit of the document: far
  // cheaper than one call per line when many arrive together.
  void AppendLines(const QStringList& texts);

  // The lines shown (the last kShownLines).
  QStringList Lines() const;
  int LineCount() const;

 protected:
  // Ctrl with the wheel is the window's font zoom: the log only scrolls.
  void wheelEvent(QWheelEvent* event) override;

 private:
  void SpoolLine(const QString& line);

  bool hasLines_ = false;
  std::string spoolFolder_;
  // Shared with the save jobs that copy from it; removed from disk when the
  // last one lets go. A clearing while one copies starts a new spool.
  std::shared_ptr<TextLogSpool> spool_;
  bool spoolFailed_ = false;
};
