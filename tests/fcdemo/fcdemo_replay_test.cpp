// Replaying recordings in fcdemo: a live session against the simulator,
// recorded and saved as CSV and as telemetry log (and as a gimcal CSV), plays
// back into a fresh window to the same values, chart and count; a replay
// opens no port and sends nothing; bad files leave the window usable.
#include <qcustomplot.h>
#include <unistd.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTableWidget>
#include <QToolBar>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "form_under_test.h"
#include "pty_pair.h"
#include "sim_process.h"

namespace {

// What the window shows of a connection.
struct Shown {
  QStringList cells;  // tilt, pan, roll, boot time
  QString received;
  size_t points = 0;
  double lastTilt = 0;
};

Shown ShownIn(FormUnderTest& under) {
  Shown shown;
  auto* grid = under.Child<QTableWidget>("gridAttitude");
  for (int row = 1; row <= 3; ++row) shown.cells << grid->item(row, 1)->text();
  shown.cells << under.Child<QLabel>("lblBootTimeOut")->text();
  shown.received = under.Status(1);
  shown.points = under.form().tiltChart().points().size();
  shown.lastTilt = shown.points > 0 ? under.form().tiltChart().points().lastY() : 0;
  return shown;
}

// gimcal's header in place of fcdemo's: the same frames as gimcal's recording.
bool RewriteAsGimcalCsv(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = file.readAll();
  file.close();
  QByteArray header = "Time";
  for (int i = 0; i <= 79; ++i)
    header += QByteArray(";") + QByteArray::number(i).rightJustified(2, '0');
  bytes = header + bytes.mid(bytes.indexOf('\n'));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes) == bytes.size();
}

}  // namespace

class FcdemoReplayTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { under_ = std::make_unique<FormUnderTest>(); }
  void cleanup() { under_.reset(); }

  void liveSessionReplaysToTheSameDisplay_data();
  void liveSessionReplaysToTheSameDisplay();
  void replayOpensNoPortAndSendsNothing();
  void badFile_leavesTheWindowUsable_data();
  void badFile_leavesTheWindowUsable();
  void openWhileConnected_disconnectsAndOffersTheRecording();

 private:
  // A live session of about `frames` frames, recorded and saved as `name`.
  bool RecordLive(const QString& path, int frames, Shown& shown);
  void ReplayAtMax(const QString& path);

  std::unique_ptr<FormUnderTest> under_;
};

bool FcdemoReplayTest::RecordLive(const QString& path, int frames, Shown& shown) {
  SimProcess sim({"--rate", "200"});
  if (!sim.ok()) return false;
  TForm1& form = under_->Open();
  under_->Child<QCheckBox>("cbRecord")->setChecked(true);
  under_->saveDialog().answers << path;
  under_->ConnectTo(sim.device());
  if (!QTest::qWaitFor([&] { return form.link().MsgsReceived >= frames; }, 10000)) return false;
  under_->Child<QAction>("acDisconnect")->trigger();
  if (!QTest::qWaitFor([&] { return under_->Status(2) == path + QStringLiteral(" saved"); }, 10000))
    return false;
  // The display tick after the last frame.
  if (!QTest::qWaitFor([&] { return !under_->Child<QTimer>("displayRefresh")->isActive(); }))
    return false;
  shown = ShownIn(*under_);
  return true;
}

void FcdemoReplayTest::ReplayAtMax(const QString& path) {
  TForm1& form = under_->Open();
  form.SetReplaySpeed(ReplaySpeed::kMax);
  form.OpenRecording(path);
  QVERIFY(form.session().Replaying());
  QTRY_VERIFY(form.session().replay()->ended());
  // The display tick after the last frame.
  QTRY_VERIFY(!under_->Child<QTimer>("displayRefresh")->isActive());
}

void FcdemoReplayTest::liveSessionReplaysToTheSameDisplay_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("asGimcal");
  QTest::newRow("CSV") << "live.csv" << false;
  QTest::newRow("telemetry log") << "live.tlog" << false;
  QTest::newRow("gimcal's CSV") << "gimcal.csv" << true;
}

void FcdemoReplayTest::liveSessionReplaysToTheSameDisplay() {
  QFETCH(QString, name);
  QFETCH(bool, asGimcal);
  const QString path = under_->FilePath(name);
  Shown live;
  QVERIFY(RecordLive(path, 300, live));
  QVERIFY(live.points > 0);
  if (asGimcal) QVERIFY(RewriteAsGimcalCsv(path));

  ReplayAtMax(path);
  const Shown replayed = ShownIn(*under_);
  QCOMPARE(replayed.cells, live.cells);
  QCOMPARE(replayed.received, live.received);
  QCOMPARE(replayed.points, live.points);
  QCOMPARE(replayed.lastTilt, live.lastTilt);
  QCOMPARE(under_->Status(0), QStringLiteral("S: 0"));
  QVERIFY2(under_->Status(2).startsWith(QStringLiteral("Replay: ") + name),
           qPrintable(under_->Status(2)));
}

// Replaying with a line in the port box: the port stays closed, the sending
// timers stay off, nothing reaches the line, nothing is recorded, and Connect
// waits for Stop replay.
void FcdemoReplayTest::replayOpensNoPortAndSendsNothing() {
  PtyPair line;
  QVERIFY(line.ok());
  const QString path = under_->FilePath(QStringLiteral("live.tlog"));
  Shown live;
  QVERIFY(RecordLive(path, 100, live));
  TForm1& form = under_->Open();
  under_->Child<QCheckBox>("cbRecord")->setChecked(true);
  under_->Child<QComboBox>("cbPort")->setEditText(QString::fromStdString(line.slavePath()));
  form.OpenRecording(path);  // at 1x: it runs for a while
  QVERIFY(form.session().Replaying());
  QVERIFY(under_->Child<QToolBar>("replayToolBar")->isVisible());
  QVERIFY(!under_->Child<QAction>("acConnect")->isEnabled());
  under_->Child<QAction>("acConnect")->trigger();
  QTRY_VERIFY(form.link().MsgsReceived > 10);
  QTest::qWait(1200);  // a heartbeat's interval
  QVERIFY(!form.link().PortConnected);
  QVERIFY(!under_->TimersRunning());
  QCOMPARE(form.link().MsgsSent, 0);
  QVERIFY(form.session().recording() == nullptr);
  char byte = 0;
  // Nothing to read; EIO: the far end was never opened.
  QCOMPARE(::read(line.master(), &byte, 1), ssize_t{-1});
  QVERIFY2(errno == EAGAIN || errno == EIO, strerror(errno));

  under_->Child<QToolButton>("btnStopReplay")->click();
  QVERIFY(!form.session().Replaying());
  QVERIFY(under_->Child<QAction>("acConnect")->isEnabled());
  QVERIFY(!under_->Child<QToolBar>("replayToolBar")->isVisible());
  // Nothing to offer: the replay was not recorded again.
  QTest::qWait(100);
  QCOMPARE(under_->saveDialog().asked.size(), 0);
}

void FcdemoReplayTest::badFile_leavesTheWindowUsable_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("text file") << "text";
  QTest::newRow("folder dropped") << "folder";
  QTest::newRow("missing") << "missing";
}

// The reason is in the status bar, the window stays as it was, and a good
// recording opens next; a bad one during a replay leaves the replay running.
void FcdemoReplayTest::badFile_leavesTheWindowUsable() {
  QFETCH(QString, kind);
  const QString good = under_->FilePath(QStringLiteral("good.tlog"));
  Shown live;
  QVERIFY(RecordLive(good, 50, live));
  TForm1& form = under_->Open();
  QString bad = under_->FilePath(QStringLiteral("notes.csv"));
  if (kind == "text") {
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Dear colleague,\nplease find the log attached.\n");
  } else if (kind == "folder") {
    bad = QFileInfo(good).absolutePath();
  }
  if (kind == "folder") {
    // Dropped on the window.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(bad)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
  } else {
    under_->saveDialog().openAnswers << bad;
    under_->Child<QAction>("acOpenRecording")->trigger();
  }
  QTRY_VERIFY2(under_->Status(2).startsWith(QStringLiteral("Error: ")),
               qPrintable(under_->Status(2) + QStringLiteral(" / ") + bad));
  QVERIFY(under_->Status(2).contains(QFileInfo(bad).fileName()));
  QVERIFY(!form.session().Replaying());
  QVERIFY(under_->Child<QAction>("acConnect")->isEnabled());

  under_->saveDialog().openAnswers << good;
  QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
  QTRY_VERIFY(form.session().Replaying());
  // A second open of a bad file while replaying: the replay goes on.
  under_->saveDialog().openAnswers << bad;
  under_->Child<QAction>("acOpenRecording")->trigger();
  QTRY_VERIFY(under_->Status(2).startsWith(QStringLiteral("Error: ")));
  QVERIFY(form.session().Replaying());
  QTRY_VERIFY(under_->Status(2).startsWith(QStringLiteral("Replay: good.tlog")));
  // Quitting during a replay: nothing to offer, the window closes at once.
  QVERIFY(form.close());
  QVERIFY(!form.session().Replaying());
  QCOMPARE(under_->saveDialog().asked.size(), 0);
}

// Open recording while connected ends the connection as Disconnect does: its
// recording is offered, then the replay runs.
void FcdemoReplayTest::openWhileConnected_disconnectsAndOffersTheRecording() {
  const QString recording = under_->FilePath(QStringLiteral("earlier.tlog"));
  Shown live;
  QVERIFY(RecordLive(recording, 50, live));
  SimProcess sim({"--rate", "100"});
  QVERIFY2(sim.ok(), sim.error().c_str());
  TForm1& form = under_->Open();
  under_->Child<QCheckBox>("cbRecord")->setChecked(true);
  const QString saved = under_->FilePath(QStringLiteral("second.csv"));
  under_->saveDialog().answers << saved;
  under_->ConnectTo(sim.device());
  QTRY_VERIFY(form.link().MsgsReceived > 20);
  form.OpenRecording(recording);
  QVERIFY(!form.link().PortConnected);
  QTRY_VERIFY(QFileInfo::exists(saved));
  QVERIFY(form.session().Replaying());
}

QTEST_MAIN(FcdemoReplayTest)
#include "fcdemo_replay_test.moc"
