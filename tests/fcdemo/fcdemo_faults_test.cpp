// fcdemo on a faulty line: damaged frames, noise, unknown messages, frames
// cut short, an unplugged device and a far end that stops reading. Whatever
// the line does, the window keeps answering, valid frames are counted and
// recorded and invalid ones are neither.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QTest>

#include "event_loop_probe.h"
#include "form_under_test.h"
#include "frame_bytes.h"
#include "frame_encoder.h"
#include "line_faults.h"
#include "mav_messages.h"
#include "pty_pair.h"
#include "sim_process.h"

class FcdemoFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { under_ = std::make_unique<FormUnderTest>(); }
  void cleanup() { under_.reset(); }

  void faultsInTheStream_data();
  void faultsInTheStream();
  void unplug_showsTheErrorAndOffersTheRecording();
  void farEndStopsReading_windowAnswersAndSendingResumes();

 private:
  std::unique_ptr<FormUnderTest> under_;
};

void FcdemoFaultsTest::faultsInTheStream_data() {
  QTest::addColumn<QStringList>("simArgs");
  QTest::addColumn<bool>("rejects");  // frames arrive that must be rejected
  QTest::newRow("10% damaged") << QStringList{"--rate", "100", "--corrupt", "10"} << true;
  QTest::newRow("noise between frames") << QStringList{"--rate", "100", "--garbage"} << false;
  QTest::newRow("unlisted ids and types") << QStringList{"--rate", "100", "--unlisted"} << false;
  QTest::newRow("stalls mid-frame") << QStringList{"--rate", "100", "--stall", "0.4"} << true;
  QTest::newRow("all at full rate") << QStringList{"--rate",    "max",        "--corrupt", "10",
                                                   "--garbage", "--unlisted", "--stall",   "0.5"}
                                    << true;
}

void FcdemoFaultsTest::faultsInTheStream() {
  QFETCH(QStringList, simArgs);
  QFETCH(bool, rejects);
  std::vector<std::string> args;
  for (const QString& arg : simArgs) args.push_back(arg.toStdString());
  SimProcess sim(args);
  QVERIFY2(sim.ok(), sim.error().c_str());
  TForm1& form = under_->Open();
  under_->Child<QCheckBox>("cbRecord")->setChecked(true);
  const QString path = under_->FilePath(QStringLiteral("faults.csv"));
  under_->saveDialog().answers << path;
  under_->ConnectTo(sim.device());
  QVERIFY(form.link().PortConnected);

  EventLoopProbe probe;
  QTest::qWait(2500);
  QVERIFY(form.link().PortConnected);
  QVERIFY2(form.link().MsgsReceived > 50, qPrintable(QString::number(form.link().MsgsReceived)));
  QVERIFY(form.link().MsgsSent > 10);  // the control stream goes on
  if (rejects) QVERIFY(form.session().pump()->counts().invalid > 0);
  QVERIFY2(probe.longestMs() < kAnswerWithinMs, qPrintable(QString::number(probe.longestMs())));

  under_->Child<QAction>("acDisconnect")->trigger();
  QTRY_COMPARE(under_->Status(2), path + QStringLiteral(" saved"));
  QCOMPARE(RecordedRows(path), qsizetype{form.link().MsgsReceived});
}

void FcdemoFaultsTest::unplug_showsTheErrorAndOffersTheRecording() {
  TForm1& form = under_->Open();
  SimProcess sim({"--rate", "100", "--corrupt", "10", "--hangup-after", "1.5"});
  QVERIFY2(sim.ok(), sim.error().c_str());
  under_->Child<QCheckBox>("cbRecord")->setChecked(true);
  const QString path = under_->FilePath(QStringLiteral("unplug.csv"));
  under_->saveDialog().answers << path;
  QString statusWhenOffered;
  under_->saveDialog().whenAsked = [&] { statusWhenOffered = under_->Status(2); };
  under_->ConnectTo(sim.device());
  EventLoopProbe probe;
  QTRY_VERIFY_WITH_TIMEOUT(!form.link().PortConnected, 4000);
  QTRY_COMPARE(under_->saveDialog().asked.size(), 1);
  QVERIFY2(statusWhenOffered.startsWith(QStringLiteral("Error: ")), qPrintable(statusWhenOffered));
  QTRY_COMPARE(under_->Status(2), path + QStringLiteral(" saved"));
  QVERIFY(form.link().MsgsReceived > 0);
  QCOMPARE(RecordedRows(path), qsizetype{form.link().MsgsReceived});
  QVERIFY2(probe.longestMs() < kAnswerWithinMs, qPrintable(QString::number(probe.longestMs())));
}

void FcdemoFaultsTest::farEndStopsReading_windowAnswersAndSendingResumes() {
  PtyPair line;  // its master is not read until the end
  QVERIFY(line.ok());
  TForm1& form = under_->Open();
  under_->ConnectTo(line.slavePath());
  QVERIFY(form.link().PortConnected);
  const QString connected = under_->Status(2);
  EventLoopProbe probe;

  // A long time's sends at once: the line's buffer fills and frames wait,
  // more than the kernel still moves on from its buffer to the far end's.
  for (int i = 0; i < 40000 && form.session().outgoing().WaitingBytes() < 8192; ++i) {
    under_->FireHeartbeat();
  }
  QVERIFY(form.session().outgoing().WaitingBytes() >= 8192);
  const int handed = form.link().MsgsSent;
  QTRY_COMPARE_WITH_TIMEOUT(under_->Status(2), kNotTakingData, 8000);

  // Frames from the device still arrive and count.
  const int received = form.link().MsgsReceived;
  for (int i = 0; i < 3; ++i) QVERIFY(line.Write(GimbalHeartbeat()));
  QTRY_COMPARE(form.link().MsgsReceived, received + 3);
  QVERIFY(form.link().PortConnected);
  QVERIFY2(probe.longestMs() < kAnswerWithinMs, qPrintable(QString::number(probe.longestMs())));

  // The far end reads again: what waited goes out, then sending goes on.
  QVERIFY(QTest::qWaitFor(
      [&] {
        DrainMaster(line);
        return form.session().outgoing().Empty();
      },
      5000));
  QTRY_COMPARE(under_->Status(2), connected);
  const int after = form.link().MsgsSent;
  QVERIFY(after > handed);
  under_->FireHeartbeat();
  QCOMPARE(form.link().MsgsSent, after + 1);
  QVERIFY2(probe.longestMs() < kAnswerWithinMs, qPrintable(QString::number(probe.longestMs())));
}

QTEST_MAIN(FcdemoFaultsTest)
#include "fcdemo_faults_test.moc"
