// What the shared window shell does around the serial port, seen through the
// fcdemo window: help when a port will not open, the devices present in the
// port box, connecting again when a lost device comes back, the paused
// sending after activation and a window kept on the screen.
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "fake_serial_tree.h"
#include "form_under_test.h"
#include "port_help_text.h"
#include "pty_pair.h"
#include "scratch_dir.h"
#include "serial_port.h"
#include "sim_process.h"
#include "tool_settings.h"

class FcdemoPortsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { under_ = std::make_unique<FormUnderTest>(); }
  void cleanup() { under_.reset(); }

  void busyPort_helpNamesTheHolderOncePerAttempt();
  void permissionDenied_helpFromTheDiagnosis();
  void failedOpen_tooltipNamesStepDeviceAndSpeed_data();
  void failedOpen_tooltipNamesStepDeviceAndSpeed();
  void deviceList_followsPluggingAfterTheOwnEntries();
  void reconnect_whenTheLostDeviceComesBack_data();
  void reconnect_whenTheLostDeviceComesBack();
  void reconnectBox_isStored();
  void pausedSending_isVisibleUntilConnect();
  void storedPositionOffScreen_isMovedInside();

 private:
  QLabel* StatusPanel() { return under_->Child<QLabel>("StatusBar1Panel2"); }
  QMessageBox* Help() { return under_->form().findChild<QMessageBox*>("portHelpMessage"); }
  QStringList ListedDevices() {
    QComboBox* box = under_->Child<QComboBox>("cbPort");
    QStringList listed;
    for (int i = 0; i < box->count(); ++i) {
      if (box->itemData(i, kListedDeviceRole).toBool()) listed << box->itemText(i);
    }
    return listed;
  }

  std::unique_ptr<FormUnderTest> under_;
};

void FcdemoPortsTest::busyPort_helpNamesTheHolderOncePerAttempt() {
  PtyPair line;
  QVERIFY(line.ok());
  auto holder = std::make_unique<TSerialPort>();  // the second opener
  holder->Connect(line.slavePath());
  QCOMPARE(holder->LastError(), 0);
  under_->Open();

  under_->ConnectTo(line.slavePath());
  QVERIFY(!under_->form().link().PortConnected);
  QCOMPARE(StatusPanel()->text(), QStringLiteral("Error: Device or resource busy"));
  QVERIFY(StatusPanel()->toolTip().contains(QString::fromStdString(line.slavePath())));
  QMessageBox* help = Help();
  QVERIFY(help);
  QVERIFY(help->isVisible());
  QVERIFY(!help->isModal());
  QVERIFY2(help->text().contains(QStringLiteral("already open in this program")),
           qPrintable(help->text()));

  // A second attempt shows the help again in the same window, not a second one.
  help->hide();
  under_->Child<QAction>("acConnect")->trigger();
  QCOMPARE(under_->form().findChildren<QMessageBox*>("portHelpMessage").size(), 1);
  QVERIFY(help->isVisible());

  // Once the holder lets go, the connection opens and the help is left alone.
  holder.reset();
  help->hide();
  under_->Child<QAction>("acConnect")->trigger();
  QVERIFY(under_->form().link().PortConnected);
  QVERIFY(!help->isVisible());
  QVERIFY(StatusPanel()->toolTip().isEmpty());
}

// As root the system lets every open through, so the failing step is given
// through the shell's probe; the diagnosis itself looks at the real file.
void FcdemoPortsTest::permissionDenied_helpFromTheDiagnosis() {
  ScratchDir dir;
  const std::string device = dir.File("ttyUSB0");
  std::ofstream(device).flush();  // not a terminal, so the real open fails too
  QCOMPARE(::chown(device.c_str(), 65534, 65534), 0);
  QCOMPARE(::chmod(device.c_str(), 0660), 0);
  under_->Open();
  under_->form().SetPortProbe([](const std::string& path, int baud) {
    return PortOpenReport{path, baud, OpenStep::Open, EACCES};
  });

  under_->ConnectTo(device);
  QVERIFY(StatusPanel()->text().startsWith(QStringLiteral("Error: ")));
  QVERIFY(StatusPanel()->toolTip().contains(
      QStringLiteral("Opening %1 at 500000 baud failed").arg(QString::fromStdString(device))));
  QVERIFY(Help() && Help()->isVisible());
  const PermissionDiagnosis diagnosis = DiagnosePermission(device);
  QCOMPARE(Help()->text(), PermissionHelpText(diagnosis));
  QVERIFY(Help()->text().contains(QString::fromStdString(device)));
  QVERIFY(Help()->windowTitle().contains(QString::fromStdString(device)));
}

void FcdemoPortsTest::failedOpen_tooltipNamesStepDeviceAndSpeed_data() {
  QTest::addColumn<bool>("onTerminal");
  QTest::addColumn<QString>("speed");
  QTest::addColumn<QString>("named");  // besides the device
  QTest::newRow("missing device") << false << QStringLiteral("500000")
                                  << QStringLiteral("(error 2)");
  QTest::newRow("speed without a line speed")
      << true << QStringLiteral("123456") << QStringLiteral("123456");
}

void FcdemoPortsTest::failedOpen_tooltipNamesStepDeviceAndSpeed() {
  QFETCH(bool, onTerminal);
  QFETCH(QString, speed);
  QFETCH(QString, named);
  PtyPair line;
  ScratchDir dir;
  const QString device =
      QString::fromStdString(onTerminal ? line.slavePath() : dir.File("ttyUSB9"));
  under_->Open();
  under_->Child<QComboBox>("cbSpeed")->setEditText(speed);
  under_->ConnectTo(device.toStdString());
  QVERIFY(!under_->form().link().PortConnected);
  QVERIFY(StatusPanel()->text().startsWith(QStringLiteral("Error: ")));
  const QString tip = StatusPanel()->toolTip();
  if (!onTerminal) QVERIFY2(tip.contains(device), qPrintable(tip));
  QVERIFY2(tip.contains(named), qPrintable(tip));
  // Neither permission nor busy: no help window.
  QVERIFY(!Help() || !Help()->isVisible());
}

void FcdemoPortsTest::deviceList_followsPluggingAfterTheOwnEntries() {
  FakeSerialTree tree;
  QVERIFY(tree.ok());
  tree.AddNode("ttyUSB0");
  tree.AddUsbSysfs("ttyUSB0", "1-2", "ftdi_sio",
                   {"0403", "6001", "FTDI", "FT232R USB UART", "A50285BI"});
  under_->Open();
  QComboBox* box = under_->Child<QComboBox>("cbPort");
  // The machine's own devices may be listed already (a real ttyS UART).
  QStringList ownEntries;
  for (int i = 0; i < box->count(); ++i) {
    if (!box->itemData(i, kListedDeviceRole).toBool()) ownEntries << box->itemText(i);
  }
  QCOMPARE(ownEntries.size(), 6);
  box->setEditText(QStringLiteral("/dev/typed-by-hand"));
  const QString report = StatusPanel()->text();

  under_->form().WatchSerialDevices(tree.folders);
  const QString usb0 = QString::fromStdString(tree.folders.dev + "/ttyUSB0");
  QCOMPARE(ListedDevices(), QStringList{usb0});
  QCOMPARE(box->itemText(6), usb0);
  QCOMPARE(box->itemData(6, Qt::ToolTipRole).toString(),
           QStringLiteral("FTDI FT232R USB UART (serial A50285BI)"));

  // Plugged: the node and its stable name come without a rescan by hand.
  tree.AddNode("ttyACM0");
  const QString byId = QString::fromStdString(tree.AddById("usb-Gimbal_K75_0001-if00", "ttyACM0"));
  QTRY_COMPARE(ListedDevices(),
               (QStringList{QString::fromStdString(tree.folders.dev + "/ttyACM0"), byId, usb0}));
  // Unplugged.
  tree.RemoveNode("ttyUSB0");
  QTRY_COMPARE(ListedDevices().size(), 2);
  QVERIFY(!ListedDevices().contains(usb0));

  // The box's own entries stay first and unchanged, the typed text stays,
  // and neither the discovery report nor the scan saw the devices.
  for (int i = 0; i < 6; ++i) QCOMPARE(box->itemText(i), ownEntries.at(i));
  QCOMPARE(box->currentText(), QStringLiteral("/dev/typed-by-hand"));
  QCOMPARE(StatusPanel()->text(), report);
  QVERIFY(!ExistingPortEntries(*box).contains(byId));
}

// The simulator's --link stands in for the adapter's device: a listed name
// in the watched device folder, or any path outside it (a link of the
// user's own, like the /dev/serial/by-id names).
void FcdemoPortsTest::reconnect_whenTheLostDeviceComesBack_data() {
  QTest::addColumn<bool>("ticked");
  QTest::addColumn<bool>("outsideDeviceFolder");
  QTest::newRow("Reconnect ticked") << true << false;
  QTest::newRow("Reconnect not ticked") << false << false;
  QTest::newRow("Reconnect ticked, a link anywhere") << true << true;
}

void FcdemoPortsTest::reconnect_whenTheLostDeviceComesBack() {
  QFETCH(bool, ticked);
  QFETCH(bool, outsideDeviceFolder);
  ScratchDir dir;
  ScratchDir elsewhere;
  const std::string link = outsideDeviceFolder ? elsewhere.File("gimbal") : dir.File("ttyUSB0");
  TForm1& form = under_->Open();
  form.WatchSerialDevices({dir.path, dir.File("by-id"), dir.File("sys")});
  under_->Child<QCheckBox>("cbReconnect")->setChecked(ticked);
  under_->Child<QCheckBox>("cbRecord")->setChecked(true);
  const QString csv = under_->FilePath(QStringLiteral("lost.csv"));
  under_->saveDialog().answers << csv;
  {
    SimProcess sim({"--rate", "50", "--hangup-after", "0.6", "--link", link});
    QVERIFY2(sim.ok(), sim.error().c_str());
    under_->ConnectTo(link);
    QVERIFY(form.link().PortConnected);
    QTRY_VERIFY_WITH_TIMEOUT(!form.link().PortConnected, 3000);
    // The lost connection's recording is offered first.
    QTRY_COMPARE(StatusPanel()->text(), csv + QStringLiteral(" saved"));
    QCOMPARE(StatusPanel()->toolTip().contains(QStringLiteral("Reconnect is ticked")), ticked);
    QTRY_VERIFY(!std::filesystem::exists(std::filesystem::symlink_status(link)));
  }
  SimProcess again({"--rate", "50", "--link", link});
  QVERIFY2(again.ok(), again.error().c_str());
  if (!ticked) {
    QTest::qWait(1000);
    QVERIFY(!form.link().PortConnected);
    QCOMPARE(StatusPanel()->text(), csv + QStringLiteral(" saved"));
    return;
  }
  QTRY_VERIFY_WITH_TIMEOUT(form.link().PortConnected, 3000);
  // The port settles first, then the connection runs and says how it came.
  QTRY_COMPARE(StatusPanel()->text(), QStringLiteral("Status: OK  -  Connected  -  reconnected"));
  QCOMPARE(under_->Child<QComboBox>("cbPort")->currentText(), QString::fromStdString(link));
  // Connected as by Connect: frames arrive and the stream is sent.
  QTRY_VERIFY_WITH_TIMEOUT(form.link().MsgsReceived > 0, 3000);
  QTRY_VERIFY(under_->TimersRunning());
}

void FcdemoPortsTest::reconnectBox_isStored() {
  under_->Open();
  QCheckBox* box = under_->Child<QCheckBox>("cbReconnect");
  QVERIFY(!box->isChecked());
  QCOMPARE(box->text(), QStringLiteral("Reconnect"));
  QVERIFY(!box->toolTip().isEmpty());
  box->setChecked(true);
  under_->form().close();
  QCOMPARE(OpenToolSettings(QStringLiteral("fcdemo"))->value("cbReconnect.Checked").toBool(), true);
  under_->Open();
  QVERIFY(under_->Child<QCheckBox>("cbReconnect")->isChecked());
}

void FcdemoPortsTest::pausedSending_isVisibleUntilConnect() {
  PtyPair line;
  under_->Open();
  auto* button = under_->Child<QAbstractButton>("btnConnect");
  under_->ConnectTo(line.slavePath());
  QTRY_VERIFY(under_->TimersRunning());
  QVERIFY(!button->font().bold());
  QVERIFY(StatusPanel()->toolTip().isEmpty());

  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  under_->form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&under_->form()));

  QVERIFY(!under_->TimersRunning());
  QVERIFY(under_->form().link().PortConnected);
  QVERIFY(button->font().bold());
  QVERIFY(StatusPanel()->toolTip().startsWith(QStringLiteral("Sending paused")));

  under_->Child<QAction>("acConnect")->trigger();
  QTRY_VERIFY(under_->TimersRunning());
  QVERIFY(!button->font().bold());
  QVERIFY(StatusPanel()->toolTip().isEmpty());
}

// Runs on an offscreen screen of 1024 x 768 (see CMakeLists.txt).
void FcdemoPortsTest::storedPositionOffScreen_isMovedInside() {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  QCOMPARE(available, QRect(0, 0, 1024, 768));
  {
    const std::unique_ptr<QSettings> stored = OpenToolSettings(QStringLiteral("fcdemo"));
    stored->setValue("Left", 676);
    stored->setValue("Top", 550);
    stored->sync();
  }
  TForm1& form = under_->Open();
  QVERIFY(available.contains(form.frameGeometry()));
  QCOMPARE(form.size(), QSize(985, 679));  // moved, not shrunk

  // A position on the screen is kept as stored.
  {
    const std::unique_ptr<QSettings> stored = OpenToolSettings(QStringLiteral("fcdemo"));
    stored->setValue("Left", 10);
    stored->setValue("Top", 20);
    stored->sync();
  }
  under_->Open();
  QCOMPARE(under_->form().geometry().topLeft(), QPoint(10, 20));
}

QTEST_MAIN(FcdemoPortsTest)
#include "fcdemo_ports_test.moc"
