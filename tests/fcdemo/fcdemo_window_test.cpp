// The demo window on a pseudo-terminal line: what it shows, what it puts on
// the line, how it takes what the gimbal reports, and what it keeps between runs.
#include <qcustomplot.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDial>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>

#include "fc_frames.h"
#include "fcdemo_main.h"
#include "form_under_test.h"
#include "frame_decoder.h"
#include "frame_encoder.h"
#include "property_texts.h"
#include "pty_pair.h"
#include "tool_settings.h"

namespace {

// Takes only the first FrameSize(msg) bytes of the buffer, so two frames compare equal exactly
// when the bytes they put on the line match, whatever is left in the unused tail.
std::vector<uint8_t> Wire(const TMavMessage& msg) {
  return {msg.Bytes.begin(), msg.Bytes.begin() + FrameSize(msg)};
}

// A frame as the gimbal sends it.
std::vector<uint8_t> MountOrientationFrame(uint32_t bootMs, float roll, float pitch, float yaw,
                                           uint8_t seq = 0) {
  // Built field by field rather than through the form's own encoder, so the window's decoding is
  // checked against bytes it did not produce itself.
  TMavMessage msg;
  StartFrame(msg, 20);
  msg.Bytes[4] = seq;
  msg.Bytes[5] = 154;
  WriteUInt16(msg, 7, 265);
  // memcpy copies each value in the host's byte order; the frame puts boot time, roll, pitch and
  // yaw in that order, four bytes each, from offset 10.
  std::memcpy(&msg.Bytes[10], &bootMs, 4);
  std::memcpy(&msg.Bytes[14], &roll, 4);
  std::memcpy(&msg.Bytes[18], &pitch, 4);
  std::memcpy(&msg.Bytes[22], &yaw, 4);
  // The checksum covers the bytes written above, so any byte changed afterwards makes the frame
  // invalid (counters_matchTheLine relies on this).
  FinishFrame(msg, GetCrcExtra(265));
  return Wire(msg);
}

// Any other valid frame the gimbal might send.
std::vector<uint8_t> OtherFrame(uint8_t seq) {
  // A valid frame that is not an orientation report: it counts as received but reaches neither the
  // grid nor the charts.
  TMavMessage msg;
  BuildFCHeartbeatFrame(msg, seq);
  SealFrame(msg, seq);
  return Wire(msg);
}

// Decodes the whole buffer from the start on each call and keeps only valid frames; a frame still
// cut short at the end of the buffer is left out until the rest of it arrives.
std::vector<TMavMessage> Frames(const std::vector<uint8_t>& bytes) {
  std::vector<TMavMessage> frames;
  FrameDecoder decoder;
  decoder.Feed(bytes.data(), bytes.size(), [&](const TMavMessage& msg) {
    if (msg.Valid) frames.push_back(msg);
  });
  return frames;
}

// Copies the chart's key/value pairs into a list so QCOMPARE can show both sides when they differ.
QList<QPointF> Points(QCPGraph* series) {
  QList<QPointF> points;
  for (const QCPGraphData& d : *series->data()) points.append(QPointF(d.key, d.value));
  return points;
}

// Takes what the window writes, letting its timers run, until `count` frames are in.
bool CollectFrames(PtyPair& line, std::vector<uint8_t>& bytes, size_t count) {
  // Gives up after 3 seconds and returns false; whatever bytes were read so far stay in `bytes`.
  QDeadlineTimer deadline(3000);
  while (Frames(bytes).size() < count) {
    if (deadline.hasExpired()) return false;
    // The short wait lets the window's send timers fire between reads, so frames keep arriving
    // while this loop runs.
    QTest::qWait(5);
    const std::vector<uint8_t> more = line.Read(5, 1);
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  return true;
}

}  // namespace

// init builds a fresh FormUnderTest before each test, so no test sees another's window, counters
// or dialog answers.
class FcdemoWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void firstStart_showsDesignValues();
  void firstStart_texts_data();
  void firstStart_texts();
  void resize_keepsPanelAndStretchesPageAndCharts_data();
  void resize_keepsPanelAndStretchesPageAndCharts();
  void knob_labelShowsPanValue_data();
  void knob_labelShowsPanValue();
  void connect_statusTells_data();
  void connect_statusTells();
  void disconnect_stopsTimersAndClosesPort();
  void line_carriesHeartbeatAndControlFrames_data();
  void line_carriesHeartbeatAndControlFrames();
  void orientation_reachesLabelGridAndCharts();
  void refresh_setsOnlyChangedValues();
  void reconnect_clearsChartsButKeepsLastValues();
  void counters_matchTheLine();
  void csv_offeredOnlyWithRecordedRows_data();
  void csv_offeredOnlyWithRecordedRows();
  void csv_failedWrite_offersDialogAgain();
  void unplug_endsConnectionWithError();
  void activation_stopsTimersAndScansPorts();
  void portBoxDoubleClick_scansPorts();
  void storedProperties_roundTrip();
  void storedProperties_unwritable_saidOnceWithPathAndReason();
  void close_whileConnected_offersRecordingThenStores();

 private:
  // Thin wrappers over under_, so the tests read like calls on the window itself.
  TForm1& Open() { return under_->Open(); }
  template <class T>
  T* Child(const char* name) {
    return under_->Child<T>(name);
  }
  QString Status(int panel) { return under_->Status(panel); }
  bool TimersRunning() { return under_->TimersRunning(); }
  void ConnectTo(const std::string& device) { under_->ConnectTo(device); }
  TForm1* form() { return &under_->form(); }
  ScriptedSaveDialog* saveDialog() { return &under_->saveDialog(); }
  QString FilePath(const char* name) { return under_->FilePath(QLatin1String(name)); }

  std::unique_ptr<FormUnderTest> under_;
};

void FcdemoWindowTest::init() {
  under_ = std::make_unique<FormUnderTest>();
}

void FcdemoWindowTest::cleanup() {
  under_.reset();
  // orientation_reachesLabelGridAndCharts sets a German default locale; resetting it here stops
  // the decimal comma from leaking into later tests.
  QLocale::setDefault(QLocale::c());
}

void FcdemoWindowTest::firstStart_showsDesignValues() {
  Open();
  QCOMPARE(form()->windowTitle(), QStringLiteral("K75 Demo  V0.5 2025-03-11"));
  QCOMPARE(Child<QComboBox>("cbPort")->currentText(), QStringLiteral("/dev/ttyUSB0"));
  QCOMPARE(Child<QComboBox>("cbPort")->currentIndex(), 0);
  QCOMPARE(Child<QComboBox>("cbSpeed")->currentText(), QStringLiteral("500000"));
  // The speed box shows its design text while no list entry is selected, so the index stays -1.
  QCOMPARE(Child<QComboBox>("cbSpeed")->currentIndex(), -1);
  QVERIFY(!Child<QCheckBox>("cbRecord")->isChecked());
  QCOMPARE(Child<QSlider>("tbTiltControl")->value(), 900);
  QCOMPARE(Child<QDial>("knPanControl")->value(), 100);
  // The knob has not moved since the form was loaded: the design text stays.
  QCOMPARE(Child<QLabel>("lblPanControl")->text(), QStringLiteral("2048"));
  QVERIFY(Child<QRadioButton>("rbTiltA")->isChecked());
  QVERIFY(Child<QRadioButton>("rbPanF")->isChecked());
  // The mode items match the checked buttons: item 0 is rbTiltA for tilt and rbPanF for pan.
  QCOMPARE(form()->Controls().tiltModeItem, 0);
  QCOMPARE(form()->Controls().panModeItem, 0);
  QVERIFY(Child<QLabel>("lblBootTimeOut")->text().isEmpty());

  QTableWidget* grid = Child<QTableWidget>("gridAttitude");
  const QStringList headings = {"Gimbal", "Tilt", "Pan", "Roll"};
  // Column 0 holds the heading in every row, while the value column of rows 1 to 3 starts empty
  // until the first report arrives.
  for (int row = 0; row < 4; ++row) {
    QCOMPARE(grid->item(row, 0)->text(), headings[row]);
    if (row > 0) QVERIFY(grid->item(row, 1)->text().isEmpty());
  }
  QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Value [\u00B0]"));
  QVERIFY(!TimersRunning());
  QCOMPARE(form()->tiltChart().series()->dataCount(), 0);
}

// Each row names an object, a property and the exact text expected there; firstStart_texts
// compares them all in one pass.
void FcdemoWindowTest::firstStart_texts_data() {
  AddPropertyTextColumns();
  const auto row = [](const char* object, const char* property, const char* text) {
    AddPropertyTextRow(object, property, QString::fromUtf8(text));
  };
  row("btnConnect", "text", "Connect");
  row("btnConnect", "toolTip", "Connect to selected USB port");
  row("btnDisconnect", "text", "Disconnect");
  row("btnDisconnect", "toolTip", "Disonnect UART from USB port");
  row("btnClose", "text", "Close");
  row("btnClose", "toolTip", "Disconnect and quit");
  row("acScanPorts", "text", "Scan USB ports...");
  row("acScanPorts", "toolTip",
      "In case of connection Problems unplug and plug USB cable.\nDouble click to update port "
      "list.");
  row("cbPort", "toolTip",
      "In case of connection Problems unplug and plug USB cable.\nDouble click to update port "
      "list.");
  row("cbSpeed", "toolTip", "Select baud rate. Default 115200 shoult work for drone and camera.");
  row("cbRecord", "text", "Record CSV");
  row("cbRecord", "toolTip",
      "Record the received data messages to a CSV file in hexa-decimal format");
  row("btnCenter", "text", "Center");
  row("btnCenter", "toolTip", "Set to neutral position");
  row("tbTiltControl", "toolTip", "Camera tilt");
  row("rgTiltMode", "toolTip", "Tilt mode: Angle / Velocity");
  row("rgPanMode", "toolTip", "Pan mode: Follow / Pan controllable / Global");
  row("knPanControl", "toolTip", "Pan control");
  row("lblBootTime", "text", "Time since boot");
  row("lblBootTime", "toolTip", "Time since boot of the device");
  row("StatusBar1", "toolTip", "Number messages sent | Number messages received | Status");
}

void FcdemoWindowTest::resize_keepsPanelAndStretchesPageAndCharts_data() {
  QTest::addColumn<QSize>("client");
  // The smallest row is lower than the drawn height, which checks that the panel and page shrink
  // with the client area.
  QTest::newRow("as drawn") << QSize(985, 661);
  QTest::newRow("larger") << QSize(1300, 800);
  QTest::newRow("smallest") << QSize(985, 582);
}

// The panel keeps the left 144 pixels at full height, the page control takes
// the rest, and the charts keep their distance to the right edge.
void FcdemoWindowTest::resize_keepsPanelAndStretchesPageAndCharts() {
  QFETCH(QSize, client);
  Open();
  auto* central = form()->centralWidget();
  // The client area is the central widget; the frame, toolbar and status bar take the rest, so the
  // window grows by the gap between the size wanted and the size the central widget has now.
  form()->resize(form()->size() + client - central->size());
  // QTRY because the new size may be applied only once the window system answers.
  QTRY_COMPARE(central->size(), client);
  QCOMPARE(Child<QWidget>("upperPanel")->geometry(), QRect(0, 0, 144, client.height()));
  QCOMPARE(Child<QWidget>("pcMain")->geometry(),
           QRect(144, 0, client.width() - 144, client.height()));
  // The charts keep their distance to the right edge, so they widen by whatever the client width
  // gains over 985; for a width of 1300, 536 + 315 = 851.
  const int chartWidth = 536 + client.width() - 985;
  // Only the width follows the window: the top and height of each chart stay fixed, even in the
  // smallest row.
  QCOMPARE(Child<QWidget>("chTilt")->geometry(), QRect(288, 8, chartWidth, 207));
  QCOMPARE(Child<QWidget>("chPan")->geometry(), QRect(288, 208, chartWidth, 207));
  QCOMPARE(Child<QWidget>("chRoll")->geometry(), QRect(288, 416, chartWidth, 207));
}

void FcdemoWindowTest::firstStart_texts() {
  Open();
  // Runs through every row added in firstStart_texts_data.
  ComparePropertyText(*form());
  QCOMPARE(Child<QTabWidget>("pcMain")->tabText(0), QStringLiteral("Demo: Control a M16/K75"));
}

// The label shows 4096 minus the knob position: 0 gives 4096, 4096 gives 0 and 1000 gives 3096.
void FcdemoWindowTest::knob_labelShowsPanValue_data() {
  QTest::addColumn<int>("position");
  QTest::addColumn<QString>("label");
  QTest::newRow("bottom") << 0 << "4096";
  QTest::newRow("top") << 4096 << "0";
  QTest::newRow("quarter") << 1000 << "3096";
}

void FcdemoWindowTest::knob_labelShowsPanValue() {
  QFETCH(int, position);
  QFETCH(QString, label);
  Open();
  Child<QDial>("knPanControl")->setValue(position);
  QCOMPARE(Child<QLabel>("lblPanControl")->text(), label);
  // Center puts the knob back at 2048, and the label follows.
  QTest::mouseClick(Child<QPushButton>("btnCenter"), Qt::LeftButton);
  QCOMPARE(Child<QDial>("knPanControl")->value(), 2048);
  QCOMPARE(Child<QLabel>("lblPanControl")->text(), QStringLiteral("2048"));
}

void FcdemoWindowTest::connect_statusTells_data() {
  QTest::addColumn<bool>("usePty");
  QTest::addColumn<QString>("device");
  QTest::addColumn<QString>("status");
  // The device stays empty here; the test uses the pseudo-terminal's slave path, which is known
  // only at run time.
  QTest::newRow("line") << true << ""
                        << "Status: OK  -  Connected";
  // The failing rows expect the error text of the failed open after "Error: ".
  QTest::newRow("missing device") << false << "/dev/ttyK75missing"
                                  << "Error: No such file or directory";
  QTest::newRow("not a terminal") << false << "/dev/null"
                                  << "Error: Not a typewriter";
}

void FcdemoWindowTest::connect_statusTells() {
  QFETCH(bool, usePty);
  QFETCH(QString, device);
  QFETCH(QString, status);
  PtyPair line;
  QVERIFY(line.ok());
  Open();
  ConnectTo(usePty ? line.slavePath() : device.toStdString());
  QCOMPARE(Status(2), status);
  // Before the first counter refresh, the panels show a bare 0 without the S:/R: prefix.
  QCOMPARE(Status(0), QStringLiteral("0"));
  QCOMPARE(Status(1), QStringLiteral("0"));
  QCOMPARE(form()->link().PortConnected, usePty);
  QCOMPARE(Child<QTimer>("timerFCHeartbeat")->isActive(), usePty);
  // The command timer starts a little after Connect, so it is polled for; the heartbeat timer is
  // already running.
  if (usePty) QTRY_VERIFY(Child<QTimer>("timerFCCommand")->isActive());
  // No connection, no recording to offer.
  QVERIFY(saveDialog()->asked.isEmpty());
}

void FcdemoWindowTest::disconnect_stopsTimersAndClosesPort() {
  PtyPair line;
  Open();
  ConnectTo(line.slavePath());
  QVERIFY(form()->link().PortConnected);
  Child<QAction>("acDisconnect")->trigger();
  QCOMPARE(Status(2), QStringLiteral("Disconnected"));
  QVERIFY(!form()->link().PortConnected);
  QVERIFY(!TimersRunning());
  // The command timer's delayed start must not bring it back.
  QTest::qWait(150);
  QVERIFY(!TimersRunning());
  // Drains what was sent before the disconnect, so the next read can only see frames sent
  // afterwards.
  line.Read(50);
  QVERIFY(line.Read(200).empty());
  // Disconnect while idle only says so.
  Child<QAction>("acDisconnect")->trigger();
  QCOMPARE(Status(2), QStringLiteral("Disconnected"));
}

void FcdemoWindowTest::line_carriesHeartbeatAndControlFrames_data() {
  QTest::addColumn<int>("panItem");
  QTest::addColumn<int>("tiltItem");
  QTest::addColumn<int>("knob");
  QTest::addColumn<int>("tilt");
  QTest::addColumn<QList<int>>("slots7to12");
  // Slot 7 carries pan: 2048 in follow mode whatever the knob says, otherwise 4096 minus the knob
  // (0 gives 4096, 1000 gives 3096). Slot 8 carries the tilt slider, and slots 10 and 11 change
  // with the tilt mode.
  QTest::newRow("follow, angle") << 0 << 0 << 100 << 900
                                 << QList<int>{2048, 900, 2048, 830, 2100, 2048};
  QTest::newRow("pan controllable, angle")
      << 1 << 0 << 0 << 800 << QList<int>{4096, 800, 2048, 830, 2100, 2048};
  QTest::newRow("global, velocity")
      << 2 << 1 << 1000 << 2000 << QList<int>{3096, 2000, 2048, 3000, 3000, 2048};
}

void FcdemoWindowTest::line_carriesHeartbeatAndControlFrames() {
  QFETCH(int, panItem);
  QFETCH(int, tiltItem);
  QFETCH(int, knob);
  QFETCH(int, tilt);
  QFETCH(QList<int>, slots7to12);
  PtyPair line;
  Open();
  Child<QRadioButton>(panItem == 0   ? "rbPanF"
                      : panItem == 1 ? "rbPanP"
                                     : "rbPanG")
      ->setChecked(true);
  Child<QRadioButton>(tiltItem == 0 ? "rbTiltA" : "rbTiltV")->setChecked(true);
  Child<QDial>("knPanControl")->setValue(knob);
  Child<QSlider>("tbTiltControl")->setValue(tilt);
  ConnectTo(line.slavePath());

  // Control frames, a heartbeat tick, then the stream goes on.
  std::vector<uint8_t> all;
  // Three control frames, then one forced heartbeat, then a slider move, then at least two more
  // frames, so the test can see the sequence shared across both kinds and the moved slider.
  QVERIFY(CollectFrames(line, all, 3));
  under_->FireHeartbeat();
  Child<QSlider>("tbTiltControl")->setValue(3412);
  QVERIFY(CollectFrames(line, all, Frames(all).size() + 2));
  // Stops the stream before the final read, so the frame count cannot change while MsgsSent is
  // compared.
  under_->StopTimers();
  const std::vector<uint8_t> rest = line.Read(50);
  all.insert(all.end(), rest.begin(), rest.end());

  const std::vector<TMavMessage> frames = Frames(all);
  int heartbeats = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const TMavMessage& frame = frames[i];
    // One sequence counter for both messages, stepped once per frame sent.
    QCOMPARE(int(frame.Bytes[4]), int(i));
    if (frame.MsgId == kMavHeartbeat.id) {
      TMavMessage expected;
      // The expected heartbeat uses the sequence number this frame received, and the whole wire
      // bytes must match.
      BuildFCHeartbeatFrame(expected, static_cast<uint8_t>(i));
      SealFrame(expected, static_cast<uint8_t>(i));
      QCOMPARE(Wire(frame), Wire(expected));
      ++heartbeats;
      continue;
    }
    QCOMPARE(frame.MsgId, kMavGimbalControl.id);
    // 26 bytes of payload hold slots 0 to 12 at two bytes each; slot k starts 2k bytes after the
    // header.
    QCOMPARE(frame.Len, uint16_t(26));
    QList<int> slotValues;
    for (int k = 7; k <= 12; ++k) slotValues << ReadUInt16(frame, kMavHeaderLen + 2 * k);
    // The slider moved after the heartbeat: the next frame carries it.
    QList<int> expected = slots7to12;
    // The heartbeat and the slider move happen back to back, so every control frame after the
    // heartbeat carries the new tilt of 3412.
    if (heartbeats > 0) expected[1] = 3412;
    QCOMPARE(slotValues, expected);
  }
  QCOMPARE(heartbeats, 1);
  // The stream opens with a control frame, not a heartbeat.
  QCOMPARE(frames[0].MsgId, kMavGimbalControl.id);
  // Every frame the window counted as sent was found, decoded and checked.
  QCOMPARE(int(frames.size()), form()->link().MsgsSent);
}

void FcdemoWindowTest::orientation_reachesLabelGridAndCharts() {
  // The grid must read the same under a locale with a decimal comma.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  PtyPair line;
  Open();
  ConnectTo(line.slavePath());
  // Four valid frames go first, so the orientation report is the fifth received frame and is
  // plotted at x = 4.
  for (uint8_t seq = 0; seq < 4; ++seq) QVERIFY(line.Write(OtherFrame(seq)));
  // 3723004 ms is 1 h, 2 min, 3 s and 4 ms, hence 01:02:03.004 below.
  QVERIFY(line.Write(MountOrientationFrame(3723004, 0.1234f, 12.3456f, -7.5f, 4)));

  QTRY_COMPARE(Child<QLabel>("lblBootTimeOut")->text(), QStringLiteral("01:02:03.004"));
  QTableWidget* grid = Child<QTableWidget>("gridAttitude");
  // Tilt shows pitch and pan shows yaw, both with two decimals; roll, in row 3, shows three.
  QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("12.35"));
  QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("-7.50"));
  QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("0.123"));
  // Plotted at the number of valid frames before it, whatever their ids.
  QCOMPARE(Points(form()->tiltChart().series()), QList<QPointF>{QPointF(4, 12.3456f)});
  QCOMPARE(Points(form()->panChart().series()), QList<QPointF>{QPointF(4, -7.5f)});
  QCOMPARE(Points(form()->rollChart().series()), QList<QPointF>{QPointF(4, 0.1234f)});
  QCOMPARE(form()->link().MsgsReceived, 5);

  // 25 hours: the days are not shown.
  QVERIFY(line.Write(MountOrientationFrame(90000000, 1, 2, 3, 5)));
  QTRY_COMPARE(Child<QLabel>("lblBootTimeOut")->text(), QStringLiteral("01:00:00.000"));
  // The second report is the sixth received frame, so it lands at x = 5 next to the first point.
  QTRY_COMPARE(Points(form()->panChart().series()),
               (QList<QPointF>{QPointF(4, -7.5f), QPointF(5, 3)}));
}

void FcdemoWindowTest::refresh_setsOnlyChangedValues() {
  PtyPair line;
  Open();
  ConnectTo(line.slavePath());
  QVERIFY(line.Write(MountOrientationFrame(1000, 1, 2, 3)));
  QTableWidget* grid = Child<QTableWidget>("gridAttitude");
  QTRY_COMPARE(grid->item(1, 1)->text(), QStringLiteral("2.00"));
  // The spy is attached only after the first values are on screen, so it sees nothing but the
  // second refresh.
  QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
  // Only the tilt differs; the pan and roll cells are left alone.
  QVERIFY(line.Write(MountOrientationFrame(1000, 1, 5, 3, 1)));
  QTRY_COMPARE(grid->item(1, 1)->text(), QStringLiteral("5.00"));
  // Further refresh ticks pass during the wait; with no new values they must emit nothing.
  QTest::qWait(100);
  QCOMPARE(changed.size(), 1);
  QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1);
}

void FcdemoWindowTest::reconnect_clearsChartsButKeepsLastValues() {
  PtyPair line;
  Open();
  ConnectTo(line.slavePath());
  QVERIFY(line.Write(MountOrientationFrame(1000, 1, 2, 3)));
  QTRY_COMPARE(form()->tiltChart().series()->dataCount(), 1);
  // Connect during a connection starts over on the open port.
  Child<QAction>("acConnect")->trigger();
  QCOMPARE(Status(2), QStringLiteral("  -  Connected"));
  QCOMPARE(form()->tiltChart().series()->dataCount(), 0);
  QCOMPARE(form()->tiltChart().points().size(), size_t(0));
  QCOMPARE(form()->link().MsgsReceived, 0);
  QCOMPARE(Child<QTableWidget>("gridAttitude")->item(1, 1)->text(), QStringLiteral("2.00"));
  QCOMPARE(Child<QLabel>("lblBootTimeOut")->text(), QStringLiteral("00:00:01.000"));
  QVERIFY(line.Write(MountOrientationFrame(2000, 4, 5, 6)));
  // The received count starts again at 0, so the next report is plotted at x = 0.
  QTRY_COMPARE(Points(form()->rollChart().series()), QList<QPointF>{QPointF(0, 4)});
}

void FcdemoWindowTest::counters_matchTheLine() {
  PtyPair line;
  Open();
  ConnectTo(line.slavePath());
  // Three valid reports with boot times 0, 1 and 2 ms.
  for (uint8_t seq = 0; seq < 3; ++seq) QVERIFY(line.Write(MountOrientationFrame(seq, 0, 0, 0)));
  // A damaged frame is not counted.
  std::vector<uint8_t> damaged = MountOrientationFrame(9, 0, 0, 0);
  // Byte 12 lies in the boot time field, so flipping it breaks the checksum and the frame is
  // dropped.
  damaged[12] ^= 0xFF;
  QVERIFY(line.Write(damaged));
  QVERIFY(line.Write(OtherFrame(0)));
  // Three reports plus the other frame make 4; the damaged frame is not among them.
  QTRY_COMPARE(form()->link().MsgsReceived, 4);
  std::vector<uint8_t> sent;
  QVERIFY(CollectFrames(line, sent, 2));
  // Hold the stream, then one heartbeat tick: it sends and refreshes the counters.
  under_->StopTimers();
  under_->FireHeartbeat();
  const std::vector<uint8_t> rest = line.Read(100);
  sent.insert(sent.end(), rest.begin(), rest.end());
  QCOMPARE(Status(0), QStringLiteral("S: %1").arg(Frames(sent).size()));
  QCOMPARE(Status(1), QStringLiteral("R: 4"));
  // Disconnect keeps the final counters on show.
  Child<QAction>("acDisconnect")->trigger();
  QCOMPARE(Status(0), QStringLiteral("S: %1").arg(Frames(sent).size()));
  QCOMPARE(Status(1), QStringLiteral("R: 4"));
}

void FcdemoWindowTest::csv_offeredOnlyWithRecordedRows_data() {
  QTest::addColumn<bool>("record");
  QTest::addColumn<int>("frames");
  QTest::addColumn<bool>("offered");
  // The recording is offered only when Record is checked and at least one row came in.
  QTest::newRow("recording with rows") << true << 2 << true;
  QTest::newRow("recording without rows") << true << 0 << false;
  QTest::newRow("not recording") << false << 2 << false;
}

void FcdemoWindowTest::csv_offeredOnlyWithRecordedRows() {
  QFETCH(bool, record);
  QFETCH(int, frames);
  QFETCH(bool, offered);
  PtyPair line;
  Open();
  Child<QCheckBox>("cbRecord")->setChecked(record);
  const QString path = FilePath("saved.csv");
  saveDialog()->answers << path;
  ConnectTo(line.slavePath());
  std::vector<std::vector<uint8_t>> written;
  for (int i = 0; i < frames; ++i) {
    written.push_back(MountOrientationFrame(1000 * i, 1, 2, 3, static_cast<uint8_t>(i)));
    QVERIFY(line.Write(written.back()));
  }
  QTRY_COMPARE(form()->link().MsgsReceived, frames);
  Child<QAction>("acDisconnect")->trigger();

  // The offer is shown from the event loop.
  if (offered) QTRY_COMPARE(saveDialog()->asked.size(), 1);
  QTest::qWait(50);
  QCOMPARE(saveDialog()->asked.size(), offered ? 1 : 0);
  if (!offered) {
    QCOMPARE(Status(2), QStringLiteral("Disconnected"));
    QVERIFY(!QFile::exists(path));
    return;
  }
  const SaveDialogState& asked = saveDialog()->asked.first();
  // The proposed name is FDmessages_ followed by eight digits, an underscore, six digits and .csv.
  QVERIFY(QRegularExpression(QStringLiteral("^FDmessages_\\d{8}_\\d{6}\\.csv$"))
              .match(asked.fileName)
              .hasMatch());
  QCOMPARE(asked.filterIndex, 1);
  QTRY_COMPARE(Status(2), path + QStringLiteral(" saved"));
  // The path the user chose stays in the form's dialog state.
  QCOMPARE(form()->saveDialogState().fileName, path);

  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(file.readAll()).split('\n');
  QCOMPARE(lines.size(), frames + 2);  // header, rows, empty after the last line feed
  // The header has a Time column, then one column per byte numbered from 00 to 50.
  QVERIFY(lines[0].startsWith(QStringLiteral("Time;00;01;")));
  QVERIFY(lines[0].endsWith(QStringLiteral(";49;50")));
  for (int i = 0; i < frames; ++i) {
    QStringList bytes;
    // Each row is a time field followed by the frame's bytes as two-digit upper-case hex;
    // section(';', 1) drops the time field so only the bytes are compared.
    for (uint8_t b : written[static_cast<size_t>(i)]) {
      bytes << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    QCOMPARE(lines[i + 1].section(';', 1), bytes.join(';'));
  }
}

void FcdemoWindowTest::csv_failedWrite_offersDialogAgain() {
  PtyPair line;
  Open();
  Child<QCheckBox>("cbRecord")->setChecked(true);
  const QString bad = FilePath("no/such/folder/a.csv");
  const QString good = FilePath("b.csv");
  // The first answer points into a folder that does not exist, so writing fails; the dialog is
  // then offered again and takes the second answer.
  saveDialog()->answers << bad << good;
  ConnectTo(line.slavePath());
  QVERIFY(line.Write(MountOrientationFrame(1, 1, 2, 3)));
  QTRY_COMPARE(form()->link().MsgsReceived, 1);
  Child<QAction>("acDisconnect")->trigger();

  QTRY_COMPARE(Status(2), good + QStringLiteral(" saved"));
  QCOMPARE(saveDialog()->asked.size(), 2);
  QCOMPARE(saveDialog()->errors.size(), 1);
  // The error the dialog reports names the path that failed.
  QVERIFY2(saveDialog()->errors.first().contains(bad), qPrintable(saveDialog()->errors.first()));
  QVERIFY(QFile::exists(good));
  QCOMPARE(Status(2), good + QStringLiteral(" saved"));
}

void FcdemoWindowTest::unplug_endsConnectionWithError() {
  PtyPair line;
  Open();
  ConnectTo(line.slavePath());
  QVERIFY(line.Write(MountOrientationFrame(1, 1, 2, 3)));
  QTRY_COMPARE(form()->link().MsgsReceived, 1);
  // Closing the master end makes the port fail as an unplugged adapter would.
  line.CloseMaster();

  QTRY_VERIFY(!form()->link().PortConnected);
  QVERIFY2(Status(2).startsWith(QStringLiteral("Error: ")), qPrintable(Status(2)));
  QVERIFY(!TimersRunning());
  // The connection finishes like after a Disconnect: final counters.
  QTRY_COMPARE(Status(1), QStringLiteral("R: 1"));
}

void FcdemoWindowTest::activation_stopsTimersAndScansPorts() {
  PtyPair line;
  Open();
  // The scan checks the box's entries; a pseudo-terminal stands in for an adapter.
  Child<QComboBox>("cbPort")->addItem(QString::fromStdString(line.slavePath()));
  ConnectTo(line.slavePath());
  QTRY_VERIFY(Child<QTimer>("timerFCCommand")->isActive());

  // Switching to another window and back activates the form, which stops the send timers, writes
  // the scanned port to the status bar and moves focus to Connect.
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  form()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form()));

  QVERIFY(!TimersRunning());
  QCOMPARE(Status(2), QString::fromStdString(line.slavePath()));
  QVERIFY(Child<QAbstractButton>("btnConnect")->hasFocus());
  // Receiving goes on; sending waits for the next Connect.
  QVERIFY(form()->link().PortConnected);
  QVERIFY(line.Write(MountOrientationFrame(1, 1, 2, 3)));
  QTRY_COMPARE(form()->link().MsgsReceived, 1);
}

void FcdemoWindowTest::portBoxDoubleClick_scansPorts() {
  PtyPair first;
  PtyPair second;
  Open();
  QComboBox* box = Child<QComboBox>("cbPort");
  box->addItem(QString::fromStdString(first.slavePath()));
  box->addItem(QString::fromStdString(second.slavePath()));
  box->addItem(QStringLiteral("/dev/ttyK75missing"));
  // A marker text, so the check below proves the double-click overwrote the status panel.
  Child<QLabel>("StatusBar1Panel2")->setText(QStringLiteral("before"));
  QTest::mouseDClick(box->lineEdit(), Qt::LeftButton);
  // The last entry that exists wins.
  QCOMPARE(Status(2), QString::fromStdString(second.slavePath()));
}

// Settings that cannot be written are not lost silently. The folder is made
// unwritable in a way that holds for root too (the tests run as root, where
// a folder's mode stops nothing): the settings' folder would have to be made
// below a regular file.
void FcdemoWindowTest::storedProperties_unwritable_saidOnceWithPathAndReason() {
  const QString notAFolder = FilePath("not-a-folder");
  {
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  // Points the settings location below a regular file, so creating the settings folder fails even
  // when running as root.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(notAFolder));
  const QString settings = ToolSettingsPath(QStringLiteral("fcdemo"));
  QVERIFY(settings.startsWith(notAFolder + QLatin1Char('/')));
  Open();
  form()->ReadStoredProperties();

  Child<QCheckBox>("cbRecord")->setChecked(true);  // written shortly after a change
  QTRY_VERIFY(Status(2).startsWith(QStringLiteral("Settings could not be stored")));
  QVERIFY2(Status(2).contains(settings) && Status(2).contains(QStringLiteral("Not a directory")),
           qPrintable(Status(2)));

  // Said once: the next change, and closing, leave the status bar alone.
  Child<QLabel>("StatusBar1Panel2")->setText(QStringLiteral("Status: OK"));
  Child<QCheckBox>("cbRecord")->setChecked(false);
  // Long enough for the write that follows a change to be attempted.
  QTest::qWait(800);
  form()->close();
  QCOMPARE(Status(2), QStringLiteral("Status: OK"));
  // No settings file is left behind anywhere below the regular file.
  QVERIFY(!QFileInfo::exists(settings));
}

void FcdemoWindowTest::storedProperties_roundTrip() {
  Open();
  Child<QComboBox>("cbPort")->setEditText(QStringLiteral("/dev/ttyACM1"));
  Child<QComboBox>("cbSpeed")->setEditText(QStringLiteral("115200"));
  Child<QCheckBox>("cbRecord")->setChecked(true);
  Child<QDial>("knPanControl")->setValue(3000);
  Child<QRadioButton>("rbPanG")->setChecked(true);
  Child<QRadioButton>("rbTiltV")->setChecked(true);
  Child<QSlider>("tbTiltControl")->setValue(2500);
  // Switches the charts to a seconds axis, which is stored as Charts.SecondsAxis.
  form()->chartExplorer().secondsAction()->trigger();
  form()->setGeometry(40, 50, 1100, 700);
  // Closing the window is what stores the properties.
  form()->close();

  const std::unique_ptr<QSettings> stored = OpenToolSettings(QStringLiteral("fcdemo"));
  QStringList keys = stored->allKeys();
  // Both lists are sorted, since allKeys gives no set order.
  keys.sort();
  QStringList expected = {"Charts.SecondsAxis",
                          "cbPort.Text",
                          "cbRecord.Checked",
                          "cbReconnect.Checked",
                          "cbSpeed.Text",
                          "Height",
                          "knPanControl.Position",
                          "Left",
                          "rgPanMode.ItemIndex",
                          "rgTiltMode.ItemIndex",
                          "SaveDialog1.FileName",
                          "SaveDialog1.InitialDir",
                          "Top",
                          "Width",
                          "WindowState",
                          "tbTiltControl.Position"};
  expected.sort();
  QCOMPARE(keys, expected);

  // A new window reads back everything the closed one stored.
  Open();
  QCOMPARE(Child<QComboBox>("cbPort")->currentText(), QStringLiteral("/dev/ttyACM1"));
  QCOMPARE(Child<QComboBox>("cbSpeed")->currentText(), QStringLiteral("115200"));
  QVERIFY(Child<QCheckBox>("cbRecord")->isChecked());
  QCOMPARE(Child<QDial>("knPanControl")->value(), 3000);
  // The label follows the restored knob: 4096 - 3000 = 1096.
  QCOMPARE(Child<QLabel>("lblPanControl")->text(), QStringLiteral("1096"));
  QCOMPARE(form()->Controls().panModeItem, 2);
  QCOMPARE(form()->Controls().tiltModeItem, 1);
  QCOMPARE(Child<QSlider>("tbTiltControl")->value(), 2500);
  QCOMPARE(form()->chartExplorer().axis(), ChartHistory::Axis::kSeconds);
  QVERIFY(form()->chartExplorer().secondsAction()->isChecked());
  QCOMPARE(form()->size(), QSize(1100, 700));
  QCOMPARE(form()->geometry().topLeft(), QPoint(40, 50));

  // A stored knob at its design position still brings the label up to date.
  Child<QDial>("knPanControl")->setValue(100);
  form()->close();
  Open();
  // On first start a knob at 100 keeps the design label 2048; a stored 100 instead gives 4096 -
  // 100 = 3996.
  QCOMPARE(Child<QLabel>("lblPanControl")->text(), QStringLiteral("3996"));
}

void FcdemoWindowTest::close_whileConnected_offersRecordingThenStores() {
  PtyPair line;
  Open();
  Child<QCheckBox>("cbRecord")->setChecked(true);
  const QString path = FilePath("at-exit.csv");
  saveDialog()->answers << path;
  ConnectTo(line.slavePath());
  QVERIFY(line.Write(MountOrientationFrame(1, 1, 2, 3)));
  QTRY_COMPARE(form()->link().MsgsReceived, 1);
  // Closing while connected ends the connection and offers the recording first, taking the queued
  // answer.
  form()->close();

  QVERIFY(!form()->link().PortConnected);
  // The window closes once the recording is written.
  QTRY_VERIFY(!form()->isVisible());
  QVERIFY(QFile::exists(path));
  // The file chosen while closing is what the next start proposes.
  const std::unique_ptr<QSettings> stored = OpenToolSettings(QStringLiteral("fcdemo"));
  // The path chosen during closing is stored, along with its folder as the next start's initial
  // folder.
  QCOMPARE(stored->value("SaveDialog1.FileName").toString(), path);
  QCOMPARE(stored->value("SaveDialog1.InitialDir").toString(), QFileInfo(path).absolutePath());
}

QTEST_MAIN(FcdemoWindowTest)
#include "fcdemo_window_test.moc"
