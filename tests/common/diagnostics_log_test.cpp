// The tools' own logging categories ("k75.*") are kept in memory for the
// support bundle whatever the logging rules say; what reaches the terminal is
// still what the user's rules let through.
#include "diagnostics_log.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QTest>
#include <thread>

namespace {

// Stands in for the terminal: what the handler before the log is given.
QStringList printed;
QMutex printedMutex;
void Terminal(QtMsgType, const QMessageLogContext&, const QString& message) {
  QMutexLocker lock(&printedMutex);
  printed << message;
}

// A category off for debug by default, like most of the tools' own.
Q_LOGGING_CATEGORY(k75Quiet, "k75.test.quiet", QtInfoMsg)

bool Kept(const QString& text) {
  for (const QString& line : diagnostics_log::Lines()) {
    if (line.endsWith(text)) return true;
  }
  return false;
}

}  // namespace

class DiagnosticsLogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qInstallMessageHandler(Terminal);
    diagnostics_log::Install();
  }
  void init() {
    diagnostics_log::Clear();
    QMutexLocker lock(&printedMutex);
    printed.clear();
  }

  void ownCategories_keptWhateverTheRules_printedAsTheRulesSay_data() {
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("debugPrinted");
    QTest::addColumn<bool>("warningPrinted");
    QTest::newRow("all off") << "k75.*=false" << false << false;
    QTest::newRow("defaults") << "" << false << true;
    QTest::newRow("debug on") << "k75.test.quiet.debug=true" << true << true;
  }
  void ownCategories_keptWhateverTheRules_printedAsTheRulesSay() {
    QFETCH(QString, rules);
    QFETCH(bool, debugPrinted);
    QFETCH(bool, warningPrinted);
    QLoggingCategory::setFilterRules(rules);
    qCDebug(k75Quiet) << "a debug line";
    qCWarning(k75Quiet) << "a warning line";
    qCInfo(k75Support) << "a support line";
    qWarning() << "not ours";

    QVERIFY(Kept(QStringLiteral("k75.test.quiet debug: a debug line")));
    QVERIFY(Kept(QStringLiteral("k75.test.quiet warning: a warning line")));
    QCOMPARE(Kept(QStringLiteral("k75.support info: a support line")), true);
    QVERIFY(!Kept(QStringLiteral("not ours")));  // only the tools' own categories
    QMutexLocker lock(&printedMutex);
    QCOMPARE(printed.contains(QStringLiteral("a debug line")), debugPrinted);
    QCOMPARE(printed.contains(QStringLiteral("a warning line")), warningPrinted);
    QVERIFY(printed.contains(QStringLiteral("not ours")));
    QLoggingCategory::setFilterRules(QString());
  }

  void keepsTheLastLinesOnly() {
    QLoggingCategory::setFilterRules(QStringLiteral("k75.*=false"));
    const int extra = 150;
    for (int i = 0; i < diagnostics_log::kKeptLines + extra; ++i) qCDebug(k75Quiet) << "line" << i;
    const QStringList lines = diagnostics_log::Lines();
    QCOMPARE(lines.size(), diagnostics_log::kKeptLines);
    QVERIFY2(lines.first().endsWith(QStringLiteral("line %1").arg(extra)),
             qPrintable(lines.first()));
    QVERIFY(lines.last().endsWith(
        QStringLiteral("line %1").arg(diagnostics_log::kKeptLines + extra - 1)));
    QLoggingCategory::setFilterRules(QString());
  }

  // A worker's messages are kept beside the window thread's.
  void linesFromAnotherThread() {
    std::thread worker([] {
      for (int i = 0; i < 100; ++i) qCDebug(k75Quiet) << "worker" << i;
    });
    for (int i = 0; i < 100; ++i) qCDebug(k75Quiet) << "window" << i;
    worker.join();
    QCOMPARE(diagnostics_log::Lines().size(), 200);
  }
};

QTEST_GUILESS_MAIN(DiagnosticsLogTest)
#include "diagnostics_log_test.moc"
