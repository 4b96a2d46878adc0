// The help a user reads names the device, the group or program, and the command.
#include "port_help_text.h"

#include <unistd.h>

#include <QTest>
#include <cerrno>

#include "pty_pair.h"
#include "serial_port.h"

class PortHelpTextTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs one PermissionAdvice and whether sudo is installed with substrings the help
  // must contain and substrings it must not; the diagnosis built in the test method is the same
  // for every row apart from these.
  void permissionHelpNamesTheCommandThatFitsTheCase_data() {
    QTest::addColumn<int>("advice");
    QTest::addColumn<bool>("sudo");
    QTest::addColumn<QStringList>("mustContain");
    QTest::addColumn<QStringList>("mustNotContain");
    // The user's own name in the command (not $USER, which a root shell
    // would make root), su where sudo is missing, and when the group counts.
    QTest::newRow("not in group, sudo installed")
        << int(PermissionAdvice::AddToGroup) << true
        << QStringList{"/dev/ttyUSB0", "\"dialout\"", "\n  sudo usermod -aG dialout anna\n",
                       "logged out and in", "newgrp dialout"}
        << QStringList{"$USER", "su -c"};
    // Without sudo, the usermod command must come wrapped in su -c with single quotes, and the
    // word sudo must appear nowhere in the text.
    QTest::newRow("not in group, no sudo") << int(PermissionAdvice::AddToGroup) << false
                                           << QStringList{"\n  su -c 'usermod -aG dialout anna'\n",
                                                          "logged out and in", "newgrp dialout"}
                                           << QStringList{"sudo", "$USER"};
    QTest::newRow("session predates the group")
        << int(PermissionAdvice::LogInAgain) << true
        << QStringList{"/dev/ttyUSB0", "\"dialout\"", "Log out", "newgrp dialout"}
        << QStringList{"usermod"};
    // The "0600" expected here comes from the mode set below for this advice only, and the help
    // must suggest neither usermod nor newgrp.
    QTest::newRow("group may not open")
        << int(PermissionAdvice::GroupCannotOpen) << true
        << QStringList{"/dev/ttyUSB0", "root", "\"dialout\"", "0600"}
        << QStringList{"usermod", "newgrp"};
    // With mode 0660 the group may open the device, so the help points to getfacl instead of a
    // group change.
    QTest::newRow("mode allows it")
        << int(PermissionAdvice::Unknown) << true << QStringList{"/dev/ttyUSB0", "getfacl"}
        << QStringList{"usermod"};
  }

  // Only advice and sudoInstalled vary; device, owner root, group dialout and user anna are fixed,
  // so every row can expect those names literally.
  void permissionHelpNamesTheCommandThatFitsTheCase() {
    QFETCH(int, advice);
    QFETCH(bool, sudo);
    QFETCH(QStringList, mustContain);
    QFETCH(QStringList, mustNotContain);
    PermissionDiagnosis d;
    d.device = "/dev/ttyUSB0";
    d.found = true;
    d.ownerName = "root";
    d.groupName = "dialout";
    // GroupCannotOpen gets 0600 (owner only, the group may neither read nor write); every other
    // row gets 0660, which lets the group read and write.
    d.mode = advice == int(PermissionAdvice::GroupCannotOpen) ? 0600 : 0660;
    d.userName = "anna";
    d.advice = static_cast<PermissionAdvice>(advice);
    d.sudoInstalled = sudo;
    const QString text = PermissionHelpText(d);
    for (const QString& part : mustContain) QVERIFY2(text.contains(part), qPrintable(text));
    for (const QString& part : mustNotContain) QVERIFY2(!text.contains(part), qPrintable(text));
  }

  // Every row uses pid 4711, so each remedy can be checked for naming the holder's pid.
  void busyHelpNamesTheHolderAndItsRemedy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("known");
    QTest::addColumn<QStringList>("mustContain");
    // ModemManager's help must both stop and disable the service and name a udev rules file.
    QTest::newRow("ModemManager") << "ModemManager" << int(KnownHolder::ModemManager)
                                  << QStringList{"ModemManager", "4711",
                                                 "sudo systemctl stop ModemManager",
                                                 "sudo systemctl disable ModemManager",
                                                 "70-k75-tools.rules"};
    QTest::newRow("brltty") << "brltty" << int(KnownHolder::Brltty)
                            << QStringList{"brltty", "4711", "sudo apt remove brltty", "udev"};
    // A program without a known remedy gets a kill command for its pid.
    QTest::newRow("other program")
        << "minicom" << int(KnownHolder::Other) << QStringList{"minicom", "4711", "kill 4711"};
  }

  void busyHelpNamesTheHolderAndItsRemedy() {
    QFETCH(QString, name);
    QFETCH(int, known);
    QFETCH(QStringList, mustContain);
    DeviceHolder holder;
    holder.pid = 4711;
    holder.name = name.toStdString();
    holder.known = static_cast<KnownHolder>(known);
    const QString text = BusyHelpText("/dev/ttyUSB0", {holder});
    QVERIFY2(text.contains("/dev/ttyUSB0"), qPrintable(text));
    for (const QString& part : mustContain) QVERIFY2(text.contains(part), qPrintable(text));
  }

  // An empty holder list gives the generic wording; a holder marked thisProcess gives the "already
  // open in this program" wording instead.
  void busyWithoutAKnownHolderSaysAnotherProgram() {
    QVERIFY(BusyHelpText("/dev/ttyACM0", {}).contains("another program"));
    DeviceHolder self;
    self.pid = ::getpid();
    self.name = "gimcal";
    self.thisProcess = true;
    QVERIFY(BusyHelpText("/dev/ttyACM0", {self}).contains("already open in this program"));
  }

  // The pty is held open here by a TSerialPort, so the EBUSY help is expected to find this process
  // as the holder; ENOENT gives no help at all, and EACCES on a missing path still gives help that
  // includes ls -l.
  void failedOpenGetsTheHelpForItsError() {
    PtyPair pty;
    QVERIFY(pty.ok());
    TSerialPort holder;
    holder.Connect(pty.slavePath());
    QCOMPARE(holder.LastError(), 0);
    const QString busy = OpenFailureHelpText(pty.slavePath(), EBUSY);
    QVERIFY2(busy.contains("already open in this program"), qPrintable(busy));
    QVERIFY(OpenFailureHelpText(pty.slavePath(), ENOENT).isEmpty());
    QVERIFY(OpenFailureHelpText("/dev/k75-no-such-device", EACCES).contains("ls -l"));
  }

  // Whichever step failed, the tooltip names the device and the speed tried.
  void openReportNamesDeviceAndSpeedAtEveryStep() {
    for (OpenStep step : {OpenStep::Open, OpenStep::Terminal, OpenStep::ExclusiveUse,
                          OpenStep::ReadSettings, OpenStep::Speed, OpenStep::ApplySettings}) {
      const PortOpenReport report{"/dev/ttyUSB3", 230400, step, EIO};
      const QString text = OpenReportText(report);
      QVERIFY2(text.contains("230400"), qPrintable(text));
      // Only the Speed step's text is allowed to leave the device out; every step must still name
      // the speed.
      if (step != OpenStep::Speed) QVERIFY2(text.contains("/dev/ttyUSB3"), qPrintable(text));
    }
  }

  void openReportTellsTheStepTheNumberAndItsMeaning() {
    PortOpenReport report;
    report.device = "/dev/ttyUSB3";
    report.baud = 12345;
    // A report whose failedStep was never set gives empty text.
    QVERIFY(OpenReportText(report).isEmpty());

    // EINVAL at the Speed step is explained as an unsupported speed, naming the baud that was
    // tried.
    report.failedStep = OpenStep::Speed;
    report.error = EINVAL;
    QString text = OpenReportText(report);
    QVERIFY2(text.contains("12345") && text.contains("not a speed this system supports"),
             qPrintable(text));

    report.failedStep = OpenStep::Open;
    report.error = ENOENT;
    text = OpenReportText(report);
    // ENOENT is errno 2 on Linux, so the text is expected to carry the strerror message, its
    // number and the hint that the device is not plugged in.
    QVERIFY2(text.contains("/dev/ttyUSB3") && text.contains("No such file or directory") &&
                 text.contains("error 2") && text.contains("not plugged in"),
             qPrintable(text));

    report.failedStep = OpenStep::Terminal;
    report.error = ENOTTY;
    text = OpenReportText(report);
    QVERIFY2(text.contains("Not a typewriter") && text.contains("no serial device"),
             qPrintable(text));

    // The same EINVAL at ApplySettings is expected to carry the baud and the plain strerror
    // message.
    report.failedStep = OpenStep::ApplySettings;
    report.baud = 500000;
    report.error = EINVAL;
    text = OpenReportText(report);
    QVERIFY2(text.contains("500000") && text.contains("Invalid argument"), qPrintable(text));
  }
};

QTEST_GUILESS_MAIN(PortHelpTextTest)
#include "port_help_text_test.moc"
