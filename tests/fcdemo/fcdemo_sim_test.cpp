// fcdemo against the simulated gimbal: the head follows the controls, what it
// reports reaches the display, and a failing line ends or spares the
// connection as it should.
#include <qcustomplot.h>

#include <QCheckBox>
#include <QDial>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include "form_under_test.h"
#include "sim_process.h"

class FcdemoSimTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { under_ = std::make_unique<FormUnderTest>(); }
  void cleanup() { under_.reset(); }

  void headFollowsTheControls();
  void recordingHoldsEveryCountedFrame();
  void stalledFrame_isDroppedAndReceptionGoesOn();
  void hangUp_endsTheConnectionWithError();

 private:
  double GridValue(int row) {
    return under_->Child<QTableWidget>("gridAttitude")->item(row, 1)->text().toDouble();
  }

  std::unique_ptr<FormUnderTest> under_;
};

void FcdemoSimTest::headFollowsTheControls() {
  SimProcess sim({"--rate", "50"});
  QVERIFY2(sim.ok(), sim.error().c_str());
  TForm1& form = under_->Open();
  // Angle mode, slider at the top: pitch +45. Pan controllable, knob at 1024:
  // pan 3072, a quarter turn to the left (-90).
  under_->Child<QSlider>("tbTiltControl")->setValue(3412);
  under_->Child<QRadioButton>("rbPanP")->setChecked(true);
  under_->Child<QDial>("knPanControl")->setValue(1024);
  under_->ConnectTo(sim.device());
  QCOMPARE(under_->Status(2), QStringLiteral("Status: OK  -  Connected"));

  // The head turns at 60 degrees a second.
  QTRY_VERIFY_WITH_TIMEOUT(GridValue(1) > 44 && GridValue(2) < -89, 4000);
  QVERIFY(!under_->Child<QLabel>("lblBootTimeOut")->text().isEmpty());
  QVERIFY(form.tiltChart().series()->dataCount() > 0);
  QVERIFY(form.tiltChart().points().lastY() > 44);
  QVERIFY(form.link().MsgsSent > 0);
}

void FcdemoSimTest::recordingHoldsEveryCountedFrame() {
  SimProcess sim({"--rate", "200"});
  QVERIFY2(sim.ok(), sim.error().c_str());
  TForm1& form = under_->Open();
  under_->Child<QCheckBox>("cbRecord")->setChecked(true);
  const QString path = under_->FilePath(QStringLiteral("sim.csv"));
  under_->saveDialog().answers << path;
  under_->ConnectTo(sim.device());
  QTRY_VERIFY(form.link().MsgsReceived >= 100);
  under_->Child<QAction>("acDisconnect")->trigger();

  QTRY_COMPARE(under_->Status(2), path + QStringLiteral(" saved"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  // Header, one row per counted frame, then the empty rest after the last line feed.
  QCOMPARE(lines.size(), form.link().MsgsReceived + 2);
  QCOMPARE(under_->Status(1), QStringLiteral("R: %1").arg(form.link().MsgsReceived));
  // Every orientation report is on the charts as well.
  int reports = 0;
  for (const QByteArray& line : lines) {
    if (line.split(';').value(8) == "09" && line.split(';').value(9) == "01") ++reports;
  }
  QCOMPARE(size_t(reports), form.tiltChart().points().size());
}

void FcdemoSimTest::stalledFrame_isDroppedAndReceptionGoesOn() {
  // Every 0.4 s a frame is cut in half and the line falls silent for 300 ms.
  SimProcess sim({"--rate", "50", "--stall", "0.4"});
  QVERIFY2(sim.ok(), sim.error().c_str());
  TForm1& form = under_->Open();
  under_->ConnectTo(sim.device());
  QTRY_VERIFY(form.session().pump() && form.session().pump()->counts().invalid >= 1);
  const int before = form.link().MsgsReceived;
  QTRY_VERIFY(form.link().MsgsReceived > before + 5);
  QVERIFY(form.link().PortConnected);
  QVERIFY(under_->TimersRunning());
  QCOMPARE(under_->Status(2), QStringLiteral("Status: OK  -  Connected"));
}

void FcdemoSimTest::hangUp_endsTheConnectionWithError() {
  // The window first: the hang-up is timed from the simulator's start.
  TForm1& form = under_->Open();
  SimProcess sim({"--rate", "50", "--hangup-after", "0.5"});
  QVERIFY2(sim.ok(), sim.error().c_str());
  under_->ConnectTo(sim.device());
  QVERIFY(form.link().PortConnected);
  QTRY_VERIFY_WITH_TIMEOUT(!form.link().PortConnected, 3000);
  QVERIFY2(under_->Status(2).startsWith(QStringLiteral("Error: ")), qPrintable(under_->Status(2)));
  QVERIFY(!under_->TimersRunning());
  QVERIFY(form.link().MsgsReceived > 0);
  QTRY_COMPARE(under_->Status(1), QStringLiteral("R: %1").arg(form.link().MsgsReceived));
}

QTEST_MAIN(FcdemoSimTest)
#include "fcdemo_sim_test.moc"
