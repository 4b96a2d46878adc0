// gimcal against the simulated gimbal: a real connection from Connect to
// Disconnect, with the gimbal's own answers.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "gimcal_main.h"
#include "sim_process.h"
#include "text_log.h"
#include "tool_test_main.h"

class TestGimcalSim : public QObject {
  Q_OBJECT

 private slots:
  void versionsPowerAndAttitudeArrive();
  void reportsSurviveALineWithFaults();
};

namespace {
QString Cell(TForm1& form, int row) {
  return form.findChild<QTableWidget*>(QStringLiteral("gridPower"))->item(row, 1)->text();
}
QTimer& CommandTimer(TForm1& form) {
  return *form.findChild<QTimer*>(QStringLiteral("timerK75Command"));
}
// After Connect, until the port has settled and the connection runs.
void Trigger(TForm1& form, const char* action) {
  form.findChild<QAction*>(QLatin1String(action))->trigger();
  (void)QTest::qWaitFor([&form] { return !form.Settling(); }, 2000);
}
QStringList Log(TForm1& form) {
  return form.findChild<TextLog*>(QStringLiteral("GIMBALtext"))->Lines();
}
}  // namespace

void TestGimcalSim::versionsPowerAndAttitudeArrive() {
  SimProcess sim({"--rate", "50"});
  QVERIFY2(sim.ok(), sim.error().c_str());
  TForm1 form({"gimcal"});
  CommandTimer(form).setInterval(200);  // the periodic request, sooner than every 2 s
  form.SetPortText(QString::fromStdString(sim.device()));
  Trigger(form, "acConnect");
  QVERIFY(form.link().PortConnected);

  form.findChild<QPushButton*>(QStringLiteral("btnVersion"))->click();
  QTRY_COMPARE_WITH_TIMEOUT(Log(form).size(), 5, 3000);
  for (const QString& line : Log(form)) QVERIFY2(!line.isEmpty(), qPrintable(line));

  // The periodic request brings the power and temperature reports.
  QTRY_VERIFY_WITH_TIMEOUT(Cell(form, 8).endsWith(QLatin1Char('V')), 3000);
  QVERIFY(Cell(form, 9).endsWith(QLatin1String("mA")));
  QTRY_VERIFY_WITH_TIMEOUT(Cell(form, 10).endsWith(QString::fromUtf8("\u00B0C")), 3000);
  QVERIFY(QRegularExpression(QStringLiteral("^-?\\d+$")).match(Cell(form, 4)).hasMatch());
  // MOUNT_ORIENTATION fills the angles and the boot time.
  QVERIFY(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$")).match(Cell(form, 1)).hasMatch());
  QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
              .match(form.findChild<QLabel*>(QStringLiteral("lblGimbalBootTime"))->text())
              .hasMatch());

  Trigger(form, "acDisconnect");
  QVERIFY(form.link().MsgsReceived > 10);
  QVERIFY(form.link().MsgsSent >= 2);
}

// Damaged frames, noise and stalls on the line: reception goes on, and what
// the gimbal reports still shows.
void TestGimcalSim::reportsSurviveALineWithFaults() {
  SimProcess sim({"--rate", "100", "--corrupt", "10", "--garbage", "--stall", "0.5", "--unlisted"});
  QVERIFY2(sim.ok(), sim.error().c_str());
  TForm1 form({"gimcal"});
  CommandTimer(form).setInterval(150);
  form.SetPortText(QString::fromStdString(sim.device()));
  Trigger(form, "acConnect");
  QVERIFY(form.link().PortConnected);

  QTRY_VERIFY_WITH_TIMEOUT(Cell(form, 8).endsWith(QLatin1Char('V')), 3000);
  QTRY_VERIFY_WITH_TIMEOUT(
      Log(form).contains(QStringLiteral("Unknown gimbal message type: 0x07   = 7")), 3000);
  QVERIFY(form.session().pump()->counts().invalid > 0);
  QVERIFY(form.link().PortConnected);  // damaged frames never end the connection
  Trigger(form, "acDisconnect");
}

K75_TOOL_TEST_MAIN(TestGimcalSim)

#include "gimcal_sim_test.moc"
