// The text log: a read-only plain-text box that behaves as a list of lines.
// An empty log holds no line, and one empty line is a line of its own, so
// saving tells them apart.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class TextLog : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TextLog(QWidget* parent = nullptr);

  void ClearLines();
  // Adds one line at the end; line feeds and carriage returns inside it
  // (a CR LF pair counts once) break it into several lines.
  void AppendLine(const QString& text);
  // AppendLine for each text in order, as one edit of the document: far
  // cheaper than one call per line when many arrive together.
  void AppendLines(const QStringList& texts);
  QStringList Lines() const;
  int LineCount() const;

 protected:
  // Ctrl with the wheel is the window's font zoom: the log only scrolls.
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool hasLines_ = false;
};
