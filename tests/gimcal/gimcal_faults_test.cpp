// gimcal on a faulty line: damaged frames, noise, unknown messages and gimbal
// types, frames cut short, a reboot, an unplugged device and a far end that
// stops reading. Whatever the line does, the window keeps answering, valid
// frames are counted and recorded and invalid ones are neither.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "event_loop_probe.h"
#include "fire_timer.h"
#include "frame_bytes.h"
#include "frame_encoder.h"
#include "gimcal_main.h"
#include "line_faults.h"
#include "mav_messages.h"
#include "pty_pair.h"
#include "scripted_save_dialog.h"
#include "sim_process.h"
#include "tool_test_main.h"

class TestGimcalFaults : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    auto scripted = std::make_unique<ScriptedSaveDialog>();
    dialog_ = scripted.get();
    form_ = std::make_unique<TForm1>(QStringList{QStringLiteral("gimcal")}, std::move(scripted));
    // The periodic request sooner than every 2 s, so sending is seen in a short run.
    Child<QTimer>("timerK75Command")->setInterval(200);
  }
  void cleanup() { form_.reset(); }

  void faultsInTheStream_data();
  void faultsInTheStream();
  void unplug_showsTheErrorAndOffersTheRecording();
  void farEndStopsReading_windowAnswersAndSendingResumes();

 private:
  template <class T>
  T* Child(const char* name) {
    T* child = form_->findChild<T*>(QLatin1String(name));
    if (child == nullptr) qFatal("no child %s", name);
    return child;
  }
  QString Status() { return Child<QLabel>("StatusPanel2")->text(); }
  void RecordTo(const QString& path) {
    Child<QCheckBox>("cbRecord")->setChecked(true);
    dialog_->answers << path;
  }
  void ConnectTo(const std::string& device) {
    form_->SetPortText(QString::fromStdString(device));
    Child<QAction>("acConnect")->trigger();
    QVERIFY(QTest::qWaitFor([this] { return !form_->Settling(); }, 2000));
  }

  QTemporaryDir files_;
  ScriptedSaveDialog* dialog_ = nullptr;
  std::unique_ptr<TForm1> form_;
};

void TestGimcalFaults::faultsInTheStream_data() {
  QTest::addColumn<QStringList>("simArgs");
  QTest::addColumn<bool>("rejects");  // frames arrive that must be rejected
  QTest::addColumn<bool>("reboot");   // Reboot is pressed half way
  QTest::newRow("10% damaged") << QStringList{"--rate", "100", "--corrupt", "10"} << true << false;
  QTest::newRow("noise between frames")
      << QStringList{"--rate", "100", "--garbage"} << false << false;
  QTest::newRow("unlisted ids and types")
      << QStringList{"--rate", "100", "--unlisted"} << false << false;
  QTest::newRow("stalls mid-frame")
      << QStringList{"--rate", "100", "--stall", "0.4"} << true << false;
  QTest::newRow("all at full rate") << QStringList{"--rate",    "max",        "--corrupt", "10",
                                                   "--garbage", "--unlisted", "--stall",   "0.5"}
                                    << true << false;
  QTest::newRow("reboot") << QStringList{"--rate", "100", "--corrupt", "10"} << true << true;
}

void TestGimcalFaults::faultsInTheStream() {
  QFETCH(QStringList, simArgs);
  QFETCH(bool, rejects);
  QFETCH(bool, reboot);
  std::vector<std::string> args;
  for (const QString& arg : simArgs) args.push_back(arg.toStdString());
  SimProcess sim(args);
  QVERIFY2(sim.ok(), sim.error().c_str());
  const QString path = files_.filePath(QStringLiteral("faults.csv"));
  RecordTo(path);
  ConnectTo(sim.device());
  QVERIFY(form_->link().PortConnected);

  EventLoopProbe probe;
  QTest::qWait(1000);
  if (reboot) {
    Child<QPushButton>("btnReboot")->click();
    QTest::qWait(500);
    // The gimbal restarts silently for two seconds, then reports again.
    const uint64_t silent = form_->link().MsgsReceived;
    QTRY_VERIFY_WITH_TIMEOUT(form_->link().MsgsReceived > silent + 20, 5000);
  } else {
    QTest::qWait(1500);
  }
  QVERIFY(form_->link().PortConnected);
  QVERIFY2(form_->link().MsgsReceived > 50,
           qPrintable(QString::number(form_->link().MsgsReceived)));
  QVERIFY(form_->link().MsgsSent > 2);  // the periodic requests go on
  if (rejects) QVERIFY(form_->session().pump()->counts().invalid > 0);
  QVERIFY2(probe.longestMs() < kAnswerWithinMs, qPrintable(QString::number(probe.longestMs())));

  Child<QAction>("acDisconnect")->trigger();
  QTRY_COMPARE(Status(), path + QStringLiteral(" saved"));
  QCOMPARE(RecordedRows(path), static_cast<qsizetype>(form_->link().MsgsReceived));
}

void TestGimcalFaults::unplug_showsTheErrorAndOffersTheRecording() {
  SimProcess sim({"--rate", "100", "--corrupt", "10", "--hangup-after", "1.5"});
  QVERIFY2(sim.ok(), sim.error().c_str());
  const QString path = files_.filePath(QStringLiteral("unplug.csv"));
  RecordTo(path);
  QString statusWhenOffered;
  dialog_->whenAsked = [&] { statusWhenOffered = Status(); };
  ConnectTo(sim.device());
  EventLoopProbe probe;
  QTRY_VERIFY_WITH_TIMEOUT(!form_->link().PortConnected, 4000);
  QTRY_COMPARE(dialog_->asked.size(), 1);
  QVERIFY2(statusWhenOffered.startsWith(QStringLiteral("Error: ")), qPrintable(statusWhenOffered));
  QTRY_COMPARE(Status(), path + QStringLiteral(" saved"));
  QVERIFY(form_->link().MsgsReceived > 0);
  QCOMPARE(RecordedRows(path), static_cast<qsizetype>(form_->link().MsgsReceived));
  QVERIFY2(probe.longestMs() < kAnswerWithinMs, qPrintable(QString::number(probe.longestMs())));
}

void TestGimcalFaults::farEndStopsReading_windowAnswersAndSendingResumes() {
  PtyPair line;  // its master is not read until the end
  QVERIFY(line.ok());
  ConnectTo(line.slavePath());
  QVERIFY(form_->link().PortConnected);
  const QString connected = Status();
  EventLoopProbe probe;

  // A long time's sends at once: the line's buffer fills and frames wait,
  // more than the kernel still moves on from its buffer to the far end's.
  QTimer* heartbeat = Child<QTimer>("timerK75Heartbeat");
  for (int i = 0; i < 40000 && form_->session().outgoing().WaitingBytes() < 8192; ++i) {
    FireTimer(heartbeat);
  }
  QVERIFY(form_->session().outgoing().WaitingBytes() >= 8192);
  const uint64_t handed = form_->link().MsgsSent;
  QTRY_COMPARE_WITH_TIMEOUT(Status(), kNotTakingData, 8000);

  // Frames from the device still arrive and count.
  const uint64_t received = form_->link().MsgsReceived;
  for (int i = 0; i < 3; ++i) QVERIFY(line.Write(GimbalHeartbeat()));
  QTRY_COMPARE(form_->link().MsgsReceived, received + 3);
  QVERIFY(form_->link().PortConnected);
  QVERIFY2(probe.longestMs() < kAnswerWithinMs, qPrintable(QString::number(probe.longestMs())));

  // The far end reads again: what waited goes out, then sending goes on.
  QVERIFY(QTest::qWaitFor(
      [&] {
        DrainMaster(line);
        return form_->session().outgoing().Empty();
      },
      5000));
  QTRY_COMPARE(Status(), connected);
  const uint64_t after = form_->link().MsgsSent;
  QVERIFY(after > handed);
  FireTimer(heartbeat);
  QCOMPARE(form_->link().MsgsSent, after + 1);
  QVERIFY2(probe.longestMs() < kAnswerWithinMs, qPrintable(QString::number(probe.longestMs())));
}

K75_TOOL_TEST_MAIN(TestGimcalFaults)

#include "gimcal_faults_test.moc"
