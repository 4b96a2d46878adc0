#include "text_log.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include "csv_log.h"
#include "recording_clock.h"
#include "spool_folder.h"

TextLog::TextLog(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setMaximumBlockCount(kShownLines);
}

TextLog::~TextLog() {
  if (spool_) spool_->Remove();
}

void TextLog::ClearLines() {
  clear();
  hasLines_ = false;
  if (saving_) {
    heldLines_.clear();
    clearAfterSave_ = true;
    return;
  }
  if (spool_ && !spool_->Clear()) {
    spool_->Remove();
    spool_.reset();
    spoolFailed_ = true;
  }
}

void TextLog::SpoolLine(const QString& line) {
  if (spoolFailed_) return;
  if (saving_) {
    heldLines_.push_back(line);
    return;
  }
  if (!spool_) {
    spool_ = std::make_unique<TextLogSpool>();
    const std::string folder = spoolFolder_.empty() ? DefaultSpoolFolder() : spoolFolder_;
    if (folder.empty() ||
        !spool_->Create(folder, "gimcal", RecordingClock::StartNow().startStampUs).ok) {
      spool_.reset();
      spoolFailed_ = true;
      return;
    }
  }
  if (!spool_->AppendLine(line.toStdString())) {
    // From now on only the shown lines can be saved.
    spool_->Remove();
    spool_.reset();
    spoolFailed_ = true;
  }
}

void TextLog::BeginSave() {
  if (spool_) spool_->Flush();
  saving_ = true;
}

void TextLog::EndSave() {
  saving_ = false;
  if (clearAfterSave_) {
    clearAfterSave_ = false;
    ClearLines();
  }
  std::vector<QString> held;
  held.swap(heldLines_);
  for (const QString& line : held) SpoolLine(line);
}

SaveResult TextLog::SaveTo(const std::string& path, const SaveProgress& progress) {
  if (spool_) return spool_->SaveTo(path, progress);
  CsvLines lines;
  for (const QString& line : Lines()) lines.push_back(line.toStdString());
  return WriteLinesToFile(path, lines);
}

namespace {
// One line break per line end, whichever form it has.
QString WithLineFeeds(const QString& text) {
  QString lines = text;
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}
}  // namespace

void TextLog::AppendLine(const QString& text) {
  AppendLines(QStringList{text});
}

void TextLog::AppendLines(const QStringList& texts) {
  if (texts.isEmpty()) return;
  QStringList parts;
  parts.reserve(texts.size());
  // Each text is made plain on its own, so a CR at the end of one never pairs
  // with the line feed that joins it to the next.
  for (const QString& text : texts) parts << WithLineFeeds(text);
  const QString lines = parts.join(QLatin1Char('\n'));
  QScrollBar* bar = verticalScrollBar();
  const bool followEnd = bar->value() >= bar->maximum();
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (hasLines_) cursor.insertBlock();
  cursor.insertText(lines);
  hasLines_ = true;
  for (const QString& line : lines.split(QLatin1Char('\n'))) SpoolLine(line);
  if (followEnd) bar->setValue(bar->maximum());
}

QStringList TextLog::Lines() const {
  QStringList lines;
  if (!hasLines_) return lines;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  return lines;
}

int TextLog::LineCount() const {
  return hasLines_ ? document()->blockCount() : 0;
}

void TextLog::wheelEvent(QWheelEvent* event) {
  // QPlainTextEdit zooms a read-only text on Ctrl+wheel by itself; skip that.
  QAbstractScrollArea::wheelEvent(event);
}
