// The calibration window on a pseudo-terminal: what it shows, what it puts on
// the line, what it records and saves, and what it remembers between runs.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <optional>

#include "calibration_window.h"
#include "fire_timer.h"
#include "frame_decoder.h"
#include "gimcal_main.h"
#include "gimcal_test_frames.h"
#include "property_texts.h"
#include "pty_pair.h"
#include "scripted_save_dialog.h"
#include "text_log.h"
#include "tool_settings.h"
#include "tool_test_main.h"

namespace {

// Receives the addresses the window asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Holds the addresses in the order they were delivered. logoOpensWebPage expects exactly one, so
  // a second open from the same click would fail that comparison.
  QList<QUrl> opened;
 public slots:
  // QDesktopServices calls this slot by the name given to setUrlHandler ("open"), so it must keep
  // that name and take a QUrl, or the handler is never reached.
  void open(const QUrl& url) { opened << url; }
};

// Copies the bytes into a QByteArray of the same length. The size is narrowed to int, which is
// ample for frame-sized buffers.
QByteArray Bytes(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<int>(v.size()));
}

// Gives the uppercase, space-separated form used by the expected values in the test tables. For
// example, the bytes 0x6e 0xe9 become "6E E9".
QByteArray Hex(const QByteArray& bytes) {
  return bytes.toHex(' ').toUpper();
}

// The frames in what the window wrote, found by the project's decoder, so a
// read that starts or ends inside a frame does not throw the split off.
class FrameCollector {
 public:
  // Feeds the bytes to a decoder kept across calls, so a frame cut at the end of one read is
  // completed by the next call. Only the frames finished during this call are returned.
  QList<QByteArray> Take(const std::vector<uint8_t>& bytes) {
    QList<QByteArray> frames;
    decoder_.Feed(bytes.data(), bytes.size(), [&frames](const TMavMessage& msg) {
      // Each message is cut to its own FrameSize, so the unused tail of the fixed message buffer
      // never appears in the compared bytes.
      frames << Bytes(std::vector<uint8_t>(msg.Bytes.begin(), msg.Bytes.begin() + FrameSize(msg)));
    });
    return frames;
  }

 private:
  // Keeps partial-frame state between Take calls. A new FrameCollector starts with none.
  FrameDecoder decoder_;
};

// One-shot decode of a single buffer with a fresh collector. A trailing incomplete frame is
// dropped, so callers read all the bytes they expect before decoding.
QList<QByteArray> Frames(const std::vector<uint8_t>& line) {
  return FrameCollector().Take(line);
}

// Lets the receiving side's own validation judge the frame by copying it into an empty message and
// reading its Valid flag. The frame must fit in the message buffer.
bool ChecksumRight(const QByteArray& frame) {
  TMavMessage msg;
  std::copy(frame.begin(), frame.end(), msg.Bytes.begin());
  ValidateReceivedFrame(msg);
  return msg.Valid;
}

// A missing or unreadable file yields a marker text that never equals an expected content, empty
// content included. This lets QTRY_COMPARE keep polling until the save has really written the
// file.
QString FileText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<unreadable>");
  return QString::fromUtf8(file.readAll());
}

// The test tables cast this to float for the "orientation not finite" row, which expects the cell
// to read "NaN".
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

// Each slot builds its own window through Make. init and cleanup give every test a fresh
// pseudo-terminal and no stored settings file.
class TestGimcalWindow : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startTexts_data();
  void startTexts();
  void powerGridHeadings();
  void tempCaliPanel_data();
  void tempCaliPanel();

  void commandButtonFrames_data();
  void commandButtonFrames();
  void nothingSentWithoutPort();
  void heartbeatThenPeriodicRequest();

  void reportsReachDisplay_data();
  void reportsReachDisplay();
  void reconnectBlanksValues();
  void displayShowsLatestOnTick();
  void displaySetsOnlyChangedCells();
  void logGetsEveryLineInOrder();
  void bootTimeRepaintsOnlyItsLabel();
  void countersCountValidFrames();
  void connectFailure();
  void disconnectWhileNotConnected();
  void unplugEndsConnection();

  void saveAndDeleteText();
  void failedTextSaveOffersAgain();
  void longLogShowsItsEndAndSavesWhole();
  void csvRecordingThroughDialog();
  void csvNoPromptWithoutRows();

  void zoomWithCtrlWheel();
  void portScan();
  void activationScansWhileDisconnected();
  void activationLeavesAConnectionAlone();
  void popupMenu();
  void wrapLines_offByDefaultAndStored();
  void savePictures_data();
  void savePictures();
  void logoOpensWebPage();

  void firstRunDefaults();
  void storedPropertiesRoundTrip();

  void guidedWindowRendersOnlyWhileShown();
  void guidedWindowKeepsWhereTheOperatorScrolled();
  void guidedNoteTypedJustBeforeQuitIsKept();

 private:
  // By default the window gets only the program name. Passing "-tc" as the first argument after it
  // shows the temperature calibration panel (see tempCaliPanel_data).
  void Make(const QStringList& arguments = {QStringLiteral("gimcal")});
  // Returns whether the window reports the port connected. The settling wait's own result is
  // ignored, so a slow settle shows up as a false return.
  bool ConnectToPty();
  template <class W>
  W* Child(const char* name) {
    return form->findChild<W*>(QLatin1String(name));
  }
  // Column 1 holds the values. Row 0 is the heading row, so the value rows are 1 to 10.
  QString Cell(int row) const {
    return form->findChild<QTableWidget*>(QStringLiteral("gridPower"))->item(row, 1)->text();
  }
  QStringList LogLines() const {
    return form->findChild<TextLog*>(QStringLiteral("GIMBALtext"))->Lines();
  }
  // As the tests use them, StatusPanel0 shows the sent count, StatusPanel1 the received count and
  // StatusPanel2 the status text.
  QString Panel(int i) const {
    return form->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text();
  }
  // Returns null when any step toward a running guided calibration fails, so callers report it
  // with a single QVERIFY.
  CalibrationWindow* OpenGuided();

  // Reset after the window in cleanup, so the window closes its port before the pseudo-terminal
  // disappears.
  std::unique_ptr<PtyPair> pty;
  // Points into the window's dialog, so it dangles once the form is reset. Make sets it again for
  // each new window.
  ScriptedSaveDialog* dialog = nullptr;  // owned by the window
  std::unique_ptr<TForm1> form;
  // Lives as long as the test object, so files from earlier tests remain. Each test therefore uses
  // its own file names.
  QTemporaryDir files;
};

// Removing the stored settings first means every test starts from first-run properties, whatever
// an earlier test stored on close.
void TestGimcalWindow::init() {
  QFile::remove(ToolSettingsPath(QStringLiteral("gimcal")));
  pty = std::make_unique<PtyPair>();
  QVERIFY(pty->ok());
}

// The window goes before the pseudo-terminal it may still hold open.
void TestGimcalWindow::cleanup() {
  form.reset();
  pty.reset();
}

// The old window is destroyed before the new one is built, so two windows never exist at once. The
// dialog pointer is taken before ownership moves into the window.
void TestGimcalWindow::Make(const QStringList& arguments) {
  form.reset();
  auto scripted = std::make_unique<ScriptedSaveDialog>();
  dialog = scripted.get();
  form = std::make_unique<TForm1>(arguments, std::move(scripted));
}

// Uses the slave side of the pseudo-terminal as the port. The test keeps the master side to read
// what the window sends and to write frames to it.
bool TestGimcalWindow::ConnectToPty() {
  form->SetPortText(QString::fromStdString(pty->slavePath()));
  Child<QAction>("acConnect")->trigger();
  (void)QTest::qWaitFor([this] { return !form->Settling(); }, 2000);
  return form->link().PortConnected;
}

// ---- What the window shows at start ----

void TestGimcalWindow::startTexts_data() {
  // Each row gives an object name, a property name and the text that property must have in a
  // freshly built window.
  AddPropertyTextColumns();
  const auto row = AddPropertyTextRow;
  row("TForm1", "windowTitle", "K75 Gimbal calibration  V1.0 2025-03-11");
  row("btnClose", "toolTip", "Disconnect and quit");
  row("btnClose", "text", "Close");
  row("cbRecord", "text", "Record CSV");
  row("cbRecord", "toolTip",
      "Record the received data messages to a CSV file in hexa-decimal format");
  row("acSaveText", "text", "&Save text");
  row("acSaveText", "toolTip", "Save list of text messages to text file");
  row("acDeleteText", "text", "&Delete text");
  row("acDeleteText", "toolTip", "Empty the text message list.");
  row("acScanPorts", "text", "Scan USB ports...");
  const QString portHint =
      "In case of connection Problems unplug and plug USB cable.\nDouble click to update port "
      "list.";
  row("acScanPorts", "toolTip", portHint);
  row("cbPort", "toolTip", portHint);
  // These are the texts before any stored property is read. cbSpeed shows 500000 while
  // powerGridHeadings finds no item selected.
  row("cbPort", "currentText", "/dev/ttyUSB0");
  row("acConnect", "text", "Connect");
  row("btnConnect", "toolTip", "Connect to selected USB port");
  row("acDisconnect", "text", "Disconnect");
  row("btnDisconnect", "toolTip", "Disonnect UART from USB port");
  row("cbSpeed", "toolTip", "Select baud rate. Default 500000 shoult work the camera.");
  row("cbSpeed", "currentText", "500000");
  row("acClose", "text", "Close");
  row("btnReboot", "text", "Reboot");
  row("btnReboot", "toolTip", "Restart gimbal");
  row("lblWarning", "text", "No warranty. You use this tool on your own risk!");
  row("lblPowerCycle", "toolTip",
      "Disconnect, switch off camera, wait a moment,\nswitch on camera and connect.");
  row("lblPowerCycle", "text", "Power cycle cam");
  row("lblBootTime", "text", "Boot time:");
  row("lblBootTime", "toolTip", "Time since boot of the device");
  row("lblGimbalBootTime", "text", "Time stamp");
  row("Label1", "text", "M16 / K75");
  row("btnVersion", "text", "SW versions");
  row("btnVersion", "toolTip", "Read different software version from gimbal firmware");
  row("btnMotorTest", "text", "Motor test");
  row("btnVibration", "text", "Vibration test");
  row("panelRight", "toolTip",
      "Do gimbal calibration. Check manual. Process going from above to bottom.");
  row("panelTempCali", "toolTip",
      "This needs a special procedure. Do this only if you exactly know what you are doing!");
  row("lblTempCali", "text", "IMU temp cali");
  row("btnTempErs", "text", "ImuTempErs");
  row("btnTempCali", "text", "ImuTempCali");
  row("StatusBar1", "toolTip", "Number messages sent | Number messages received | Status");
}

// Compares every row of the table against a window built with no arguments.
void TestGimcalWindow::startTexts() {
  Make();
  ComparePropertyText(*form);
}

// The grid has a heading row and ten value rows, with row 7 an empty spacer. No cell can be
// edited, and the speed box starts with no current index.
void TestGimcalWindow::powerGridHeadings() {
  Make();
  auto* tabs = Child<QTabWidget>("pcMain");
  QCOMPARE(tabs->tabText(tabs->indexOf(Child<QWidget>("tsZMT"))),
           QStringLiteral("Gimbal calibration K75"));
  auto* grid = Child<QTableWidget>("gridPower");
  QCOMPARE(grid->rowCount(), 11);
  QCOMPARE(grid->columnCount(), 2);
  const QStringList headings = {"Received data", "Angle_X",  "Angle_Y",    "Angle_Z",
                                "Encode_P",      "Encode_R", "Encode_Y",   "",
                                "Voltage",       "Current",  "Temperature"};
  for (int row = 0; row < 11; ++row) {
    QCOMPARE(grid->item(row, 0)->text(), headings.at(row));
    QCOMPARE(grid->item(row, 1)->text(), row == 0 ? QStringLiteral("Value") : QString());
    for (int column = 0; column < 2; ++column) {
      QVERIFY(!(grid->item(row, column)->flags() & Qt::ItemIsEditable));
    }
  }
  QCOMPARE(grid->columnWidth(0), 172);
  QCOMPARE(grid->columnWidth(1), 92);
  QCOMPARE(LogLines(), QStringList());
  // An index of -1 together with the current text "500000" means the default speed is only edit
  // text until stored properties select an item.
  QCOMPARE(Child<QComboBox>("cbSpeed")->currentIndex(), -1);
}

// Only an exact "-tc" as the first argument after the program name shows the panel. Other case,
// another position, extra characters or a trailing blank all leave it hidden.
void TestGimcalWindow::tempCaliPanel_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("shown");
  QTest::newRow("no argument") << QStringList{"gimcal"} << false;
  QTest::newRow("-tc") << QStringList{"gimcal", "-tc"} << true;
  QTest::newRow("-tc, then more") << QStringList{"gimcal", "-tc", "--port", "/dev/x"} << true;
  QTest::newRow("capitals") << QStringList{"gimcal", "-TC"} << false;
  QTest::newRow("second argument") << QStringList{"gimcal", "x", "-tc"} << false;
  QTest::newRow("longer word") << QStringList{"gimcal", "-tcx"} << false;
  QTest::newRow("with a blank") << QStringList{"gimcal", "-tc "} << false;
}

void TestGimcalWindow::tempCaliPanel() {
  QFETCH(QStringList, arguments);
  QFETCH(bool, shown);
  Make(arguments);
  // The right-hand panel stays visible in every case; only the temperature panel follows the
  // argument.
  QCOMPARE(!Child<QWidget>("panelTempCali")->isHidden(), shown);
  QVERIFY(!Child<QWidget>("panelRight")->isHidden());
}

// ---- What goes on the line ----

void TestGimcalWindow::commandButtonFrames_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("presses");
  QTest::addColumn<QByteArray>("lastChecksum");  // of the last frame, when known
  QTest::newRow("YawEncErase") << "btnYawEncErs" << 13 << 6 << QByteArray("6E E9");
  QTest::newRow("ZeroPhaseErs") << "btnZeroPhaseErs" << 17 << 2 << QByteArray();
  QTest::newRow("AccErase") << "btnAccErase" << 19 << 2 << QByteArray();
  QTest::newRow("FrontErase") << "btnFrontErs" << 21 << 2 << QByteArray();
  QTest::newRow("YawEncCali") << "btnYawEncCali" << 12 << 2 << QByteArray();
  QTest::newRow("PreFrontCali") << "btnPreFrontCali" << 15 << 2 << QByteArray();
  QTest::newRow("ZeroPhaseCali") << "btnZeroPhaseCali" << 16 << 2 << QByteArray();
  QTest::newRow("AccCali") << "btnAccCali" << 18 << 2 << QByteArray();
  QTest::newRow("ImuTempErs") << "btnTempErs" << 10 << 2 << QByteArray();
  QTest::newRow("ImuTempCali") << "btnTempCali" << 9 << 2 << QByteArray();
  QTest::newRow("SW versions") << "btnVersion" << 24 << 1 << QByteArray("4B 3B");
  QTest::newRow("Reboot") << "btnReboot" << 25 << 2 << QByteArray();
  QTest::newRow("Motor test") << "btnMotorTest" << 30 << 2 << QByteArray();
  QTest::newRow("Vibration test") << "btnVibration" << 32 << 2 << QByteArray();
}

// Each button press must put exactly one 62-byte frame on the line. The frame holds a fixed header
// except for its sequence byte, the command code at offset 10, 49 zero bytes and a 2-byte checksum
// (11 + 49 + 2 = 62).
void TestGimcalWindow::commandButtonFrames() {
  QFETCH(QString, button);
  QFETCH(int, code);
  QFETCH(int, presses);
  QFETCH(QByteArray, lastChecksum);
  // "-tc" makes the temperature buttons visible so they can be clicked too.
  Make({"gimcal", "-tc"});
  QVERIFY(ConnectToPty());
  auto* target = form->findChild<QPushButton*>(button);
  QVERIFY(target != nullptr);
  for (int i = 0; i < presses; ++i) target->click();

  // Reads 62 bytes per press, for example 372 for six presses, so every frame is in before the
  // one-shot decode.
  const QList<QByteArray> frames = Frames(pty->Read(2000, 62u * presses));
  QCOMPARE(frames.size(), presses);
  for (int i = 0; i < presses; ++i) {
    const QByteArray& frame = frames.at(i);
    QCOMPARE(frame.size(), 62);
    const QByteArray header = QByteArray::fromHex("FD3200000001008A1300");
    // The header is compared in two parts around byte 4, which changes per frame.
    QCOMPARE(Hex(frame.left(4)), Hex(header.left(4)));
    QCOMPARE(int(uint8_t(frame.at(4))), i);  // from 0 after connect, one up per frame
    // The header constant is 10 bytes long, so mid(5) gives its bytes 5 to 9, matching
    // frame.mid(5, 5).
    QCOMPARE(Hex(frame.mid(5, 5)), Hex(header.mid(5)));
    QCOMPARE(int(uint8_t(frame.at(10))), code);
    QCOMPARE(frame.mid(11, 49), QByteArray(49, '\0'));
    QVERIFY(ChecksumRight(frame));
  }
  // Only the last frame's checksum is checked, because it differs with the sequence byte. For
  // YawEncErase that is the sixth frame, with sequence 5.
  if (!lastChecksum.isEmpty()) QCOMPARE(Hex(frames.last().right(2)), lastChecksum);
  // One sent frame is counted per press, so the counter must equal the number of presses.
  QCOMPARE(form->link().MsgsSent, uint64_t(presses));
}

// Clicks every push button and fires both timers by hand without a connected port. Nothing may be
// counted as sent and the sequence number stays 0.
void TestGimcalWindow::nothingSentWithoutPort() {
  Make({"gimcal", "-tc"});
  for (QPushButton* button : form->findChildren<QPushButton*>()) button->click();
  FireTimer(Child<QTimer>("timerK75Command"));
  FireTimer(Child<QTimer>("timerK75Heartbeat"));
  QCOMPARE(form->link().MsgsSent, uint64_t(0));
  QCOMPARE(int(form->link().SeqNo), 0);
  // The heartbeat tick shows the counters all the same.
  QCOMPARE(Panel(0), QStringLiteral("S: 0"));
  QCOMPARE(Panel(1), QStringLiteral("R: 0"));
}

// Both timers are idle until connect and run at 2000 ms. Connecting starts both, and disconnecting
// stops both and shows "Disconnected".
void TestGimcalWindow::heartbeatThenPeriodicRequest() {
  Make();
  QVERIFY(!Child<QTimer>("timerK75Heartbeat")->isActive());
  QCOMPARE(Child<QTimer>("timerK75Heartbeat")->interval(), 2000);
  QCOMPARE(Child<QTimer>("timerK75Command")->interval(), 2000);
  // Same pace, shorter, so the test waits less.
  Child<QTimer>("timerK75Heartbeat")->setInterval(100);
  Child<QTimer>("timerK75Command")->setInterval(100);
  QVERIFY(ConnectToPty());
  QVERIFY(Child<QTimer>("timerK75Heartbeat")->isActive());
  QVERIFY(Child<QTimer>("timerK75Command")->isActive());

  QList<QByteArray> frames;
  FrameCollector collector;
  // The comma expression makes every poll read about 50 ms of output into the same collector, so
  // frames split between reads still join. Polling stops once two frames are in.
  QTRY_VERIFY((frames << collector.Take(pty->Read(50)), frames.size() >= 2));
  // The first frame must be exactly these 21 bytes. The second must be the 62-byte command frame
  // with code 254 and this checksum.
  QCOMPARE(Hex(frames.at(0)),
           QByteArray("FD 09 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 03 5B DF"));
  QCOMPARE(frames.at(1).size(), 62);
  QCOMPARE(int(uint8_t(frames.at(1).at(10))), 254);
  QCOMPARE(Hex(frames.at(1).right(2)), QByteArray("A2 ED"));
  // Every heartbeat tick refreshes the counters.
  QTRY_VERIFY(Panel(0).startsWith(QLatin1String("S: ")) && Panel(0) != QLatin1String("S: 0"));

  Child<QAction>("acDisconnect")->trigger();
  QVERIFY(!Child<QTimer>("timerK75Heartbeat")->isActive());
  QVERIFY(!Child<QTimer>("timerK75Command")->isActive());
  QCOMPARE(Panel(2), QStringLiteral("Disconnected"));
}

// ---- What arrives and where it shows ----

void TestGimcalWindow::reportsReachDisplay_data() {
  // Each row gives the wire bytes of one frame, the ten expected value cells, the boot-time label
  // and the log lines that one display tick must show.
  QTest::addColumn<QByteArray>("frame");
  QTest::addColumn<QStringList>("cells");  // value column, rows 1 to 10
  QTest::addColumn<QString>("bootTime");
  QTest::addColumn<QStringList>("log");
  // Builds the complete wire form with the checksum the receiver expects, even for a trimmed
  // payload or an unlisted id.
  const auto frame = [](uint32_t id, const std::vector<uint8_t>& payload) {
    return Bytes(WireBytes(MakeFrame(id, payload)));
  };
  const QStringList blank(10);
  // Row numbers are the grid's own, 1 to 10. For example, {8, "12.34V"} sets c[7] and leaves the
  // other nine cells empty.
  auto cells = [&](std::initializer_list<std::pair<int, QString>> values) {
    QStringList c = blank;
    for (const auto& [row, text] : values) c[row - 1] = text;
    return c;
  };
  const QString degrees = QString::fromUtf8("\u00B0C");

  // Type byte 6 gives a power report. 1234 at offset 5 shows as "12.34V" in hundredths, 0 at
  // offset 9 as "0mA", and 0x8000 at offset 11 as the signed -32768 in row 4, with 32767 at offset
  // 15 in row 6.
  QTest::newRow("power")
      << frame(5002, Payload(50).U8(0, 6).U16(5, 1234).U16(9, 0).U16(11, 0x8000).U16(15, 32767))
      << cells({{4, "-32768"}, {5, "0"}, {6, "32767"}, {8, "12.34V"}, {9, "0mA"}}) << QString()
      << QStringList();
  // Cut(11) keeps bytes 0 to 10, so the value at offset 11 is gone and row 4 reads 0. 5 shows as
  // "0.05V", and 65535 at offset 9 shows unsigned as "65535mA".
  QTest::newRow("power cut after offset 10")
      << frame(5002, Payload(50).U8(0, 6).U16(5, 5).U16(9, 65535).U16(11, 7).Cut(11))
      << cells({{4, "0"}, {5, "0"}, {6, "0"}, {8, "0.05V"}, {9, "65535mA"}}) << QString()
      << QStringList();
  // Type 5 fills only row 10. 2500 at offset 29 shows as "25.00°C", in hundredths.
  QTest::newRow("temperature") << frame(5002, Payload(50).U8(0, 5).U16(29, 2500))
                               << cells({{10, "25.00" + degrees}}) << QString() << QStringList();
  // 4294967295 ms is 1193 h 2 min 47.295 s. The label wraps the hours at 24 (1193 mod 24 = 17),
  // giving "17:02:47.295". Row 1 shows offset 8, row 2 offset 4 and row 3 offset 12, each with two
  // decimals, so 1.005f reads "1.00".
  QTest::newRow("orientation")
      << frame(265, Payload(20).U32(0, 4294967295u).F32(4, -12.3f).F32(8, 1.005f).F32(12, 0.5f))
      << cells({{1, "1.00"}, {2, "-12.30"}, {3, "0.50"}}) << "17:02:47.295" << QStringList();
  // 3723004 ms is 1 h 2 min 3.004 s, shown "01:02:03.004". Cut(12) drops the float at offset 12,
  // so row 3 reads "0.00".
  QTest::newRow("orientation cut after 12 bytes")
      << frame(265, Payload(20).U32(0, 3723004).F32(4, 1).F32(8, 2).F32(12, 3).Cut(12))
      << cells({{1, "2.00"}, {2, "1.00"}, {3, "0.00"}}) << "01:02:03.004" << QStringList();
  // Non-finite values show as "NaN", "-Inf" and "Inf" rather than digits. The zero boot time gives
  // "00:00:00.000".
  QTest::newRow("orientation not finite")
      << frame(265, Payload(20).F32(4, -kInf).F32(8, float(kNaN)).F32(12, kInf))
      << cells({{1, "NaN"}, {2, "-Inf"}, {3, "Inf"}}) << "00:00:00.000" << QStringList();
  // Type 254 carries text from offset 1. CR LF gives one line break, the NUL byte is dropped
  // without ending the text, and the zero bytes after it add nothing.
  QTest::newRow("text report") << frame(5002, Payload(20).U8(0, 254).Text(
                                                  1, QByteArray("FW V1.2\r\nIMU\0 3", 15)))
                               << blank << QString() << QStringList{"FW V1.2", "IMU 3"};
  // A report holding only the type byte still adds one line, and that line is empty.
  QTest::newRow("text report of the type byte only: one empty line")
      << frame(5002, Payload(1).U8(0, 254)) << blank << QString() << QStringList{""};
  // For type 14 the text starts at offset 9. "skipped!" fills offsets 1 to 8, so only "gimbal" is
  // logged.
  QTest::newRow("text report from offset 9")
      << frame(5002, Payload(16).U8(0, 14).Text(1, "skipped!gimbal")) << blank << QString()
      << QStringList{"gimbal"};
  // Unlisted ids are logged in uppercase hex without padding and in decimal, for example 30 as
  // 0x1E and 4007 as 0xFA7.
  QTest::newRow("unlisted id 30") << frame(30, Payload(28)) << blank << QString()
                                  << QStringList{"Unknown message ID: 0x1E   = 30"};
  QTest::newRow("unlisted id 4007") << frame(4007, Payload(10)) << blank << QString()
                                    << QStringList{"Unknown message ID: 0xFA7   = 4007"};
  // Unlisted types of a known id are padded to two hex digits, so 7 appears as 0x07.
  QTest::newRow("unlisted type 7") << frame(5002, Payload(50).U8(0, 7)) << blank << QString()
                                   << QStringList{"Unknown gimbal message type: 0x07   = 7"};
  // Type 30 shows nothing and logs nothing, unlike type 7.
  QTest::newRow("ignored type 30")
      << frame(5002, Payload(50).U8(0, 30)) << blank << QString() << QStringList();
  QTest::newRow("heartbeat") << frame(0, Payload(9).U8(8, 3)) << blank << QString()
                             << QStringList();
}

namespace {
// Varies only the boot time and the float at offset 8, which appears in row 1. Offset 4 is fixed
// at 1 (row 2) and offset 12 at 3.
QByteArray OrientationBytes(uint32_t ms, float pitch) {
  const std::vector<uint8_t> bytes =
      WireBytes(MakeFrame(265, Payload(20).U32(0, ms).F32(4, 1).F32(8, pitch).F32(12, 3)));
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}
}  // namespace

// Fifty reports arrive in one write. A single display tick shows only the last one: 50 × 1000 ms
// gives "00:00:50.000", and row 1 shows "50.00".
void TestGimcalWindow::displayShowsLatestOnTick() {
  Make();
  QVERIFY(ConnectToPty());
  // Many reports in one write reach the window as one read, well within a tick.
  QByteArray burst;
  for (uint32_t i = 1; i <= 50; ++i) burst += OrientationBytes(i * 1000, float(i));
  QVERIFY(pty->Write(std::vector<uint8_t>(burst.begin(), burst.end())));
  QTRY_COMPARE(form->link().MsgsReceived, uint64_t(50));
  FireTimer(Child<QTimer>("timerDisplay"));
  QCOMPARE(Child<QLabel>("lblGimbalBootTime")->text(), QStringLiteral("00:00:50.000"));
  QCOMPARE(Cell(1), QStringLiteral("50.00"));
  QCOMPARE(Cell(2), QStringLiteral("1.00"));
}

// The display also follows on its own tick while connected, so the first report appears without
// firing the timer. The spy is attached only after that.
void TestGimcalWindow::displaySetsOnlyChangedCells() {
  Make();
  QVERIFY(ConnectToPty());
  QVERIFY(pty->Write(WireBytes(MakeFrame(265, Payload(20).U32(0, 1000).F32(4, 1).F32(8, 2)))));
  QTRY_COMPARE(Cell(1), QStringLiteral("2.00"));
  QSignalSpy changed(Child<QTableWidget>("gridPower")->model(), &QAbstractItemModel::dataChanged);
  // Only the pitch differs; roll and yaw come again as they were.
  QVERIFY(pty->Write(WireBytes(MakeFrame(265, Payload(20).U32(0, 1000).F32(4, 1).F32(8, 5)))));
  QTRY_COMPARE(form->link().MsgsReceived, uint64_t(2));
  FireTimer(Child<QTimer>("timerDisplay"));
  QCOMPARE(Cell(1), QStringLiteral("5.00"));
  // A single dataChanged, on row 1, shows that cells whose text did not change are not written
  // again.
  QCOMPARE(changed.size(), 1);
  QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1);
  // The same report again changes nothing at all.
  QVERIFY(pty->Write(WireBytes(MakeFrame(265, Payload(20).U32(0, 1000).F32(4, 1).F32(8, 5)))));
  QTRY_COMPARE(form->link().MsgsReceived, uint64_t(3));
  FireTimer(Child<QTimer>("timerDisplay"));
  // An identical report must leave every cell untouched, so the spy count stays at 1.
  QCOMPARE(changed.size(), 1);
}

// Forty text reports in one write must all reach the log in order. Each odd one ends in CR and
// adds an empty line after its own, so 60 lines are expected.
void TestGimcalWindow::logGetsEveryLineInOrder() {
  Make();
  QVERIFY(ConnectToPty());
  QStringList expected;
  std::vector<uint8_t> burst;
  for (int i = 0; i < 40; ++i) {
    const QByteArray text = "line " + QByteArray::number(i) + (i % 2 ? "\r" : "");
    const std::vector<uint8_t> bytes =
        WireBytes(MakeFrame(5002, Payload(1 + int(text.size())).U8(0, 254).Text(1, text)));
    burst.insert(burst.end(), bytes.begin(), bytes.end());
    expected << QStringLiteral("line %1").arg(i);
    // A line ending in CR is that line and an empty one, as when it comes alone.
    if (i % 2) expected << QString();
  }
  QVERIFY(pty->Write(burst));
  QTRY_COMPARE(form->link().MsgsReceived, uint64_t(40));
  FireTimer(Child<QTimer>("timerDisplay"));
  QCOMPARE(LogLines(), expected);
  // Once the burst has been shown, the display timer is expected to be idle.
  QVERIFY(!Child<QTimer>("timerDisplay")->isActive());
}

namespace {
// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  // Counts paints from attachment on. The filter returns false, so the widget still paints.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};
}  // namespace

// A new boot time must repaint only its label and not the whole page around it.
void TestGimcalWindow::bootTimeRepaintsOnlyItsLabel() {
  Make();
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  QVERIFY(ConnectToPty());
  // Lets the paints from showing and connecting finish before counting starts.
  QTest::qWait(100);
  PaintCounter page(Child<QWidget>("tsZMT"));
  PaintCounter label(Child<QWidget>("lblGimbalBootTime"));
  QVERIFY(pty->Write(WireBytes(MakeFrame(265, Payload(20).U32(0, 1234)))));
  QTRY_COMPARE(Child<QLabel>("lblGimbalBootTime")->text(), QStringLiteral("00:00:01.234"));
  QTRY_VERIFY(label.count > 0);
  // Gives any late page repaint time to happen before the page count must still be 0.
  QTest::qWait(100);
  QCOMPARE(page.count, 0);
}

// Waits until the frame is counted as received, then fires one display tick by hand so the
// comparison does not depend on the timer's pace.
void TestGimcalWindow::reportsReachDisplay() {
  QFETCH(QByteArray, frame);
  QFETCH(QStringList, cells);
  QFETCH(QString, bootTime);
  QFETCH(QStringList, log);
  Make();
  QVERIFY(ConnectToPty());
  QVERIFY(pty->Write(std::vector<uint8_t>(frame.begin(), frame.end())));
  QTRY_COMPARE(form->link().MsgsReceived, uint64_t(1));
  // The display follows the frames on its own tick.
  FireTimer(Child<QTimer>("timerDisplay"));
  for (int row = 1; row <= 10; ++row) QCOMPARE(Cell(row), cells.at(row - 1));
  QCOMPARE(Child<QLabel>("lblGimbalBootTime")->text(), bootTime);
  QCOMPARE(LogLines(), log);
}

// Disconnecting keeps the shown values. A new connection empties the ten value cells, the boot
// time and the log, but leaves the headings.
void TestGimcalWindow::reconnectBlanksValues() {
  Make();
  QVERIFY(ConnectToPty());
  QVERIFY(pty->Write(WireBytes(MakeFrame(5002, Payload(50).U8(0, 6).U16(5, 1234)))));
  QVERIFY(pty->Write(WireBytes(MakeFrame(265, Payload(20).U32(0, 1000)))));
  QTRY_COMPARE(Cell(8), QStringLiteral("12.34V"));
  QTRY_COMPARE(Child<QLabel>("lblGimbalBootTime")->text(), QStringLiteral("00:00:01.000"));
  Child<TextLog>("GIMBALtext")->AppendLine(QStringLiteral("old line"));

  Child<QAction>("acDisconnect")->trigger();
  QCOMPARE(Cell(8), QStringLiteral("12.34V"));  // disconnecting leaves the values
  QVERIFY(ConnectToPty());
  for (int row = 1; row <= 10; ++row) QCOMPARE(Cell(row), QString());
  QCOMPARE(form->findChild<QTableWidget*>("gridPower")->item(8, 0)->text(),
           QStringLiteral("Voltage"));
  QCOMPARE(Child<QLabel>("lblGimbalBootTime")->text(), QString());
  QCOMPARE(LogLines(), QStringList());
}

// Flipping one bit of a power report makes its checksum wrong, so it is neither counted nor shown.
// The three valid frames give "R: 3".
void TestGimcalWindow::countersCountValidFrames() {
  Make();
  QVERIFY(ConnectToPty());
  QCOMPARE(Panel(0), QStringLiteral("0"));
  QCOMPARE(Panel(1), QStringLiteral("0"));
  std::vector<uint8_t> corrupt = WireBytes(MakeFrame(5002, Payload(50).U8(0, 6)));
  corrupt[20] ^= 0x01;
  QVERIFY(pty->Write(WireBytes(MakeFrame(0, Payload(9)))));
  QVERIFY(pty->Write(corrupt));
  QVERIFY(pty->Write(WireBytes(MakeFrame(5002, Payload(50).U8(0, 2)))));
  QVERIFY(pty->Write(WireBytes(MakeFrame(76, Payload(33)))));
  QTRY_COMPARE(form->link().MsgsReceived, uint64_t(3));
  Child<QPushButton>("btnVersion")->click();
  Child<QPushButton>("btnReboot")->click();
  FireTimer(Child<QTimer>("timerK75Heartbeat"));
  // The two button frames and the heartbeat sent by the fired tick make three sent frames.
  QCOMPARE(Panel(0), QStringLiteral("S: 3"));
  QCOMPARE(Panel(1), QStringLiteral("R: 3"));
  QCOMPARE(LogLines(), QStringList());  // the corrupt power report showed nothing
  QCOMPARE(Cell(8), QString());

  Child<QAction>("acDisconnect")->trigger();
  // Disconnecting leaves both counters as they were.
  QCOMPARE(Panel(0), QStringLiteral("S: 3"));
  QCOMPARE(Panel(1), QStringLiteral("R: 3"));
}

// The port is a path that does not exist in the temporary folder. The attempt fails with an
// "Error: " status and still clears the log it started with.
void TestGimcalWindow::connectFailure() {
  Make();
  Child<TextLog>("GIMBALtext")->AppendLine(QStringLiteral("before"));
  form->SetPortText(files.filePath(QStringLiteral("no-such-tty")));
  Child<QAction>("acConnect")->trigger();
  QVERIFY(!form->link().PortConnected);
  QVERIFY2(Panel(2).startsWith(QLatin1String("Error: ")), qPrintable(Panel(2)));
  QCOMPARE(Panel(0), QStringLiteral("0"));
  QCOMPARE(Panel(1), QStringLiteral("0"));
  QCOMPARE(LogLines(), QStringList());
  QCOMPARE(Child<QLabel>("lblGimbalBootTime")->text(), QString());
  QVERIFY(!Child<QTimer>("timerK75Heartbeat")->isActive());
  // A failed connect offers no recording, so the dialog is never asked.
  QCOMPARE(dialog->asked.size(), 0);
}

// Disconnect works without a connection: it stops a heartbeat timer that was started by hand and
// shows "Disconnected".
void TestGimcalWindow::disconnectWhileNotConnected() {
  Make();
  Child<QTimer>("timerK75Heartbeat")->start();
  Child<QAction>("acDisconnect")->trigger();
  QVERIFY(!Child<QTimer>("timerK75Heartbeat")->isActive());
  QCOMPARE(Panel(2), QStringLiteral("Disconnected"));
}

// Closing the master side ends the connection as a line error. Both timers stop and, with
// recording on, the CSV is offered once, as after Disconnect.
void TestGimcalWindow::unplugEndsConnection() {
  Make();
  Child<QCheckBox>("cbRecord")->setChecked(true);
  QVERIFY(ConnectToPty());
  QVERIFY(pty->Write(WireBytes(MakeFrame(0, Payload(9)))));
  QTRY_COMPARE(form->link().MsgsReceived, uint64_t(1));
  pty->CloseMaster();
  QTRY_VERIFY(!form->link().PortConnected);
  QVERIFY2(Panel(2).startsWith(QLatin1String("Error: ")), qPrintable(Panel(2)));
  QVERIFY(!Child<QTimer>("timerK75Heartbeat")->isActive());
  QVERIFY(!Child<QTimer>("timerK75Command")->isActive());
  // The flow finishes as after Disconnect: the recording is offered.
  QTRY_COMPARE(dialog->asked.size(), 1);
  QCOMPARE(Panel(1), QStringLiteral("R: 1"));
}

// ---- The text log and the save dialog ----

void TestGimcalWindow::saveAndDeleteText() {
  // Lines are saved as they stand, each followed by one line feed, so the empty line and the
  // embedded "\n" come through unchanged.
  Make();
  Child<TextLog>("GIMBALtext")->AppendLine(QStringLiteral("first"));
  Child<TextLog>("GIMBALtext")->AppendLine(QStringLiteral(""));
  Child<TextLog>("GIMBALtext")->AppendLine(QStringLiteral("third\nfourth"));
  const QString path = files.filePath(QStringLiteral("log.txt"));
  dialog->answers = {path};
  Child<QAction>("acSaveText")->trigger();
  // QTRY because the file may be written after trigger returns.
  QTRY_COMPARE(FileText(path), QStringLiteral("first\n\nthird\nfourth\n"));
  QCOMPARE(dialog->asked.size(), 1);
  const SaveDialogState& asked = dialog->asked.first();
  QCOMPARE(asked.title, QStringLiteral("Save text messages..."));
  // As used here, the filter index selects the kind of file: 1 for CSV, 2 for text and 3 for
  // pictures.
  QCOMPARE(asked.filterIndex, 2);
  QVERIFY2(
      QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}\\.txt$")).match(asked.fileName).hasMatch(),
      qPrintable(asked.fileName));
  QCOMPARE(FileText(path), QStringLiteral("first\n\nthird\nfourth\n"));
  QCOMPARE(Panel(2), QString());  // saving the text leaves the status alone

  Child<QAction>("acDeleteText")->trigger();
  QCOMPARE(LogLines(), QStringList());
  dialog->answers = {path};
  Child<QAction>("acSaveText")->trigger();
  // After the log is emptied, saving writes an empty file over the old one.
  QTRY_COMPARE(FileText(path), QString());
}

// If writing to the first answer fails, an error naming that path is shown and the dialog is
// offered again. The second answer receives the text.
void TestGimcalWindow::failedTextSaveOffersAgain() {
  Make();
  Child<TextLog>("GIMBALtext")->AppendLine(QStringLiteral("keep me"));
  const QString good = files.filePath(QStringLiteral("second.txt"));
  dialog->answers = {files.filePath(QStringLiteral("missing/dir/first.txt")), good};
  Child<QAction>("acSaveText")->trigger();
  QTRY_COMPARE(FileText(good), QStringLiteral("keep me\n"));
  QCOMPARE(dialog->asked.size(), 2);
  QCOMPARE(dialog->errors.size(), 1);
  QVERIFY2(dialog->errors.first().contains(QLatin1String("missing/dir/first.txt")),
           qPrintable(dialog->errors.first()));
  QCOMPARE(FileText(good), QStringLiteral("keep me\n"));
}

// The box keeps only the newest lines; Save text still writes every line
// since the last clearing, and a clearing empties the saved file too.
void TestGimcalWindow::longLogShowsItsEndAndSavesWhole() {
  Make();
  auto* log = Child<TextLog>("GIMBALtext");
  // Clears first, so the saved text starts with this test's first line.
  log->ClearLines();
  const int total = TextLog::kShownLines + 1500;
  QString expected;
  for (int i = 0; i < total; ++i) {
    log->AppendLine(QStringLiteral("line %1").arg(i));
    expected += QStringLiteral("line %1\n").arg(i);
  }
  const QStringList shown = LogLines();
  QCOMPARE(shown.size(), TextLog::kShownLines);
  QCOMPARE(shown.first(), QStringLiteral("line 1500"));
  QCOMPARE(shown.last(), QStringLiteral("line %1").arg(total - 1));
  const QString path = files.filePath(QStringLiteral("long.txt"));
  dialog->answers = {path};
  Child<QAction>("acSaveText")->trigger();
  QTRY_COMPARE(FileText(path), expected);

  Child<QAction>("acDeleteText")->trigger();
  log->AppendLine(QStringLiteral("after"));
  dialog->answers = {path};
  Child<QAction>("acSaveText")->trigger();
  QTRY_COMPARE(FileText(path), QStringLiteral("after\n"));
}

// A cancelled text save first leaves its title with the dialog. The CSV offer made on disconnect
// reuses that title with its own filter and file name.
void TestGimcalWindow::csvRecordingThroughDialog() {
  Make();
  dialog->answers = {std::nullopt};
  Child<QAction>("acSaveText")->trigger();  // cancelled; the title stays with the dialog
  QTRY_COMPARE(dialog->asked.size(), 1);

  Child<QCheckBox>("cbRecord")->setChecked(true);
  QVERIFY(ConnectToPty());
  QVERIFY(pty->Write(WireBytes(MakeFrame(0, Payload(9)))));
  QVERIFY(pty->Write(WireBytes(MakeFrame(265, Payload(20).U32(0, 5)))));
  QTRY_COMPARE(form->link().MsgsReceived, uint64_t(2));
  const QString path = files.filePath(QStringLiteral("rec.csv"));
  dialog->answers = {files.filePath(QStringLiteral("missing/rec.csv")), path};
  Child<QAction>("acDisconnect")->trigger();

  QTRY_COMPARE(Panel(2), QFileInfo(path).absoluteFilePath() + QStringLiteral(" saved"));
  // One ask for the cancelled text save and two for the CSV, because the first CSV answer could
  // not be written.
  QCOMPARE(dialog->asked.size(), 3);
  const SaveDialogState& asked = dialog->asked.at(1);
  QCOMPARE(asked.title, QStringLiteral("Save text messages..."));
  QCOMPARE(asked.filterIndex, 1);
  QVERIFY2(QRegularExpression(QStringLiteral("^FDmessages_\\d{8}_\\d{6}\\.csv$"))
               .match(asked.fileName)
               .hasMatch(),
           qPrintable(asked.fileName));
  QCOMPARE(dialog->errors.size(), 1);  // the first answer could not be written

  const QStringList lines = FileText(path).split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 4);  // header, two rows, nothing after the last line feed
  // The header names each byte column in two-digit hex, from 00 to 79, after a Time column.
  QVERIFY(lines.at(0).startsWith(QLatin1String("Time;00;01;")));
  QVERIFY(lines.at(0).endsWith(QLatin1String(";78;79")));
  // Each row starts with seconds to three decimals, then the frame bytes in hex. The byte after FD
  // follows the payload length here: 9 gives 09 and 20 gives 14.
  QVERIFY2(
      QRegularExpression(QStringLiteral("^\\d+\\.\\d{3};FD;09;")).match(lines.at(1)).hasMatch(),
      qPrintable(lines.at(1)));
  QVERIFY2(
      QRegularExpression(QStringLiteral("^\\d+\\.\\d{3};FD;14;")).match(lines.at(2)).hasMatch(),
      qPrintable(lines.at(2)));
  QCOMPARE(lines.at(3), QString());
  QCOMPARE(Panel(2), QFileInfo(path).absoluteFilePath() + QStringLiteral(" saved"));
}

// Recording with nothing received offers no file, yet the proposed CSV name is still prepared.
void TestGimcalWindow::csvNoPromptWithoutRows() {
  Make();
  Child<QCheckBox>("cbRecord")->setChecked(true);
  QVERIFY(ConnectToPty());
  Child<QAction>("acDisconnect")->trigger();
  QCOMPARE(dialog->asked.size(), 0);
  // The proposed name is set all the same.
  QVERIFY(form->saveDialogState().fileName.startsWith(QLatin1String("FDmessages_")));
}

// ---- Zoom, port scan, activation, logo ----

void TestGimcalWindow::zoomWithCtrlWheel() {
  // Each Ctrl+wheel notch of 120 units changes the log font by one point. Extra modifiers do not
  // matter, a plain wheel scrolls instead, and the size never goes below 1.
  Make();
  form->show();
  // Activation runs the port scan, which empties the log: let it happen first.
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  auto* log = Child<TextLog>("GIMBALtext");
  for (int i = 0; i < 200; ++i) Child<TextLog>("GIMBALtext")->AppendLine(QStringLiteral("line"));
  // Starting at the top makes the scroll from the plain wheel visible as a value above 0.
  log->verticalScrollBar()->setValue(0);
  const int base = qRound(QFontInfo(log->font()).pointSizeF());
  QVERIFY(base > 2);

  auto wheel = [&](int notches, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(20, 20), log->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(log->viewport(), &event);
  };
  wheel(1, Qt::ControlModifier);
  QCOMPARE(log->font().pointSize(), base + 1);
  wheel(1, Qt::ControlModifier | Qt::ShiftModifier);  // other keys do not matter
  QCOMPARE(log->font().pointSize(), base + 2);
  wheel(-1, Qt::NoModifier);
  QCOMPARE(log->font().pointSize(), base + 2);
  // Not swallowed: the log scrolled down as well.
  QVERIFY(log->verticalScrollBar()->value() > 0);
  // From base + 2, three notches down give base - 1.
  for (int i = 0; i < 3; ++i) wheel(-1, Qt::ControlModifier);
  QCOMPARE(log->font().pointSize(), base - 1);
  // More notches down than the size allows stop at 1, and one notch up from there gives 2.
  for (int i = 0; i < base + 5; ++i) wheel(-1, Qt::ControlModifier);
  QCOMPARE(log->font().pointSize(), 1);  // the smallest size that can be drawn
  wheel(1, Qt::ControlModifier);
  QCOMPARE(log->font().pointSize(), 2);
}

// A scan lists only the port box entries that exist as files, replacing the log with them. The
// missing entry and the typed text are dropped, and the status shows the last port found.
void TestGimcalWindow::portScan() {
  Make();
  QFile a(files.filePath(QStringLiteral("ttyA"))), b(files.filePath(QStringLiteral("ttyB")));
  QVERIFY(a.open(QIODevice::WriteOnly));
  QVERIFY(b.open(QIODevice::WriteOnly));
  auto* port = Child<QComboBox>("cbPort");
  port->clear();
  port->addItems({a.fileName(), files.filePath(QStringLiteral("ttyGone")), b.fileName()});
  port->setEditText(files.filePath(QStringLiteral("typed")));
  Child<TextLog>("GIMBALtext")->AppendLine(QStringLiteral("gimbal text"));

  Child<QAction>("acScanPorts")->trigger();
  QCOMPARE(LogLines(), QStringList({a.fileName(), b.fileName()}));
  QCOMPARE(Panel(2), b.fileName());

  // A double click on the port box runs the same scan.
  QVERIFY(b.remove());
  QTest::mouseDClick(port->lineEdit(), Qt::LeftButton);
  QCOMPARE(LogLines(), QStringList({a.fileName()}));
  QCOMPARE(Panel(2), a.fileName());

  // So does the popup menu's item.
  QVERIFY(a.remove());
  Child<QAction>("mnPorts")->trigger();
  QCOMPARE(LogLines(), QStringList());
  // With no entry left, the log is empty and the status says so.
  QCOMPARE(Panel(2), QStringLiteral("No USB port available"));
}

// Activation while disconnected stops the heartbeat timer, rescans the ports into the log and puts
// focus on Connect.
void TestGimcalWindow::activationScansWhileDisconnected() {
  Make();
  QFile a(files.filePath(QStringLiteral("ttyAct")));
  QVERIFY(a.open(QIODevice::WriteOnly));
  Child<QComboBox>("cbPort")->addItem(a.fileName());
  Child<QTimer>("timerK75Heartbeat")->start();
  form->show();
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  QTRY_COMPARE(LogLines(), QStringList({a.fileName()}));
  QVERIFY(!Child<QTimer>("timerK75Heartbeat")->isActive());
  QVERIFY(Child<QWidget>("btnConnect")->hasFocus());
}

// Activation while connected must not scan or clear the log, and both timers keep running.
void TestGimcalWindow::activationLeavesAConnectionAlone() {
  Make();
  form->show();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  QVERIFY(ConnectToPty());
  Child<TextLog>("GIMBALtext")->AppendLine(QStringLiteral("from the gimbal"));

  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));

  QVERIFY(Child<QTimer>("timerK75Heartbeat")->isActive());
  QVERIFY(Child<QTimer>("timerK75Command")->isActive());
  QCOMPARE(LogLines(), QStringList({"from the gimbal"}));
  QCOMPARE(Panel(2), QStringLiteral("Status: OK  -  Connected"));
}

// The popup menu holds exactly these items in this order, the separator with an empty text. The
// values picture item is found outside this menu.
void TestGimcalWindow::popupMenu() {
  Make();
  auto* menu = Child<QMenu>("mnText");
  QStringList items;
  for (QAction* item : menu->actions()) items << item->objectName() + "=" + item->text();
  QCOMPARE(items, QStringList({"mnPorts=Scan USB ports...", "Separator1=", "mnSaveText=&Save text",
                               "mnClear=&Delete text", "mnSaveLogPicture=Save picture\u2026",
                               "mnWrapLines=Wrap lines"}));
  QCOMPARE(Child<QAction>("mnSaveValuesPicture")->text(), QStringLiteral("Save picture\u2026"));
  Child<TextLog>("GIMBALtext")->AppendLine(QStringLiteral("gone"));
  Child<QAction>("mnClear")->trigger();
  QCOMPARE(LogLines(), QStringList());
  dialog->answers = {std::nullopt};
  Child<QAction>("mnSaveText")->trigger();
  QTRY_COMPARE(dialog->asked.size(), 1);
}

// Off keeps one line per gimbal line and cuts it at the box's edge, as
// before; on wraps long lines. The choice is stored.
void TestGimcalWindow::wrapLines_offByDefaultAndStored() {
  Make();
  form->ReadStoredProperties();
  auto* log = Child<QPlainTextEdit>("GIMBALtext");
  auto* wrap = Child<QAction>("mnWrapLines");
  QVERIFY(wrap->isCheckable());
  QVERIFY(!wrap->isChecked());
  QCOMPARE(log->lineWrapMode(), QPlainTextEdit::NoWrap);
  log->resize(300, 200);
  Child<TextLog>("GIMBALtext")->AppendLine(QString(200, QLatin1Char('v')));
  QApplication::processEvents();
  QVERIFY(log->horizontalScrollBar()->maximum() > 0);  // cut at the edge

  wrap->trigger();
  QCOMPARE(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QApplication::processEvents();
  QCOMPARE(log->horizontalScrollBar()->maximum(), 0);
  // Closing stores the choice under mnWrapLines.Checked, and the next window restores it after
  // ReadStoredProperties.
  form->close();
  QVERIFY(QSettings(ToolSettingsPath(QStringLiteral("gimcal")), QSettings::IniFormat)
              .value(QStringLiteral("mnWrapLines.Checked"))
              .toBool());

  Make();
  form->ReadStoredProperties();
  QVERIFY(Child<QAction>("mnWrapLines")->isChecked());
  QCOMPARE(Child<QPlainTextEdit>("GIMBALtext")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

void TestGimcalWindow::savePictures_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("widget");
  QTest::addColumn<QString>("prefix");
  QTest::newRow("values table") << "mnSaveValuesPicture"
                                << "gridPower"
                                << "GCvalues_";
  QTest::newRow("text log") << "mnSaveLogPicture"
                            << "GIMBALtext"
                            << "GClog_";
}

// The first answer's folder does not exist, so one "Picture not saved" error names it. The second
// answer receives a PNG exactly the size of the widget named in the row.
void TestGimcalWindow::savePictures() {
  QFETCH(QString, item);
  QFETCH(QString, widget);
  QFETCH(QString, prefix);
  Make();
  Child<TextLog>("GIMBALtext")->AppendLine(QStringLiteral("in the picture"));
  const QString good = files.filePath(QStringLiteral("shown.png"));
  dialog->answers = {files.filePath(QStringLiteral("missing/dir/first.png")), good};
  form->findChild<QAction*>(item)->trigger();
  QCOMPARE(dialog->asked.size(), 2);
  QCOMPARE(dialog->asked.first().filterIndex, 3);  // "Screenshot|*.png"
  QVERIFY2(dialog->asked.first().fileName.startsWith(prefix),
           qPrintable(dialog->asked.first().fileName));
  QCOMPARE(dialog->errorTitles, QStringList({"Picture not saved"}));
  QVERIFY2(dialog->errors.first().contains(QLatin1String("missing/dir/first.png")),
           qPrintable(dialog->errors.first()));
  const QImage picture(good, "PNG");
  QCOMPARE(picture.size(), form->findChild<QWidget*>(widget)->size());
}

void TestGimcalWindow::logoOpensWebPage() {
  Make();
  UrlCatcher catcher;
  // Routes https opens to the catcher only for the click, so the desktop never opens a browser.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
  // (64, 64) lies inside the 90 × 90 picture the label shows.
  QTest::mouseClick(Child<QLabel>("Image1"), Qt::LeftButton, Qt::NoModifier, QPoint(64, 64));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://mavlink.io/en/"))});
  QVERIFY(!Child<QLabel>("Image1")->pixmap().isNull());
  QCOMPARE(Child<QLabel>("Image1")->pixmap().size(), QSize(90, 90));
}

// ---- Stored properties ----

void TestGimcalWindow::firstRunDefaults() {
  Make();
  form->ReadStoredProperties();
  QCOMPARE(Child<QComboBox>("cbPort")->currentText(), QStringLiteral("/dev/ttyUSB0"));
  QCOMPARE(Child<QComboBox>("cbSpeed")->currentText(), QStringLiteral("500000"));
  QVERIFY(!Child<QCheckBox>("cbRecord")->isChecked());
  QCOMPARE(form->geometry(), QRect(676, 550, 980, 530));
  QCOMPARE(form->minimumSize(), QSize(980, 530));
}

// Port, speed, record box, geometry, log zoom and the save dialog's file and folder are stored on
// close and restored only by an explicit ReadStoredProperties.
void TestGimcalWindow::storedPropertiesRoundTrip() {
  Make();
  form->ReadStoredProperties();
  Child<QComboBox>("cbPort")->setEditText(QStringLiteral("/dev/ttyACM1"));
  Child<QComboBox>("cbSpeed")->setCurrentIndex(2);
  Child<QCheckBox>("cbRecord")->setChecked(true);
  form->setGeometry(40, 60, 1100, 700);
  {
    auto* log = Child<TextLog>("GIMBALtext");
    // Three notches with Ctrl make the font three points larger, so the stored font differs from
    // the default.
    QWheelEvent zoom(QPointF(20, 20), log->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                     QPoint(0, 3 * 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                     false);
    QApplication::sendEvent(log->viewport(), &zoom);
  }
  const QFont zoomed = Child<QPlainTextEdit>("GIMBALtext")->font();
  const QString saved = files.filePath(QStringLiteral("kept.txt"));
  dialog->answers = {saved};
  Child<QAction>("acSaveText")->trigger();
  // The save must have finished before close, since closing does not wait for it and the dialog
  // state is stored from the finished save.
  QTRY_VERIFY(QFile::exists(saved));  // the offer is done: closing does not wait
  form->close();                      // stores the properties

  Make();
  // Before ReadStoredProperties a new window still shows the default speed.
  QCOMPARE(Child<QComboBox>("cbSpeed")->currentText(), QStringLiteral("500000"));
  form->ReadStoredProperties();
  QCOMPARE(Child<QComboBox>("cbPort")->currentText(), QStringLiteral("/dev/ttyACM1"));
  QCOMPARE(Child<QComboBox>("cbSpeed")->currentIndex(), 2);
  QCOMPARE(Child<QComboBox>("cbSpeed")->currentText(), QStringLiteral("115200"));
  QVERIFY(Child<QCheckBox>("cbRecord")->isChecked());
  QCOMPARE(form->geometry(), QRect(40, 60, 1100, 700));
  QCOMPARE(Child<QPlainTextEdit>("GIMBALtext")->font(), zoomed);
  QCOMPARE(form->saveDialogState().fileName, QFileInfo(saved).absoluteFilePath());
  QCOMPARE(form->saveDialogState().initialDir, QFileInfo(saved).absolutePath());

  // The keys as the tool names them.
  QSettings stored(ToolSettingsPath(QStringLiteral("gimcal")), QSettings::IniFormat);
  // Exactly these 14 keys; a new stored property changes this count.
  QCOMPARE(stored.allKeys().size(), 14);
  for (const char* key :
       {"cbPort.Text", "cbRecord.Checked", "cbReconnect.Checked", "cbSpeed.ItemIndex",
        "cbSpeed.Text", "Height", "Left", "SaveDialog1.FileName", "SaveDialog1.InitialDir", "Top",
        "Width", "WindowState", "GIMBALtext.Font", "mnWrapLines.Checked"}) {
    QVERIFY2(stored.contains(QLatin1String(key)), key);
  }
  QCOMPARE(stored.value("WindowState").toString(), QStringLiteral("wsNormal"));

  // A speed typed by hand wins over the stored index.
  stored.setValue("cbSpeed.Text", "250000");
  stored.sync();
  Make();
  form->ReadStoredProperties();
  QCOMPARE(Child<QComboBox>("cbSpeed")->currentText(), QStringLiteral("250000"));
}

// ---- The guided calibration beside it ----

// Connected, with a new run in the guided window (the earlier tests' runs are
// left unfinished in the shared state folder).
CalibrationWindow* TestGimcalWindow::OpenGuided() {
  Make();
  if (!ConnectToPty()) return nullptr;
  Child<QPushButton>("btnGuided")->click();
  auto* window = form->findChild<CalibrationWindow*>();
  if (window == nullptr) return nullptr;
  if (auto* startNew = window->findChild<QPushButton*>(QStringLiteral("btnStartNew"));
      startNew->isVisible()) {
    startNew->click();
  }
  return window->procedure().HasRun() ? window : nullptr;
}

// The run goes on while the window is closed; the window catches up when it
// is opened again.
void TestGimcalWindow::guidedWindowRendersOnlyWhileShown() {
  // While closed, the window still counts the three sends but adds no tree rows. Reopening it
  // through the same button brings the rows up to the step's entries.
  CalibrationWindow* window = OpenGuided();
  QVERIFY(window != nullptr);
  const CalibrationRun& run = window->procedure().run();
  QTreeWidgetItem* versions =
      window->findChild<QTreeWidget*>(QStringLiteral("twSteps"))->topLevelItem(0);
  const int shown = versions->childCount();
  QCOMPARE(shown, static_cast<int>(run.step(0).entries.size()));
  window->close();
  for (int i = 0; i < 3; ++i) Child<QPushButton>("btnVersion")->click();
  QCOMPARE(run.step(0).sends, 3);
  // Waits for several of the window's ticks to prove that none of them added rows while it was
  // closed.
  QTest::qWait(1000);  // the window's tick comes several times
  QCOMPARE(versions->childCount(), shown);

  Child<QPushButton>("btnGuided")->click();
  QVERIFY(window->isVisible());
  QCOMPARE(versions->childCount(), static_cast<int>(run.step(0).entries.size()));
  QVERIFY(versions->childCount() >= shown + 3);
}

// The ticks leave the list where the operator scrolled; a new entry under the
// current step brings its newest line into view again.
void TestGimcalWindow::guidedWindowKeepsWhereTheOperatorScrolled() {
  // Forty sends give more rows than fit. Ticks keep the list where it was scrolled, and only a new
  // entry under the current step scrolls its newest row back into view.
  CalibrationWindow* window = OpenGuided();
  QVERIFY(window != nullptr);
  auto* steps = window->findChild<QTreeWidget*>(QStringLiteral("twSteps"));
  QScrollBar* bar = steps->verticalScrollBar();
  auto* version = Child<QPushButton>("btnVersion");
  // True only when the first step's last child row lies wholly inside the visible area.
  const auto newestShown = [steps] {
    QTreeWidgetItem* item = steps->topLevelItem(0);
    if (item->childCount() == 0) return false;
    const QRect row = steps->visualItemRect(item->child(item->childCount() - 1));
    return row.isValid() && steps->viewport()->rect().contains(row);
  };
  // More entries than the list shows at once.
  for (int i = 0; i < 40; ++i) version->click();
  QTRY_VERIFY(bar->maximum() > 0);
  QVERIFY(newestShown());

  bar->setValue(0);
  QTest::qWait(1000);  // several ticks
  QCOMPARE(bar->value(), 0);
  QVERIFY(!newestShown());

  version->click();
  QTRY_VERIFY(newestShown());
  QVERIFY(bar->value() > 0);
}

// gimcal ends before the note's pause runs out: the note is in the report.
void TestGimcalWindow::guidedNoteTypedJustBeforeQuitIsKept() {
  // The report path is read before the form goes, because the guided window is destroyed with it.
  CalibrationWindow* window = OpenGuided();
  QVERIFY(window != nullptr);
  const std::string reportPath = window->procedure().reportPath();
  QTest::keyClicks(window->findChild<QPlainTextEdit*>(QStringLiteral("edNote")),
                   QStringLiteral("left motor warm"));
  // Destroying the form right after typing ends the program before the note's pause runs out.
  form.reset();
  QFile report(QString::fromStdString(reportPath));
  QVERIFY(report.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(report.readAll());
  // The note must be in the report under its heading, indented by two spaces.
  QVERIFY2(text.contains(QLatin1String("Note:\n  left motor warm\n")), qPrintable(text));
}

K75_TOOL_TEST_MAIN(TestGimcalWindow)

#include "gimcal_window_test.moc"
