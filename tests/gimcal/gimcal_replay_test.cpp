// Replaying recordings in gimcal: a live session against the simulator,
// recorded and saved as CSV, as telemetry log and as fcdemo's CSV, plays back
// into a fresh window to the same values, log lines and count, without a
// port, a command or a recording of its own.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "gimcal_main.h"
#include "scripted_save_dialog.h"
#include "sim_process.h"
#include "text_log.h"
#include "tool_test_main.h"

namespace {

// A snapshot of what the window shows, compared field by field between the live session and its
// replay.
struct Shown {
  QStringList cells;  // the values table, then the boot time
  QStringList log;
  QString received;
};

// A missing child aborts the whole run with qFatal, since the caller would dereference it.
template <class T>
T* Child(TForm1& form, const char* name) {
  T* child = form.findChild<T*>(QLatin1String(name));
  if (!child) qFatal("no child %s", name);
  return child;
}

QString Status(TForm1& form, int panel) {
  return Child<QLabel>(form, QStringLiteral("StatusPanel%1").arg(panel).toLatin1())->text();
}

Shown ShownIn(TForm1& form) {
  Shown shown;
  auto* grid = Child<QTableWidget>(form, "gridPower");
  // Starts at row 1 because row 0 is the heading row, whose text does not depend on received data.
  for (int row = 1; row < grid->rowCount(); ++row) shown.cells << grid->item(row, 1)->text();
  shown.cells << Child<QLabel>(form, "lblGimbalBootTime")->text();
  shown.log = Child<TextLog>(form, "GIMBALtext")->Lines();
  // StatusPanel1 holds the received-message text compared after replay.
  shown.received = Status(form, 1);
  return shown;
}

// fcdemo's header in place of gimcal's: the same frames as fcdemo's recording.
bool RewriteAsFcdemoCsv(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = file.readAll();
  file.close();
  QByteArray header = "Time";
  // Builds "Time;00;01;…;50", 51 numbered columns after the time column.
  for (int i = 0; i <= 50; ++i) header += ";" + QByteArray::number(i).rightJustified(2, '0');
  // Keeps everything from the first line feed on, so only the header line is replaced and the
  // frame rows stay as gimcal wrote them.
  bytes = header + bytes.mid(bytes.indexOf('\n'));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // Returns false when either open fails or fewer bytes were written than the rewritten content
  // holds.
  return file.write(bytes) == bytes.size();
}

}  // namespace

class TestGimcalReplay : public QObject {
  Q_OBJECT

 private slots:
  void liveSessionReplaysToTheSameDisplay_data();
  void liveSessionReplaysToTheSameDisplay();

 private:
  // The form owns the scripted dialog; the pointer handed back stays usable only as long as the
  // returned form lives.
  std::unique_ptr<TForm1> NewForm(ScriptedSaveDialog*& dialog) {
    auto scripted = std::make_unique<ScriptedSaveDialog>();
    dialog = scripted.get();
    auto form =
        std::make_unique<TForm1>(QStringList{QStringLiteral("gimcal")}, std::move(scripted));
    form->show();
    // The window must be shown and active for the display timers and the dialog to behave as in
    // use.
    if (!QTest::qWaitForWindowActive(form.get())) qFatal("window not activated");
    return form;
  }
  QTemporaryDir files_;
};

void TestGimcalReplay::liveSessionReplaysToTheSameDisplay_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("asFcdemo");
  QTest::newRow("CSV") << "live.csv" << false;
  QTest::newRow("telemetry log") << "live.tlog" << false;
  QTest::newRow("fcdemo's CSV") << "fcdemo.csv" << true;
}

void TestGimcalReplay::liveSessionReplaysToTheSameDisplay() {
  QFETCH(QString, name);
  QFETCH(bool, asFcdemo);
  const QString path = files_.filePath(name);
  Shown live;
  {
    SimProcess sim({"--rate", "100"});
    QVERIFY2(sim.ok(), sim.error().c_str());
    ScriptedSaveDialog* dialog = nullptr;
    std::unique_ptr<TForm1> form = NewForm(dialog);
    // Shortens the periodic request so the power reports arrive within the test's timeouts.
    Child<QTimer>(*form, "timerK75Command")->setInterval(200);
    Child<QCheckBox>(*form, "cbRecord")->setChecked(true);
    dialog->answers << path;
    form->SetPortText(QString::fromStdString(sim.device()));
    Child<QAction>(*form, "acConnect")->trigger();
    QTRY_VERIFY(form->link().PortConnected && !form->Settling());
    Child<QPushButton>(*form, "btnVersion")->click();
    // Waits for the version answers in the text log and for the row-8 value cell to fill from the
    // periodic request, so the recording holds both.
    QTRY_VERIFY_WITH_TIMEOUT(Child<TextLog>(*form, "GIMBALtext")->Lines().size() >= 5, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!Child<QTableWidget>(*form, "gridPower")->item(8, 1)->text().isEmpty(),
                             5000);
    Child<QAction>(*form, "acDisconnect")->trigger();
    QTRY_COMPARE(Status(*form, 2), path + QStringLiteral(" saved"));
    // The values that came last are on the screen with the next display tick.
    QTRY_VERIFY(!Child<QTimer>(*form, "timerDisplay")->isActive());
    live = ShownIn(*form);
  }
  QVERIFY(live.log.size() >= 5);
  // Done after the live window is gone, so the recording file is closed before it is rewritten.
  if (asFcdemo) QVERIFY(RewriteAsFcdemoCsv(path));

  ScriptedSaveDialog* dialog = nullptr;
  std::unique_ptr<TForm1> form = NewForm(dialog);
  // Plays the recording back as fast as it can be processed.
  form->SetReplaySpeed(ReplaySpeed::kMax);
  form->OpenRecording(path);
  QVERIFY(form->session().Replaying());
  // Neither the heartbeat nor the periodic request runs while replaying.
  QVERIFY(!Child<QTimer>(*form, "timerK75Heartbeat")->isActive());
  QVERIFY(!Child<QTimer>(*form, "timerK75Command")->isActive());
  // A command button during the replay sends nothing.
  Child<QPushButton>(*form, "btnVersion")->click();
  QTRY_VERIFY(form->session().replay()->ended());
  QTRY_VERIFY(!Child<QTimer>(*form, "timerDisplay")->isActive());
  const Shown replayed = ShownIn(*form);
  // The replay must rebuild the same cells, log lines and received count as the live session
  // showed.
  QCOMPARE(replayed.cells, live.cells);
  QCOMPARE(replayed.log, live.log);
  QCOMPARE(replayed.received, live.received);
  // Panel 0 shows zero sent, matching MsgsSent checked next.
  QCOMPARE(Status(*form, 0), QStringLiteral("S: 0"));
  QCOMPARE(form->link().MsgsSent, uint64_t{0});
  QVERIFY(!form->link().PortConnected);
  // Panel 2 names the opened recording by its file name.
  QVERIFY(Status(*form, 2).startsWith(QStringLiteral("Replay: ") + name));
}

K75_TOOL_TEST_MAIN(TestGimcalReplay)
#include "gimcal_replay_test.moc"
