// Saving gimcal's text log while text keeps arriving and the log's spool is
// not available (its folder cannot be made): every saved file holds the log
// as it was, line after line, however often it is saved.
#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "gimcal_main.h"
#include "scripted_save_dialog.h"
#include "text_log.h"
#include "tool_test_main.h"

class GimcalOffersTest : public QObject {
  Q_OBJECT

 private slots:
  void textSaveUnderAFlood_withoutSpool_savesWholeLines() {
    auto scripted = std::make_unique<ScriptedSaveDialog>();
    ScriptedSaveDialog& dialog = *scripted;
    TForm1 form(QStringList{QStringLiteral("gimcal")}, std::move(scripted));
    auto* log = form.findChild<TextLog*>(QStringLiteral("GIMBALtext"));
    QVERIFY(log);
    // A path under a regular file: no spool, for root too.
    log->SetSpoolFolder("/dev/null/k75");
    log->ClearLines();
    int next = 0;
    auto append = [&](int count) {
      QStringList lines;
      for (int i = 0; i < count; ++i) lines << QStringLiteral("line %1").arg(next++);
      log->AppendLines(lines);
    };
    // A full box: from now on each new line pushes the oldest one out.
    append(TextLog::kShownLines);
    QTimer flood;
    flood.setInterval(0);
    connect(&flood, &QTimer::timeout, &form, [&] { append(50); });
    flood.start();

    QTemporaryDir files;
    for (int save = 0; save < 6; ++save) {
      const QString path = files.filePath(QStringLiteral("log%1.txt").arg(save));
      dialog.answers << path;
      const int before = next;
      form.findChild<QAction*>(QStringLiteral("acSaveText"))->trigger();
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10000);
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QList<QByteArray> lines = file.readAll().split('\n');
      QVERIFY(lines.size() > 1);
      QVERIFY(lines.last().isEmpty());  // every line ended by a line feed
      int expected = -1;
      for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        QVERIFY2(line.startsWith("line "), line.constData());
        bool ok = false;
        const int number = line.mid(5).toInt(&ok);
        QVERIFY2(ok, line.constData());
        if (expected >= 0) QCOMPARE(number, expected);
        expected = number + 1;
      }
      // At least the lines that were there when Save was pressed.
      QVERIFY2(expected >= before, qPrintable(QStringLiteral("%1 < %2").arg(expected).arg(before)));
      QVERIFY(lines.size() - 1 <= TextLog::kShownLines + 50);
    }
    flood.stop();
  }
};

K75_TOOL_TEST_MAIN(GimcalOffersTest)
#include "gimcal_offers_test.moc"
