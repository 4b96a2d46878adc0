#include "text_log.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

TextLog::TextLog(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
}

void TextLog::ClearLines() {
  clear();
  hasLines_ = false;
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
