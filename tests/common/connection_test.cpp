// The connection both windows share, driven through a real pseudo-terminal
// without any window: requests go in, states, status and offers come out.
#include "connection.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <future>

#include "device_watcher.h"
#include "file_size_limit.h"
#include "frame_bytes.h"
#include "frame_encoder.h"
#include "mav_messages.h"
#include "port_status.h"
#include "pty_pair.h"
#include "recording_offers.h"
#include "scratch_dir.h"
#include "scripted_save_dialog.h"

namespace {

std::vector<uint8_t> Frame(uint32_t msgId, std::vector<uint8_t> payload) {
  TMavMessage msg;
  StartFrame(msg, static_cast<uint8_t>(payload.size()));
  msg.Bytes[5] = 7;
  msg.Bytes[6] = 154;
  msg.Bytes[7] = msgId & 0xFF;
  msg.Bytes[8] = (msgId >> 8) & 0xFF;
  msg.Bytes[9] = (msgId >> 16) & 0xFF;
  for (size_t i = 0; i < payload.size(); ++i) msg.Bytes[10 + i] = payload[i];
  FinishFrame(msg, GetCrcExtra(static_cast<int32_t>(msgId)));
  return WireBytes(msg);
}

TMavMessage BuiltHeartbeat(uint8_t seq) {
  TMavMessage msg;
  StartFrame(msg, kMavHeartbeat, seq);
  FinishFrame(msg);
  return msg;
}

// A builder for SendBuilt, as the windows' builders are.
auto HeartbeatBuilder() {
  return [](TMavMessage& msg, uint8_t seq) { msg = BuiltHeartbeat(seq); };
}

// What a window does with a connection, without widgets: it keeps what the
// connection reports and offers each ended recording through a queue, the
// way ToolWindow does.
class FakeWindow : public QObject {
 public:
  FakeWindow() : offers(nullptr, dialog, dialogState) {}

  ConnectionConfig Config() {
    ConnectionConfig config;
    config.texts = {QStringLiteral("Connected"), QStringLiteral("Disconnected"),
                    QStringLiteral(" saved"), QStringLiteral("Time")};
    config.csvLastIndex = 3;
    config.spoolTool = "sessiontest";
    config.spoolFolder = spoolFolder.toStdString();
    config.stallNoticeMs = stallNoticeMs;
    return config;
  }
  std::unique_ptr<CountingConnection<int32_t>> Make() {
    auto made = std::make_unique<CountingConnection<int32_t>>(
        Config(), [this](const TMavMessage& msg) { handled.push_back(msg.MsgId); });
    Watch(*made);
    return made;
  }
  void Watch(Connection& connection) {
    QObject::connect(&connection, &Connection::statusTextChanged, this,
                     [this](const QString& text) { status_ = text; });
    QObject::connect(&connection, &Connection::stateChanged, this,
                     [this](ConnectionState state) { states.push_back(state); });
    QObject::connect(&connection, &Connection::connectStarting, this, [this] {
      ++prepared;
      sent_ = received_ = QStringLiteral("0");
    });
    QObject::connect(&connection, &Connection::connectionStarted, this, [this] {
      ++connectionsStarted;
      timersRunning = 1;
    });
    QObject::connect(&connection, &Connection::sendingStopped, this, [this] { timersRunning = 0; });
    QObject::connect(&connection, &Connection::connectionEnded, this, [this, &connection] {
      sent_ = connection.SentText();
      received_ = connection.ReceivedText();
    });
    QObject::connect(&connection, &Connection::recordingEnded, this,
                     [this, &connection](const std::shared_ptr<Recording>& recording) {
                       Offer offer = RecordingOffer(
                           recording, QDateTime::currentDateTime(),
                           [&connection](const QString& path) {
                             connection.SetStatusText(path + QStringLiteral(" saved"));
                           });
                       if (writeGate.valid()) {
                         // A long write: it goes on only when the test opens the gate.
                         offer.write = [write = offer.write, gate = writeGate](
                                           const std::string& path, const SaveProgress& progress) {
                           gate.wait();
                           return write(path, progress);
                         };
                       }
                       offers.Add(std::move(offer));
                     });
    QObject::connect(&offers, &OfferQueue::busyChanged, &connection, &Connection::SetReconnectHeld);
  }
  ConnectionRequest Request() const { return {port, speed, record, reconnect}; }
  QString status() const { return status_; }
  QString sent() const { return sent_; }
  QString received() const { return received_; }

  QString port;
  QString speed = QStringLiteral("500000");
  bool record = true;
  bool reconnect = false;
  int stallNoticeMs = 1000;
  int timersRunning = 0;
  int prepared = 0;
  int connectionsStarted = 0;
  std::vector<uint32_t> handled;
  std::vector<ConnectionState> states;
  std::shared_future<void> writeGate;
  ScriptedSaveDialog dialog;
  SaveDialogState dialogState;
  OfferQueue offers;
  QTemporaryDir spoolDir;
  QString spoolFolder = spoolDir.path();

 private:
  QString status_;
  QString sent_;
  QString received_;
};

QStringList SpoolFiles(const QString& folder) {
  return QDir(folder).entryList(QDir::Files);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A telemetry log read without the project's reader: 8 bytes of big-endian
// microseconds, then a frame whose length follows from its own length byte.
struct TlogRecord {
  uint64_t stampUs;
  std::vector<uint8_t> frame;
};
std::vector<TlogRecord> ReadTlogIndependently(const QByteArray& data) {
  std::vector<TlogRecord> records;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
  size_t at = 0;
  while (at + 8 + 3 <= static_cast<size_t>(data.size())) {
    uint64_t stamp = 0;
    for (int i = 0; i < 8; ++i) stamp = stamp << 8 | bytes[at + i];
    const size_t size = bytes[at + 9] + 12u + ((bytes[at + 10] & 1) ? 13u : 0u);
    if (bytes[at + 8] != 0xFD || at + 8 + size > static_cast<size_t>(data.size())) break;
    records.push_back({stamp, {bytes + at + 8, bytes + at + 8 + size}});
    at += 8 + size;
  }
  return records;
}

QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

class ConnectionTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    pty_ = std::make_unique<PtyPair>();
    QVERIFY(pty_->ok());
    host_ = std::make_unique<FakeWindow>();
    host_->port = QString::fromStdString(pty_->slavePath());
    session_ = host_->Make();
  }
  void cleanup() {
    session_.reset();
    second_.reset();
    host_.reset();
    pty_.reset();
  }

  void missingDeviceReportsTheCauseAndOpensNothing() {
    host_->port = QStringLiteral("/dev/does-not-exist-k75");
    Connect();
    QCOMPARE(host_->status(), QStringLiteral("Error: No such file or directory"));
    QCOMPARE(host_->sent(), QStringLiteral("0"));
    QCOMPARE(host_->received(), QStringLiteral("0"));
    QVERIFY(!session_->link().PortConnected);
    QVERIFY(!session_->Receiving());
    QCOMPARE(host_->timersRunning, 0);
    QVERIFY(host_->dialog.asked.isEmpty());
  }

  // What status panel 2 shows for each way opening a port can end.
  void portStatusTexts_data() {
    QTest::addColumn<bool>("attempted");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("text");
    QTest::newRow("opened") << true << 0 << "OK"
                            << "Status: OK";
    QTest::newRow("failed") << true << 2 << "No such file or directory"
                            << "Error: No such file or directory";
    QTest::newRow("already open") << false << 0 << ""
                                  << "";
  }
  void portStatusTexts() {
    QFETCH(bool, attempted);
    QFETCH(int, error);
    QFETCH(QString, description);
    QFETCH(QString, text);
    QCOMPARE(PortStatusText({attempted, error, description.toStdString()}), text);
  }

  // The open path as the connection takes it: the device first, the line's
  // speed after the settle time; each failing step leaves no port behind.
  void openPathHalves_data() {
    QTest::addColumn<bool>("device");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<bool>("connected");
    QTest::newRow("both halves work") << true << "500000"
                                      << "Status: OK"
                                      << "Status: OK" << true;
    QTest::newRow("no such device") << false << "500000"
                                    << "Error: No such file or directory"
                                    << "" << false;
    QTest::newRow("speed refused") << true << "12345"
                                   << "Status: OK"
                                   << "Error: Invalid argument" << false;
  }
  void openPathHalves() {
    QFETCH(bool, device);
    QFETCH(QString, speed);
    QFETCH(QString, opened);
    QFETCH(QString, configured);
    QFETCH(bool, connected);
    std::unique_ptr<TSerialPort> port;
    bool portConnected = false;
    const std::string path = device ? pty_->slavePath() : std::string("/dev/does-not-exist-k75");
    QCOMPARE(PortStatusText(OpenSerialDevice(port, portConnected, path)), opened);
    QCOMPARE(port != nullptr, device);
    QCOMPARE(portConnected, device);
    // What the settle timer waits for is done by the caller; nothing sleeps here.
    QCOMPARE(PortStatusText(ConfigureSerialPort(port, portConnected, speed.toStdString())),
             configured);
    QCOMPARE(portConnected, connected);
    QCOMPARE(port != nullptr, connected);
    // Opening again while open is not tried at all.
    if (connected) QVERIFY(!OpenSerialDevice(port, portConnected, path).attempted);
    CloseSerialPort(port, portConnected);
    QVERIFY(!port);
  }

  void framesAreHandledRecordedCountedThenOfferedOnDisconnect() {
    QVERIFY(ConnectAndSettle());
    QCOMPARE(host_->status(), QStringLiteral("Status: OK  -  Connected"));
    QCOMPARE(host_->timersRunning, 1);
    QCOMPARE(host_->connectionsStarted, 1);

    std::vector<uint8_t> stream = {0x00, 0x55};
    for (auto part : {Frame(0, {1, 2, 3}), Frame(265, {4, 5, 6, 7}), Frame(3, {9})}) {
      stream.insert(stream.end(), part.begin(), part.end());
    }
    QVERIFY(pty_->Write(stream));
    // Id 3 is unlisted and was sent with a CRC_EXTRA of 0: valid as well.
    QTRY_COMPARE(host_->handled.size(), size_t{3});
    QCOMPARE(host_->handled, (std::vector<uint32_t>{0, 265, 3}));
    QCOMPARE(session_->link().MsgsReceived, 3);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("rec.csv"));
    host_->dialog.answers << target;
    session_->Disconnect();
    QVERIFY(!session_->link().PortConnected);
    QCOMPARE(host_->timersRunning, 0);
    QCOMPARE(host_->received(), QStringLiteral("R: 3"));
    QTRY_COMPARE(host_->dialog.asked.size(), 1);
    QVERIFY(host_->dialog.asked.first().fileName.startsWith(QStringLiteral("FDmessages_")));
    QTRY_COMPARE(host_->status(), target + QStringLiteral(" saved"));
    const QStringList lines = ReadLines(target);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("Time;00;01;02;03"));
    QVERIFY(lines.at(2).contains(QStringLiteral(";FD;04;00;00;00;07;9A;09;01;00;04;05;06;07;")));
  }

  void aFrameCutShortIsDroppedAndReceptionGoesOn() {
    QVERIFY(ConnectAndSettle());
    const std::vector<uint8_t> good = Frame(265, {1, 2, 3, 4});
    // A frame that stops half way, then silence longer than a byte may be late.
    QVERIFY(pty_->Write({good.begin(), good.begin() + 8}));
    QTest::qWait(250);
    QVERIFY(pty_->Write(good));
    QTRY_COMPARE(host_->handled.size(), size_t{1});
    QVERIFY(session_->link().PortConnected);
    QCOMPARE(host_->status(), QStringLiteral("Status: OK  -  Connected"));
  }

  void hangUpEndsTheConnectionWithTheErrorAndOffersTheRecording() {
    QVERIFY(ConnectAndSettle());
    QVERIFY(pty_->Write(Frame(0, {1})));
    QTRY_COMPARE(host_->handled.size(), size_t{1});
    host_->dialog.answers << std::nullopt;  // cancel
    pty_->CloseMaster();
    QTRY_VERIFY(!session_->link().PortConnected);
    QTRY_VERIFY(!session_->Receiving());
    QCOMPARE(host_->status(), QStringLiteral("Error: I/O error"));
    QCOMPARE(host_->timersRunning, 0);
    QTRY_COMPARE(host_->dialog.asked.size(), 1);
  }

  void aFailedWriteShowsTheReasonAndAsksAgain() {
    QVERIFY(ConnectAndSettle());
    QVERIFY(pty_->Write(Frame(0, {1})));
    QTRY_COMPARE(host_->handled.size(), size_t{1});
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("second.csv"));
    host_->dialog.answers << dir.filePath(QStringLiteral("missing/first.csv")) << good;
    session_->Disconnect();
    QTRY_COMPARE(host_->status(), good + QStringLiteral(" saved"));
    QCOMPARE(host_->dialog.errors.size(), 1);
    QVERIFY(host_->dialog.errors.first().contains(QStringLiteral("No such file or directory")));
    QCOMPARE(ReadLines(good).size(), 2);
  }

  void noPromptWithoutRowsOrWithRecordingOff() {
    QVERIFY(ConnectAndSettle());
    session_->Disconnect();  // header only
    QVERIFY(host_->dialog.asked.isEmpty());
    QCOMPARE(host_->status(), QStringLiteral("Disconnected"));

    QVERIFY(ConnectAndSettle());
    QVERIFY(pty_->Write(Frame(0, {1})));
    QTRY_COMPARE(host_->handled.size(), size_t{1});
    session_->SetRecord(false);
    session_->Disconnect();
    QTest::qWait(50);  // an offer would be asked from the event loop
    QVERIFY(host_->dialog.asked.isEmpty());
  }

  // Frames reach the spool file within a second; the .tlog entry saves that
  // file byte for byte, which a reader of its own reads back as the frames
  // that were sent, stamped in order from the connection's start.
  void framesAreSpooledAndTheTlogEntrySavesTheSpool() {
    const uint64_t before = static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch()) * 1000;
    Connect();
    const std::vector<std::vector<uint8_t>> sent = {Frame(0, {1, 2, 3}), Frame(265, {4, 5}),
                                                    Frame(3, {})};
    for (const auto& frame : sent) QVERIFY(pty_->Write(frame));
    QTRY_COMPARE(host_->handled.size(), sent.size());
    QTest::qWait(600);
    const QStringList spools = SpoolFiles(host_->spoolFolder);
    QCOMPARE(spools.size(), 1);
    QVERIFY(spools.first().startsWith(QStringLiteral("sessiontest_")));
    const QByteArray onDisk = ReadAll(QDir(host_->spoolFolder).filePath(spools.first()));
    const std::vector<TlogRecord> records = ReadTlogIndependently(onDisk);
    QCOMPARE(records.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      QCOMPARE(records[i].frame, sent[i]);
      QVERIFY(records[i].stampUs >= before - 1000);
      if (i > 0) QVERIFY(records[i].stampUs >= records[i - 1].stampUs);
    }

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("rec.tlog"));
    host_->dialog.answers << target;
    session_->Disconnect();
    QTRY_COMPARE(host_->status(), target + QStringLiteral(" saved"));
    QCOMPARE(ReadAll(target), onDisk);
    QTRY_VERIFY(SpoolFiles(host_->spoolFolder).isEmpty());
  }

  void aDeclinedRecordingLeavesNoSpool() {
    Connect();
    QVERIFY(pty_->Write(Frame(0, {1})));
    QTRY_COMPARE(host_->handled.size(), size_t{1});
    QCOMPARE(SpoolFiles(host_->spoolFolder).size(), 1);
    host_->dialog.answers << std::nullopt;
    session_->Disconnect();
    QTRY_COMPARE(host_->dialog.asked.size(), 1);
    QTRY_VERIFY(SpoolFiles(host_->spoolFolder).isEmpty());
  }

  // A folder that cannot be made (a path under a regular file fails for root
  // too): the rows go to memory, the status bar says so, and the CSV is whole.
  void withoutASpoolTheRecordingIsHeldInMemory() {
    session_.reset();
    host_->spoolFolder = QStringLiteral("/dev/null/k75");
    session_ = host_->Make();
    Connect();
    QVERIFY(pty_->Write(Frame(0, {1})));
    QVERIFY(pty_->Write(Frame(0, {2})));
    QTRY_COMPARE(host_->handled.size(), size_t{2});
    QVERIFY(host_->status().startsWith(QStringLiteral("Recording held in memory")));
    QVERIFY(host_->status().contains(QStringLiteral("Not a directory")));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("rec.csv"));
    host_->dialog.answers << target;
    session_->Disconnect();
    QTRY_VERIFY(QFile::exists(target));
    const QStringList lines = ReadLines(target);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(1).contains(QStringLiteral(";FD;01;00;00;00;07;9A;00;00;00;01;")));
    QVERIFY(lines.at(2).contains(QStringLiteral(";FD;01;00;00;00;07;9A;00;00;00;02;")));
  }

  // What a crashed run left: offered once under its start time as CSV with
  // every complete frame; an empty one and the others' spools are not offered.
  void anOrphanSpoolIsOfferedOnceAndRemoved() {
    const QString folder = host_->spoolFolder;
    const uint64_t start = 1765940000000000;  // 2025-12-17 02:53:20 UTC
    {
      TlogSpoolWriter writer;
      QVERIFY(writer.Create(folder.toStdString(), "sessiontest", start).ok);
      const std::vector<uint8_t> a = Frame(0, {1});
      const std::vector<uint8_t> b = Frame(265, {2, 3});
      QVERIFY(writer.Append(start + 250000, a.data(), a.size()));
      QVERIFY(writer.Append(start + 1500000, b.data(), b.size()));
      QVERIFY(writer.Append(start + 1600000, b.data(), 5));  // cut by a power loss
      writer.Close();
    }
    {
      TlogSpoolWriter empty;
      QVERIFY(empty.Create(folder.toStdString(), "sessiontest", start + 1).ok);
      empty.Close();
      TlogSpoolWriter other;
      QVERIFY(other.Create(folder.toStdString(), "othertool", start).ok);
      other.Close();
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("recovered.csv"));
    host_->dialog.answers << target;
    OfferUnsaved();
    OfferUnsaved();  // again before the first offer is done: nothing twice
    QTRY_COMPARE(host_->dialog.asked.size(), 1);
    QTRY_VERIFY(QFile::exists(target));
    QVERIFY(host_->dialog.asked.first().title.startsWith(
        QStringLiteral("Save unsaved recording from ")));
    QCOMPARE(host_->dialog.asked.first().filterIndex, 1);
    const QStringList lines = ReadLines(target);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("Time;00;01;02;03"));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("0.250;FD;01;")));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("1.500;FD;02;")));
    QTRY_COMPARE(SpoolFiles(folder).size(), 1);   // the other tool's
    QVERIFY(host_->dialogState.title.isEmpty());  // the title was the offer's own
    OfferUnsaved();
    QTest::qWait(50);
    QCOMPARE(host_->dialog.asked.size(), 1);
  }

  void sendingStepsTheSequenceOnlyWhileConnected() {
    auto build = [](TMavMessage& msg, uint8_t seq) {
      StartFrame(msg, 1);
      msg.Bytes[4] = seq;
      FinishFrame(msg, 50);
    };
    QVERIFY(!session_->SendBuilt(build));
    QCOMPARE(session_->link().SeqNo, 0);
    QVERIFY(ConnectAndSettle());
    QVERIFY(session_->SendBuilt(build));
    QVERIFY(session_->SendBuilt(build));
    QCOMPARE(session_->link().SeqNo, 2);
    QCOMPARE(session_->link().MsgsSent, 2);
    const std::vector<uint8_t> out = pty_->Read(1000, 26);
    QCOMPARE(out.size(), size_t{26});
    QCOMPARE(out[4], uint8_t{0});
    QCOMPARE(out[13 + 4], uint8_t{1});
  }

  // The port settles on a timer: until it ends nothing is configured, sent or
  // read, and the window keeps running.
  void nothingIsSentOrReadWhileThePortSettles() {
    QElapsedTimer clock;
    clock.start();
    Connect();
    QVERIFY(clock.elapsed() < 100);
    QVERIFY(session_->Settling());
    QVERIFY(session_->link().PortConnected);
    QCOMPARE(host_->status(), QStringLiteral("Status: OK"));
    QCOMPARE(host_->timersRunning, 0);
    QVERIFY(!session_->Receiving());
    QVERIFY(!session_->SendBuilt(HeartbeatBuilder()));
    Connect();  // pressed again meanwhile: the same connection goes on
    QTRY_VERIFY(!session_->Settling());
    QVERIFY(clock.elapsed() >= 190);
    QCOMPARE(host_->status(), QStringLiteral("Status: OK  -  Connected"));
    QCOMPARE(host_->timersRunning, 1);
    QCOMPARE(host_->connectionsStarted, 1);
    QVERIFY(session_->Receiving());
    QVERIFY(pty_->Read(100).empty());
    QVERIFY(pty_->Write(Frame(0, {1})));
    QTRY_COMPARE(host_->handled.size(), size_t{1});
  }

  void aSpeedTheLineRefusesEndsTheAttemptAfterTheSettleTime() {
    host_->speed = QStringLiteral("12345");
    Connect();
    QVERIFY(session_->link().PortConnected);
    QTRY_VERIFY(!session_->Settling());
    QCOMPARE(host_->status(), QStringLiteral("Error: Invalid argument"));
    QVERIFY(!session_->link().PortConnected);
    QVERIFY(!session_->Receiving());
    QCOMPARE(host_->timersRunning, 0);
    session_->Disconnect();
    QTest::qWait(50);  // an offer would be asked from the event loop
    QVERIFY(host_->dialog.asked.isEmpty());
  }

  void leavingWhileThePortSettles_data() {
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("Disconnect") << false;
    QTest::newRow("window closes") << true;
  }
  void leavingWhileThePortSettles() {
    QFETCH(bool, closeWindow);
    Connect();
    QVERIFY(session_->Settling());
    if (closeWindow) {
      session_->CloseForExit();
    } else {
      session_->Disconnect();
      QCOMPARE(host_->status(), QStringLiteral("Disconnected"));
    }
    QVERIFY(!session_->link().PortConnected);
    QVERIFY(!session_->Settling());
    QTest::qWait(300);  // the settle time has passed: nothing starts late
    QCOMPARE(host_->timersRunning, 0);
    QCOMPARE(host_->connectionsStarted, 0);
    QVERIFY(!session_->Receiving());
    QVERIFY(host_->dialog.asked.isEmpty());  // an empty recording is not offered
    // The port is free again.
    QVERIFY(ConnectAndSettle());
  }

  // A far end that stops reading: sends return at once, frames wait, the
  // status says so after a second, and when the far end reads again the
  // waiting frames go out in order and the status comes back.
  void aLineThatTakesNothingNeverBlocksAndRecovers() {
    QVERIFY(ConnectAndSettle());
    const QString connected = host_->status();
    const int frameSize = static_cast<int>(WireBytes(BuiltHeartbeat(0)).size());
    // Until the pseudo-terminal's buffer is full and frames wait, then some
    // more: fewer than the queue holds, so none is dropped.
    QElapsedTimer clock;
    qint64 longest = 0;
    int frames = 0;
    auto send = [&] {
      clock.start();
      const bool taken = session_->SendBuilt(HeartbeatBuilder());
      longest = std::max(longest, clock.elapsed());
      ++frames;
      return taken;
    };
    while (session_->outgoing().Empty() && frames < 100000) QVERIFY(send());
    for (int i = 0; i < 500; ++i) QVERIFY(send());
    QVERIFY2(longest < 20, qPrintable(QString::number(longest)));
    QVERIFY(!session_->outgoing().Empty());
    const int handed = session_->link().MsgsSent;
    QVERIFY(handed < frames);
    QCOMPARE(static_cast<int>(session_->link().SeqNo), handed % 256);
    QCOMPARE(host_->status(), connected);
    QTRY_COMPARE_WITH_TIMEOUT(host_->status(),
                              QStringLiteral("The device is not taking data - check that it is "
                                             "powered and its cable, or disconnect"),
                              8000);

    std::vector<uint8_t> wire;
    QVERIFY(QTest::qWaitFor(
        [&] {
          uint8_t buffer[4096];
          for (ssize_t n; (n = ::read(pty_->master(), buffer, sizeof buffer)) > 0;) {
            wire.insert(wire.end(), buffer, buffer + n);
          }
          return wire.size() >= static_cast<size_t>(frames * frameSize);
        },
        10000));
    QCOMPARE(wire.size(), static_cast<size_t>(frames * frameSize));
    QCOMPARE(session_->link().MsgsSent, frames);
    QVERIFY(session_->outgoing().Empty());
    QCOMPARE(host_->status(), connected);
    for (int i = 0; i < frames; ++i) {
      const size_t at = static_cast<size_t>(i * frameSize);
      QCOMPARE(wire[at], uint8_t{0xFD});
      QCOMPARE(static_cast<int>(wire[at + 4]), i % 256);
      TMavMessage msg;
      std::copy(wire.begin() + at, wire.begin() + at + frameSize, msg.Bytes.begin());
      msg.Len = wire[at + 1];
      QVERIFY(CrcCheck(msg, kMavHeaderLen, 1, true, kMavHeartbeat.crcExtra));
    }
  }

  void aWriteErrorEndsTheConnection() {
    QVERIFY(ConnectAndSettle());
    pty_->CloseMaster();
    session_->SendBuilt(HeartbeatBuilder());
    QTRY_VERIFY(!session_->link().PortConnected);
    QTRY_VERIFY(!session_->Receiving());
    QVERIFY(host_->status().startsWith(QStringLiteral("Error: ")));
  }

  void connectAgainStartsOverAndOffersBothRecordingsInnerFirst() {
    QVERIFY(ConnectAndSettle());
    QVERIFY(pty_->Write(Frame(0, {1})));
    QTRY_COMPARE(host_->handled.size(), size_t{1});
    Connect();
    QCOMPARE(host_->status(), QStringLiteral("  -  Connected"));
    QCOMPARE(session_->link().MsgsReceived, 0);
    QVERIFY(pty_->Write(Frame(0, {2})));
    QVERIFY(pty_->Write(Frame(0, {3})));
    QTRY_COMPARE(host_->handled.size(), size_t{3});

    QTemporaryDir dir;
    const QString inner = dir.filePath(QStringLiteral("inner.csv"));
    const QString outer = dir.filePath(QStringLiteral("outer.csv"));
    host_->dialog.answers << inner << outer;
    session_->Disconnect();
    QTRY_COMPARE(ReadLines(outer).size(), 2);
    QCOMPARE(ReadLines(inner).size(), 3);
  }

  // The states a window renders, in the order they come.
  void statesFollowTheConnection() {
    using S = ConnectionState;
    QCOMPARE(session_->state(), S::kClosed);
    QVERIFY(ConnectAndSettle());
    QCOMPARE(host_->states, (std::vector<S>{S::kOpening, S::kSettling, S::kConnected}));
    session_->PauseSending();
    QCOMPARE(session_->state(), S::kPausedSending);
    QVERIFY(session_->Receiving());
    Connect();  // resumes on the open port
    QCOMPARE(session_->state(), S::kConnected);
    session_->Disconnect();
    QCOMPARE(session_->state(), S::kClosed);

    host_->states.clear();
    QVERIFY(ConnectAndSettle());
    pty_->CloseMaster();
    QTRY_COMPARE(session_->state(), S::kLost);
    QCOMPARE(host_->states, (std::vector<S>{S::kOpening, S::kSettling, S::kConnected, S::kLost}));
  }

  // A stalled line and paused sending are told apart: a pause during a
  // stall outlives it, and a stall during a pause leaves it paused; either
  // way the status says the line is stuck while it is.
  void aStallKeepsAPause_data() {
    QTest::addColumn<bool>("pauseFirst");
    QTest::newRow("paused during the stall") << false;
    QTest::newRow("stalled during the pause") << true;
  }
  void aStallKeepsAPause() {
    using S = ConnectionState;
    QFETCH(bool, pauseFirst);
    session_.reset();
    host_->stallNoticeMs = 100;
    session_ = host_->Make();
    QVERIFY(ConnectAndSettle());
    const QString connected = host_->status();
    if (pauseFirst) session_->PauseSending();
    // Until the pseudo-terminal's buffer is full and frames wait, then some
    // more: the kernel still moves a few bytes on after the first refusal.
    for (int sent = 0; session_->outgoing().Empty() && sent < 100000; ++sent) {
      QVERIFY(session_->SendBuilt(HeartbeatBuilder()));
    }
    for (int i = 0; i < 500; ++i) QVERIFY(session_->SendBuilt(HeartbeatBuilder()));
    QVERIFY(!session_->outgoing().Empty());
    QTRY_VERIFY(host_->status().startsWith(QStringLiteral("The device is not taking data")));
    QCOMPARE(session_->state(), pauseFirst ? S::kPausedSending : S::kStalled);
    if (!pauseFirst) session_->PauseSending();
    QCOMPARE(session_->state(), S::kPausedSending);
    // The far end reads again.
    QVERIFY(QTest::qWaitFor(
        [&] {
          uint8_t buffer[4096];
          while (::read(pty_->master(), buffer, sizeof buffer) > 0) {
          }
          return session_->outgoing().Empty();
        },
        10000));
    QCOMPARE(host_->status(), connected);
    QCOMPARE(session_->state(), S::kPausedSending);
    Connect();  // resumes
    QCOMPARE(session_->state(), S::kConnected);
  }

  // Connect pressed again with other boxes: the running connection keeps the
  // port and speed it opened with, and the request says so.
  void aSecondConnectKeepsTheRunningPortAndSpeed_data() {
    QTest::addColumn<bool>("settled");
    QTest::newRow("while the port settles") << false;
    QTest::newRow("while connected") << true;
  }
  void aSecondConnectKeepsTheRunningPortAndSpeed() {
    QFETCH(bool, settled);
    const QString port = host_->port;
    const QString speed = host_->speed;
    Connect();
    if (settled) QTRY_VERIFY(!session_->Settling());
    host_->port = QStringLiteral("/dev/does-not-exist-k75");
    host_->speed = QStringLiteral("115200");
    Connect();
    QTRY_VERIFY(!session_->Settling());
    QCOMPARE(session_->state(), ConnectionState::kConnected);
    QCOMPARE(session_->request().port, port);
    QCOMPARE(session_->request().speed, speed);
    QCOMPARE(session_->connectedPort(), port);
    QVERIFY(pty_->Write(Frame(0, {1})));
    QTRY_COMPARE(host_->handled.size(), size_t{1});
  }

  // Connect pressed while the last recording is still being written: the
  // write goes on, the new connection records from its first frame, and both
  // files are whole.
  void connectDuringALongWriteStartsANewRecording() {
    std::promise<void> open;
    host_->writeGate = open.get_future().share();
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.csv"));
    const QString second = dir.filePath(QStringLiteral("second.csv"));
    host_->dialog.answers << first << second;
    QVERIFY(ConnectAndSettle());
    for (uint8_t i = 0; i < 5; ++i) QVERIFY(pty_->Write(Frame(0, {i})));
    QTRY_COMPARE(host_->handled.size(), size_t{5});
    session_->Disconnect();
    QTRY_VERIFY(host_->offers.Writing());

    QVERIFY(ConnectAndSettle());
    for (uint8_t i = 0; i < 3; ++i) QVERIFY(pty_->Write(Frame(0, {i})));
    QTRY_COMPARE(host_->handled.size(), size_t{8});
    QVERIFY(session_->recording() != nullptr);
    QCOMPARE(session_->recording()->rows(), uint64_t{3});
    QVERIFY(host_->offers.Writing());  // the first file is still being written
    open.set_value();
    QTRY_COMPARE(ReadLines(first).size(), 6);
    session_->Disconnect();
    QTRY_COMPARE(ReadLines(second).size(), 4);
    QCOMPARE(host_->dialog.asked.size(), 2);
  }

  // The spool's disk fills up: the status gives the system's reason (kept
  // after the spool went), and the CSV has every frame.
  void aFullSpoolDiskKeepsEveryFrameAndSaysWhy() {
    QVERIFY(ConnectAndSettle());
    const QString expected = QStringLiteral(
        "Recording held in memory, not on disk: File too large. Save it before closing the "
        "program.");
    size_t frames = 0;
    {
      const FileSizeLimit full(8192);
      for (int burst = 0; burst < 20; ++burst) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 50; ++i) {
          const std::vector<uint8_t> frame = Frame(0, {static_cast<uint8_t>(i), 1, 2, 3});
          bytes.insert(bytes.end(), frame.begin(), frame.end());
          ++frames;
        }
        QVERIFY(pty_->Write(bytes));
        QTest::qWait(20);
      }
      QTRY_COMPARE(host_->handled.size(), frames);
      QTRY_COMPARE(host_->status(), expected);
    }
    QVERIFY(session_->recording()->inMemory());
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("full.csv"));
    host_->dialog.answers << target;
    session_->Disconnect();
    QTRY_COMPARE(ReadLines(target).size(), static_cast<qsizetype>(frames + 1));
    QTRY_VERIFY(SpoolFiles(host_->spoolFolder).isEmpty());
  }

  // The device goes away and comes back under the same name: with reconnect
  // on, the connection opens it again once its recording was offered, and
  // says how it came; with reconnect off it stays closed.
  void reconnect_data() {
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
  }
  void reconnect() {
    QFETCH(bool, reconnect);
    ScratchDir dir;
    QVERIFY(dir.ok());
    std::filesystem::create_directory(dir.File("by-id"));
    std::filesystem::create_directory(dir.File("sys"));
    const std::string link = dir.File("ttyUSB0");
    std::filesystem::create_symlink(pty_->slavePath(), link);
    DeviceWatcher watcher({dir.path, dir.File("by-id"), dir.File("sys")}, 50);
    session_->SetDeviceWatcher(&watcher);
    const auto unwatch = qScopeGuard([this] { session_->SetDeviceWatcher(nullptr); });
    host_->port = QString::fromStdString(link);
    host_->reconnect = reconnect;
    host_->dialog.answers << std::nullopt;
    bool heldWhileOffered = false;
    host_->dialog.whenAsked = [&] {
      // The device is back while its recording is offered.
      std::filesystem::create_symlink(second_->slavePath(), link);
      QTest::qWait(300);
      heldWhileOffered = !session_->PortConnected();
    };
    second_ = std::make_unique<PtyPair>();
    QVERIFY(ConnectAndSettle());
    QVERIFY(pty_->Write(Frame(0, {1})));
    QTRY_COMPARE(host_->handled.size(), size_t{1});
    pty_->CloseMaster();
    std::filesystem::remove(link);
    QTRY_COMPARE(session_->state(),
                 reconnect ? ConnectionState::kReconnecting : ConnectionState::kLost);
    QTRY_COMPARE(host_->dialog.asked.size(), 1);
    if (!reconnect) {
      QTest::qWait(500);
      QVERIFY(!session_->PortConnected());
      return;
    }
    QVERIFY(heldWhileOffered);
    QTRY_COMPARE_WITH_TIMEOUT(session_->state(), ConnectionState::kConnected, 5000);
    QCOMPARE(host_->status(), QStringLiteral("Status: OK  -  Connected  -  reconnected"));
    QVERIFY(second_->Write(Frame(0, {2})));
    QTRY_COMPARE(host_->handled.size(), size_t{2});
  }

 private:
  bool ConnectAndSettle() {
    Connect();
    return QTest::qWaitFor([this] { return !session_->Settling(); }, 2000) &&
           session_->link().PortConnected;
  }

  std::unique_ptr<PtyPair> pty_;
  std::unique_ptr<FakeWindow> host_;
  void Connect() { session_->Connect(host_->Request()); }
  void OfferUnsaved() {
    for (Offer& offer : UnsavedRecordingOffers(host_->spoolFolder.toStdString(), "sessiontest", 3,
                                               "Time", unsavedOffered_)) {
      host_->offers.Add(std::move(offer));
    }
  }

  std::unique_ptr<CountingConnection<int32_t>> session_;
  std::unique_ptr<PtyPair> second_;  // the device that comes back
  std::shared_ptr<std::set<std::string>> unsavedOffered_ =
      std::make_shared<std::set<std::string>>();
};

QTEST_MAIN(ConnectionTest)
#include "connection_test.moc"
