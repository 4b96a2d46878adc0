// The guided calibration against the simulated gimbal: the whole procedure
// from the first step to the last, through a power cycle with a disconnect,
// and the report it leaves; a run taken up again by the next gimcal.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>
#include <fstream>
#include <sstream>

#include "calibration_window.h"
#include "gimcal_main.h"
#include "scratch_dir.h"
#include "scripted_save_dialog.h"
#include "service_script.h"
#include "sim_process.h"
#include "tool_test_main.h"

class TestGuidedCalibration : public QObject {
  Q_OBJECT

 private slots:
  void wholeProcedureAgainstTheSimulator();
  void unfinishedRunIsOfferedToTheNextGimcal();
};

namespace {

void Trigger(TForm1& form, const char* action) {
  form.findChild<QAction*>(QLatin1String(action))->trigger();
  (void)QTest::qWaitFor([&form] { return !form.Settling(); }, 2000);
}

QPushButton& Button(QWidget& window, const char* name) {
  auto* button = window.findChild<QPushButton*>(QLatin1String(name));
  Q_ASSERT(button != nullptr);
  return *button;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The texts the simulator answers a command with, in order.
std::vector<std::string> ScriptedTexts(uint8_t code) {
  std::vector<std::string> texts;
  for (const ScriptedReply& reply : ServiceScript(code).replies) {
    if (reply.kind == ReplyKind::kText) texts.push_back(reply.text);
  }
  return texts;
}

// Command codes of the service messages (5002) the simulator logged, leaving
// out the periodic request.
std::vector<int> LoggedCommands(const std::string& logPath) {
  std::vector<int> codes;
  std::istringstream log(ReadFile(logPath));
  for (std::string row; std::getline(log, row);) {
    std::vector<int> bytes;
    std::istringstream cells(row);
    std::string cell;
    std::getline(cells, cell, ';');  // the time
    while (std::getline(cells, cell, ';')) {
      bytes.push_back(cell.empty() ? -1 : static_cast<int>(std::strtol(cell.c_str(), nullptr, 16)));
    }
    if (bytes.size() > 10 && bytes[7] == 0x8A && bytes[8] == 0x13 && bytes[10] != 254) {
      codes.push_back(bytes[10]);
    }
  }
  return codes;
}

// Replies listed under a step so far.
int Replies(const CalibrationRun& run, int step) {
  int count = 0;
  for (const StepEntry& e : run.step(step).entries) count += e.kind == StepEntry::Kind::kReply;
  return count;
}

}  // namespace

void TestGuidedCalibration::wholeProcedureAgainstTheSimulator() {
  ScratchDir scratch;
  QVERIFY(scratch.ok());
  const std::string simLog = scratch.File("rx.csv");
  SimProcess sim({"--rate", "50", "--log", simLog});
  QVERIFY2(sim.ok(), sim.error().c_str());
  auto dialog = std::make_unique<ScriptedSaveDialog>();
  ScriptedSaveDialog* saveDialog = dialog.get();
  TForm1 form({"gimcal"}, std::move(dialog));
  form.findChild<QTimer*>(QStringLiteral("timerK75Command"))->setInterval(300);
  form.SetPortText(QString::fromStdString(sim.device()));
  auto& guided = Button(form, "btnGuided");
  QVERIFY(!guided.isEnabled());  // only while connected
  Trigger(form, "acConnect");
  QVERIFY(form.link().PortConnected);
  QVERIFY(guided.isEnabled());

  guided.click();
  auto* window = form.findChild<CalibrationWindow*>();
  QVERIFY(window != nullptr);
  QVERIFY(window->isVisible());
  QVERIFY(window->isWindow() && !window->isModal());
  const CalibrationProcedure& procedure = window->procedure();
  QVERIFY(procedure.HasRun());
  const CalibrationRun& run = procedure.run();
  QVERIFY(!Button(*window, "btnNextStep").isEnabled());  // nothing sent yet

  for (int i = 0; i < kCalibrationStepCount; ++i) {
    QCOMPARE(run.current(), i);
    const CalibrationStep& step = kCalibrationSteps[static_cast<size_t>(i)];
    if (step.kind == StepKind::kCommand) {
      const uint64_t sentBefore = form.link().MsgsSent;
      QVERIFY(Button(*window, "btnSendStep").isEnabled());
      Button(*window, "btnSendStep").click();
      QCOMPARE(run.step(i).sends, 1);
      QTRY_VERIFY(form.link().MsgsSent > sentBefore);
      const int expected = static_cast<int>(ScriptedTexts(step.code).size());
      QTRY_COMPARE_WITH_TIMEOUT(Replies(run, i), expected, 6000);
    } else {
      // The operator follows the hint: disconnect, camera off, on, connect.
      QVERIFY(!Button(*window, "btnSendStep").isEnabled());
      QVERIFY(sim.process().Signal(SIGUSR1));
      Trigger(form, "acDisconnect");
      QVERIFY(run.step(i).quietWallMs != 0);
      QVERIFY(!guided.isEnabled());
      QVERIFY(window->isVisible());  // the run waits
      QTest::qWait(300);
      QVERIFY(sim.process().Signal(SIGUSR2));
      Trigger(form, "acConnect");
      QTRY_VERIFY_WITH_TIMEOUT(run.step(i).backWallMs != 0, 3000);
      QTRY_COMPARE_WITH_TIMEOUT(Replies(run, i), static_cast<int>(BootTexts().size()), 3000);
    }
    QTRY_VERIFY(Button(*window, "btnNextStep").isEnabled());
    Button(*window, "btnNextStep").click();
  }
  QCOMPARE(run.status(), CalibrationRun::Status::kComplete);
  // The periodic request's power and temperature reports reach the values.
  QTRY_VERIFY_WITH_TIMEOUT(!run.values()[static_cast<size_t>(ValueSlot::kTemperature)].empty(),
                           3000);
  window->close();  // writes the latest values
  const_cast<CalibrationProcedure&>(procedure).Flush();

  // On the wire: the steps' commands in order, nothing while switched off.
  QCOMPARE(LoggedCommands(simLog), std::vector<int>({24, 13, 17, 19, 21, 12, 15, 16, 18}));

  // The report: every reply under its step, in order.
  const std::string report = ReadFile(procedure.reportPath());
  QVERIFY2(report.find("State:     complete") != std::string::npos, report.c_str());
  QVERIFY(report.find("Port:      " + sim.device() + " at 500000 baud") != std::string::npos);
  size_t at = report.find("Gimbal versions");
  for (const std::string& line : ScriptedTexts(24)) {
    at = report.find("  " + line + "\n", at);
    QVERIFY2(at != std::string::npos, line.c_str());
  }
  at = report.find("Steps:");
  for (int i = 0; i < kCalibrationStepCount; ++i) {
    const CalibrationStep& step = kCalibrationSteps[static_cast<size_t>(i)];
    at = report.find(std::to_string(i + 1) + ". " + step.caption, at);
    QVERIFY2(at != std::string::npos, step.caption);
    const std::vector<std::string> texts =
        step.kind == StepKind::kCommand ? ScriptedTexts(step.code) : BootTexts();
    if (step.kind == StepKind::kPowerCycle) {
      at = report.find("gimbal quiet", at);
      QVERIFY(at != std::string::npos);
      at = report.find("disconnected", at);
      QVERIFY(at != std::string::npos);
      at = report.find("gimbal back", at);
      QVERIFY(at != std::string::npos);
    }
    for (const std::string& text : texts) {
      at = report.find("] " + text + "\n", at);
      QVERIFY2(at != std::string::npos, text.c_str());
    }
  }
  const size_t values = report.find("Last values:", at);
  QVERIFY(values != std::string::npos);
  for (const char* row : {"Angle_X ", "Encode_P ", "Voltage ", "Current ", "Temperature "}) {
    const size_t line = report.find(std::string("  ") + row, values);
    QVERIFY2(line != std::string::npos, row);
    const std::string value = report.substr(line + 15, report.find('\n', line) - line - 15);
    QVERIFY2(!value.empty() && value.find_first_not_of(' ') != std::string::npos, row);
  }

  // "Save report…" writes a copy through the tool's save dialog; a place
  // that cannot be written is said so, and the dialog comes again.
  const QString copy = QString::fromStdString(scratch.File("copy.txt"));
  saveDialog->answers << QString::fromStdString(scratch.File("missing/copy.txt")) << copy;
  const int filterBefore = form.saveDialogState().filterIndex;
  Button(*window, "btnSaveReport").click();
  // The dialog comes from the event loop, the file is written on a worker.
  QTRY_COMPARE(saveDialog->asked.size(), 2);
  QCOMPARE(saveDialog->errors.size(), 1);
  QVERIFY(saveDialog->asked.front().fileName.startsWith(QLatin1String("calibration_")));
  QTRY_COMPARE(QString::fromStdString(ReadFile(copy.toStdString())).section("Written:", 0, 0),
               QString::fromStdString(report).section("Written:", 0, 0));
  // The main window's prompts keep their title and file type.
  QTRY_VERIFY(form.saveDialogState().title.isEmpty());
  QCOMPARE(form.saveDialogState().filterIndex, filterBefore);
  Trigger(form, "acDisconnect");
}

void TestGuidedCalibration::unfinishedRunIsOfferedToTheNextGimcal() {
  SimProcess sim({"--rate", "20"});
  QVERIFY2(sim.ok(), sim.error().c_str());
  std::string reportPath;
  {
    TForm1 form({"gimcal"});
    form.SetPortText(QString::fromStdString(sim.device()));
    Trigger(form, "acConnect");
    Button(form, "btnGuided").click();
    auto* window = form.findChild<CalibrationWindow*>();
    // A fresh folder for this test's runs is not given: leave the earlier
    // test's complete run alone, start afresh if something is offered.
    if (Button(*window, "btnStartNew").isVisible()) Button(*window, "btnStartNew").click();
    Button(*window, "btnSendStep").click();
    QTRY_VERIFY_WITH_TIMEOUT(Replies(window->procedure().run(), 0) > 0, 3000);
    Button(*window, "btnNextStep").click();
    Button(*window, "btnSkipStep").click();
    QCOMPARE(window->procedure().run().current(), 2);
    reportPath = window->procedure().reportPath();
    Trigger(form, "acDisconnect");
  }  // gimcal ends in the middle of the run

  TForm1 form({"gimcal"});
  form.SetPortText(QString::fromStdString(sim.device()));
  Trigger(form, "acConnect");
  Button(form, "btnGuided").click();
  auto* window = form.findChild<CalibrationWindow*>();
  QVERIFY(!window->procedure().HasRun());
  QVERIFY(Button(*window, "btnContinue").isVisible());
  QVERIFY(!Button(*window, "btnSendStep").isEnabled());
  Button(*window, "btnContinue").click();
  const CalibrationRun& run = window->procedure().run();
  QCOMPARE(run.current(), 2);
  QCOMPARE(window->procedure().reportPath(), reportPath);
  QCOMPARE(run.step(1).status, StepRecord::Status::kSkipped);
  QVERIFY(!run.VersionReplies().empty());
  QVERIFY(Button(*window, "btnSendStep").isEnabled());
  Button(*window, "btnBack").click();
  QCOMPARE(run.current(), 1);
  Trigger(form, "acDisconnect");
}

K75_TOOL_TEST_MAIN(TestGuidedCalibration)

#include "guided_calibration_test.moc"
