// The guided calibration's model with a fake clock: the steps in order, what
// each step shows as time passes, the power cycle on a quiet line, the report
// and the state that brings a run back after a restart.
#include "calibration_run.h"

#include <QtTest>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "calibration_procedure.h"
#include "calibration_report.h"
#include "scratch_dir.h"

namespace {

class FakeClock : public ProcedureClock {
 public:
  int64_t steady = 5000000;
  int64_t wall = 1765962900000;  // 2025-12-17 09:15:00 UTC
  int64_t SteadyMs() const override { return steady; }
  int64_t WallMs() const override { return wall; }
  void Advance(int64_t ms) {
    steady += ms;
    wall += ms;
  }
};

using S = StepLiveState::State;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs every step the way an operator does, the gimbal answering each
// command with one line; the power cycle is a second of silence.
void RunThrough(CalibrationRun& run, FakeClock& clock) {
  for (int i = 0; i < kCalibrationStepCount; ++i) {
    const CalibrationStep& step = kCalibrationSteps[static_cast<size_t>(i)];
    if (step.kind == StepKind::kPowerCycle) {
      clock.Advance(1500);
      run.Tick();
      run.FrameReceived();
      run.TextReport(254, "Gimbal ready");
    } else {
      QVERIFY(run.CanSend());
      run.CommandSent(step.code);
      clock.Advance(400);
      run.TextReport(15, std::string(step.caption) + " reply");
      run.FrameReceived();
    }
    QVERIFY(run.CanGoNext());
    run.Next();
  }
}

}  // namespace

class TestCalibrationRun : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The report shows local times; the tests read them in UTC.
    qputenv("TZ", "UTC");
    tzset();
  }

  void stepsFollowThePanelOrder() {
    QList<int> codes;
    for (const CalibrationStep& step : kCalibrationSteps) codes << step.code;
    QCOMPARE(codes, QList<int>({24, 13, 17, 19, 21, 12, 15, 16, 0, 18}));
    QCOMPARE(kCalibrationSteps[kPowerCycleStep].kind, StepKind::kPowerCycle);
  }

  void wholeRunIsReportedStepByStep() {
    FakeClock clock;
    CalibrationRun run(clock);
    run.Start();
    run.Connected("/dev/ttyUSB0", 500000);
    RunThrough(run, clock);
    QCOMPARE(run.status(), CalibrationRun::Status::kComplete);
    QVERIFY(!run.CanSend() && !run.CanGoNext() && !run.CanGoBack());

    const QString report =
        QString::fromStdString(CalibrationReportText(run, "gimcal X", clock.wall));
    QVERIFY2(report.contains("Port:      /dev/ttyUSB0 at 500000 baud"), qPrintable(report));
    QVERIFY(report.contains("State:     complete"));
    // Each step's reply stands under its own heading, in the panel's order.
    qsizetype at = 0;
    for (const CalibrationStep& step : kCalibrationSteps) {
      const qsizetype heading = report.indexOf(QLatin1String(step.caption), at);
      QVERIFY2(heading > at, step.caption);
      at = heading;
      if (step.kind == StepKind::kCommand) {
        const qsizetype reply =
            report.indexOf(QString("+0.4 s  [15] %1 reply").arg(step.caption), at);
        QVERIFY2(reply > at, step.caption);
        at = reply;
      }
    }
    QVERIFY(report.contains("[254] Gimbal ready"));
    QVERIFY(report.indexOf("Gimbal versions") < report.indexOf("  SW versions reply"));
  }

  // What the current step shows as time passes after a send.
  void liveStateFollowsRepliesAndSilence() {
    FakeClock clock;
    CalibrationRun run(clock);
    run.Start();
    run.Connected("p", 1);
    QCOMPARE(run.LiveState(0).state, S::kWaiting);
    QVERIFY(!run.CanGoNext());  // nothing sent yet: only Skip step goes on
    run.CommandSent(24);
    QCOMPARE(run.LiveState(0).state, S::kSent);
    clock.Advance(kNoReplyAfterMs - 1);
    run.Tick();
    QCOMPARE(run.LiveState(0).state, S::kSent);
    clock.Advance(1);
    run.Tick();
    run.Tick();
    QCOMPARE(run.LiveState(0).state, S::kNoReply);
    QCOMPARE(run.LiveState(0).seconds, 10);
    int noReplies = 0;
    for (const StepEntry& e : run.step(0).entries) noReplies += e.kind == StepEntry::Kind::kNoReply;
    QCOMPARE(noReplies, 1);  // said once, not at every tick

    run.TextReport(254, "FW 1");
    QCOMPARE(run.LiveState(0).state, S::kReplying);
    QCOMPARE(run.LiveState(0).replies, 1);
    clock.Advance(kRepliesQuietAfterMs + 2000);
    QCOMPARE(run.LiveState(0).state, S::kQuiet);
    QCOMPARE(run.LiveState(0).seconds, 5);
    QCOMPARE(run.step(0).entries.back().sinceMs, kNoReplyAfterMs);

    // Sent again: the count starts over, the history keeps both sends.
    run.CommandSent(24);
    QCOMPARE(run.LiveState(0).state, S::kSent);
    QCOMPARE(run.step(0).sends, 2);
    QCOMPARE(run.VersionReplies().size(), size_t{0});
    run.Next();
    QCOMPARE(run.LiveState(0).state, S::kDone);
  }

  // Buttons of the panel and the periodic request while a step is current.
  void otherCommandsAreNotedButDoNotSendTheStep() {
    FakeClock clock;
    CalibrationRun run(clock);
    run.Start();
    run.Connected("p", 1);
    run.CommandSent(254);                      // the periodic request
    QVERIFY(run.step(0).entries.size() == 1);  // only the connection
    run.CommandSent(25);                       // Reboot from the panel
    QCOMPARE(run.step(0).entries.back().kind, StepEntry::Kind::kOtherCommand);
    QCOMPARE(run.step(0).sends, 0);
    run.CommandSent(24);  // the panel's SW versions button: the step's own command
    QCOMPARE(run.step(0).sends, 1);
  }

  void skipAndBackKeepTheHistory() {
    FakeClock clock;
    CalibrationRun run(clock);
    run.Start();
    run.Skip();
    QCOMPARE(run.current(), 1);
    QCOMPARE(run.LiveState(0).state, S::kSkipped);
    QVERIFY(!run.CanSend());  // not connected
    run.Connected("p", 1);
    run.CommandSent(13);
    run.Next();
    run.Back();
    QCOMPARE(run.current(), 1);
    QCOMPARE(run.step(1).sends, 1);
    QVERIFY(run.CanGoNext());
    run.Back();
    QCOMPARE(run.current(), 0);
    QVERIFY(!run.CanGoBack());
    // A late reply belongs to the step that is current when it comes.
    run.TextReport(14, "late");
    QCOMPARE(run.step(0).entries.back().sinceMs, int64_t{-1});
  }

  void powerCycleWatchesTheLine_data() {
    QTest::addColumn<bool>("disconnect");
    QTest::newRow("camera off, adapter stays") << false;
    QTest::newRow("adapter goes with the camera") << true;
  }
  void powerCycleWatchesTheLine() {
    QFETCH(bool, disconnect);
    FakeClock clock;
    CalibrationRun run(clock);
    run.Start();
    run.Connected("p", 1);
    while (run.current() < kPowerCycleStep) run.Skip();
    run.FrameReceived();
    clock.Advance(500);
    run.FrameReceived();
    const int64_t lastFrame = clock.wall;
    QCOMPARE(run.LiveState(kPowerCycleStep).state, S::kWatching);
    QVERIFY(run.CanSkip() && !run.CanGoNext() && !run.CanSend());
    clock.Advance(700);
    if (disconnect) {
      run.Disconnected();
      QCOMPARE(run.step(kPowerCycleStep).quietWallMs, clock.wall);
      clock.Advance(3000);
      run.Connected("p", 1);
      run.Tick();
      QVERIFY(!run.CanGoNext());  // connected again, but nothing came yet
    } else {
      run.Tick();
      QCOMPARE(run.step(kPowerCycleStep).quietWallMs, 0);  // 0.7 s is not quiet yet
      clock.Advance(300);
      run.Tick();
      QCOMPARE(run.step(kPowerCycleStep).quietWallMs, lastFrame);
      clock.Advance(2000);
      QCOMPARE(run.LiveState(kPowerCycleStep).state, S::kLineQuiet);
      QCOMPARE(run.LiveState(kPowerCycleStep).seconds, 3);
    }
    run.FrameReceived();
    QCOMPARE(run.step(kPowerCycleStep).backWallMs, clock.wall);
    QCOMPARE(run.LiveState(kPowerCycleStep).state, S::kLineBack);
    QVERIFY(run.CanGoNext());
    run.TextReport(254, "Gimbal ready");
    QVERIFY(run.step(kPowerCycleStep).entries.back().sinceMs > 0);
  }

  // A gap between two frames counts even when no tick fell into it.
  void quietGapSeenByTheNextFrame() {
    FakeClock clock;
    CalibrationRun run(clock);
    run.Start();
    run.Connected("p", 1);
    while (run.current() < kPowerCycleStep) run.Skip();
    run.FrameReceived();
    clock.Advance(1200);
    run.FrameReceived();
    QVERIFY(run.step(kPowerCycleStep).quietWallMs != 0);
    QVERIFY(run.CanGoNext());
  }

  void stateReadsBackToTheSameRun() {
    FakeClock clock;
    CalibrationRun run(clock);
    run.Start();
    run.Connected("/dev/tty USB\t0", 500000);
    run.CommandSent(24);
    run.TextReport(254, "line one\nline\\two\r\tend");
    run.TextReport(254, "");
    run.Next();
    run.ValueShown(ValueSlot::kVoltage, "12.34V");
    run.SetNote("Gimbal S/N 42\nfront was loose");
    run.Skip();
    const std::string state = CalibrationStateText(run.Save());
    const auto parsed = ParseCalibrationState(state);
    QVERIFY(parsed.has_value());

    CalibrationRun back(clock);
    back.Restore(*parsed);
    QCOMPARE(back.current(), 2);
    QCOMPARE(CalibrationReportText(back, "t", 0), CalibrationReportText(run, "t", 0));
    QCOMPARE(back.VersionReplies(), run.VersionReplies());

    // A state cut short (a crash while writing it, if rename were not used)
    // or from something else is not taken up.
    QVERIFY(!ParseCalibrationState(state.substr(0, state.size() - 4)));
    QVERIFY(!ParseCalibrationState("hello\n"));
  }

  // The status is read from the first bytes of a state file alone.
  void statusFromTheHeadOfAState_data() {
    QTest::addColumn<QString>("head");
    QTest::addColumn<int>("status");  // -1: not a state
    const auto head = [](CalibrationRun::Status status) {
      CalibrationRun::Stored stored;
      stored.status = status;
      stored.note = "a note longer than the head that is read of the file";
      return QString::fromStdString(CalibrationStateText(stored).substr(0, 64));
    };
    using St = CalibrationRun::Status;
    QTest::newRow("running") << head(St::kRunning) << static_cast<int>(St::kRunning);
    QTest::newRow("complete") << head(St::kComplete) << static_cast<int>(St::kComplete);
    QTest::newRow("abandoned") << head(St::kAbandoned) << static_cast<int>(St::kAbandoned);
    const QString running = head(St::kRunning);
    const int status = running.indexOf(QLatin1String("status ")) + 7;
    QTest::newRow("cut before the status") << running.left(status) << -1;
    QTest::newRow("cut after the digit") << running.left(status + 1) << -1;
    QTest::newRow("unknown status") << QString(running).replace(status, 1, QLatin1Char('3')) << -1;
    QTest::newRow("two digits") << QString(running).insert(status, QLatin1Char('1')) << -1;
    QTest::newRow("other file") << QStringLiteral("hello\nstatus 0\n") << -1;
    QTest::newRow("empty") << QString() << -1;
  }
  void statusFromTheHeadOfAState() {
    QFETCH(QString, head);
    QFETCH(int, status);
    const auto read = CalibrationStateStatus(head.toStdString());
    QCOMPARE(read ? static_cast<int>(*read) : -1, status);
  }

  // The files in the folder: written at once, found again by a new gimcal,
  // continued or put aside.
  void procedureKeepsTheRunOnDisk() {
    ScratchDir dir;
    QVERIFY(dir.ok());
    FakeClock clock;
    std::string reportPath;
    {
      CalibrationProcedure procedure(clock, dir.path + "/reports", "gimcal test");
      procedure.Connected("/dev/ttyUSB0", 500000);
      procedure.StartNew();
      reportPath = procedure.reportPath();
      QCOMPARE(QString::fromStdString(reportPath),
               QString::fromStdString(dir.path + "/reports/calibration_20251217_091500.txt"));
      procedure.CommandSent(24);
      procedure.TextReport(254, "FW 2.4.1");
      procedure.Flush();
      // Written after the reply, before anything else happens.
      QVERIFY(ReadFile(reportPath).find("[254] FW 2.4.1") != std::string::npos);
      procedure.Next();
      procedure.Flush();
      QVERIFY(procedure.WriteError().empty());
    }
    // A run started in the same second gets a name of its own.
    CalibrationProcedure second(clock, dir.path + "/reports", "gimcal test");
    auto found = second.FindUnfinished();
    QVERIFY(found.has_value());
    QCOMPARE(found->reportPath, reportPath);
    QCOMPARE(found->stored.current, 1);
    second.Continue(*found);
    QCOMPARE(second.run().current(), 1);
    QCOMPARE(second.run().VersionReplies(), std::vector<std::string>{"FW 2.4.1"});
    second.Flush();

    CalibrationProcedure third(clock, dir.path + "/reports", "gimcal test");
    found = third.FindUnfinished();
    QVERIFY(found.has_value());
    third.Abandon(*found);
    third.Flush();
    QVERIFY(!third.FindUnfinished().has_value());
    QVERIFY(ReadFile(reportPath).find("State:     abandoned") != std::string::npos);
    third.StartNew();
    QVERIFY(third.reportPath() != reportPath);
    QVERIFY(QString::fromStdString(third.reportPath()).endsWith("_091500_2.txt"));
  }

  // A folder that cannot be made (here a file stands in its way, which stops
  // root as well as anyone).
  void unwritableFolderIsReportedAndTheRunGoesOn() {
    ScratchDir dir;
    const std::string blocker = dir.File("state");
    std::ofstream(blocker) << "a file, not a folder";
    FakeClock clock;
    CalibrationProcedure procedure(clock, blocker + "/reports", "gimcal test");
    procedure.StartNew();
    procedure.Flush();
    QVERIFY(!procedure.WriteError().empty());
    procedure.Connected("p", 1);
    procedure.CommandSent(24);
    QCOMPARE(procedure.run().step(0).sends, 1);
    QVERIFY(procedure.ReportText().find("SW versions") != std::string::npos);
    std::remove(blocker.c_str());
    procedure.Next();
    procedure.Flush();
    QVERIFY(procedure.WriteError().empty());  // the folder came back: the report is written
    QVERIFY(!ReadFile(procedure.reportPath()).empty());
  }
};

QTEST_APPLESS_MAIN(TestCalibrationRun)
#include "calibration_run_test.moc"
