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

TextLog::~TextLog() = default;

void TextLog::ClearLines() {
  clear();
  hasLines_ = false;
  if (!spool_) return;
  // A save still copies from this spool: the next line starts a new one.
  if (spool_.use_count() > 1 || !spool_->Clear()) spool_.reset();
}

void TextLog::SpoolLine(const QString& line) {
  if (spoolFailed_) return;
  if (!spool_) {
    std::shared_ptr<TextLogSpool> spool(new TextLogSpool, [](TextLogSpool* dropped) {
      dropped->Remove();
      delete dropped;
    });
    const std::string folder = spoolFolder_.empty() ? DefaultSpoolFolder() : spoolFolder_;
    if (folder.empty() ||
        !spool->Create(folder, "gimcal", RecordingClock::StartNow().startStampUs).ok) {
      spoolFailed_ = true;
      return;
    }
    spool_ = std::move(spool);
  }
  if (!spool_->AppendLine(line.toStdString())) {
    // From now on only the shown lines can be saved.
    spool_.reset();
    spoolFailed_ = true;
  }
}

FileWriteFn TextLog::SaveJob() {
  if (spool_ && !spool_->Flush()) {
    spool_.reset();
    spoolFailed_ = true;
  }
  if (spool_) {
    // The bytes on disk now are the log now; later lines only go after them.
    const std::string path = spool_->path();
    const uint64_t bytes = spool_->bytesWritten();
    return [spool = spool_, path, bytes](const std::string& target, const SaveProgress& progress) {
      return CopyFileAtomically(path, target, progress, bytes);
    };
  }
  auto lines = std::make_shared<CsvLines>();
  for (const QString& line : Lines()) lines->push_back(line.toStdString());
  return [lines](const std::string& target, const SaveProgress&) {
    return WriteLinesToFile(target, *lines);
  };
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
  QStringList lines;
  lines.reserve(texts.size());
  // Each text is made plain on its own, so a CR at the end of one never pairs
  // with the line feed that joins it to the next.
  for (const QString& text : texts) lines << WithLineFeeds(text).split(QLatin1Char('\n'));
  QScrollBar* bar = verticalScrollBar();
  const bool followEnd = bar->value() >= bar->maximum();
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (hasLines_) cursor.insertBlock();
  // One edit of the document for all of them.
  cursor.insertText(lines.join(QLatin1Char('\n')));
  hasLines_ = true;
  for (const QString& line : lines) SpoolLine(line);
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
