// The frame pump on a real line (a pseudo-terminal): frames cut by a pause
// survive a short one and are dropped after a long one, they come out in the
// order sent, and a burst is read in few large reads.
#include "frame_pump.h"

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <memory>
#include <thread>

#include "frame_bytes.h"
#include "frame_encoder.h"
#include "mav_messages.h"
#include "pty_pair.h"
#include "serial_byte_source.h"
#include "serial_port.h"

namespace {

// A heartbeat-sized frame whose sequence number tells it apart.
std::vector<uint8_t> Frame(uint8_t seq) {
  TMavMessage msg;
  StartFrame(msg, kMavHeartbeat, seq);
  FinishFrame(msg);
  return WireBytes(msg);
}

// The serial source, counting how often the pump turns its wake-ups on.
class WakeCountingSource final : public ByteSource {
 public:
  explicit WakeCountingSource(TSerialPort& port) : inner_(port) {
    connect(&inner_, &ByteSource::readyRead, this, &ByteSource::readyRead);
  }
  int ReadAvailable(uint8_t* buffer, int capacity) override {
    return inner_.ReadAvailable(buffer, capacity);
  }
  bool HasBytes() override { return inner_.HasBytes(); }
  void SetWakeUps(bool on) override {
    if (on) ++turnedOn;
    inner_.SetWakeUps(on);
  }
  int errorCode() const override { return inner_.errorCode(); }
  std::string errorText() const override { return inner_.errorText(); }

  int turnedOn = 0;

 private:
  SerialByteSource inner_;
};

// 100 frames of 21 bytes, one every 2 ms, from another thread while the pump runs.
std::thread WriteBurst(PtyPair& line) {
  return std::thread([&line] {
    for (int i = 0; i < 100; ++i) {
      line.Write(Frame(static_cast<uint8_t>(i)));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
}

}  // namespace

class FramePumpTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void splitFrame_data();
  void splitFrame();
  void framesKeepTheirOrder();
  void burst_isReadInFewReads();
  void stream_isReadWithoutWakeUps();
  void noBatchWait_readsAtOnce();

 private:
  void StartPump();

  std::unique_ptr<PtyPair> line_;
  std::unique_ptr<TSerialPort> port_;
  std::unique_ptr<SerialByteSource> source_;
  std::unique_ptr<FramePump> pump_;
  std::vector<uint8_t> seqs_;  // of the valid frames, as handed over
};

void FramePumpTest::init() {
  line_ = std::make_unique<PtyPair>();
  QVERIFY(line_->ok());
  port_ = std::make_unique<TSerialPort>();
  port_->Connect(line_->slavePath());
  QCOMPARE(port_->LastError(), 0);
  seqs_.clear();
}

void FramePumpTest::cleanup() {
  pump_.reset();
  source_.reset();
  port_.reset();
  line_.reset();
  FramePump::SetBatchWaitMs(FramePump::kBatchWaitMs);
}

void FramePumpTest::StartPump() {
  source_ = std::make_unique<SerialByteSource>(*port_);
  pump_ = std::make_unique<FramePump>(
      *source_, [this](const TMavMessage& msg) { seqs_.push_back(msg.Bytes[4]); },
      [](int code, const std::string& text) {
        QFAIL(qPrintable(
            QStringLiteral("device error %1: %2").arg(code).arg(QString::fromStdString(text))));
      });
}

void FramePumpTest::splitFrame_data() {
  QTest::addColumn<int>("gapMs");
  QTest::addColumn<bool>("arrives");
  QTest::newRow("50 ms gap: still the same frame") << 50 << true;
  QTest::newRow("150 ms gap: cut short") << 150 << false;
}

void FramePumpTest::splitFrame() {
  QFETCH(int, gapMs);
  QFETCH(bool, arrives);
  StartPump();
  const std::vector<uint8_t> frame = Frame(7);
  QVERIFY(line_->Write({frame.begin(), frame.begin() + 6}));
  QTest::qWait(gapMs);
  QVERIFY(line_->Write({frame.begin() + 6, frame.end()}));
  // A whole frame after it shows when the line has been read.
  QVERIFY(line_->Write(Frame(8)));
  QTRY_VERIFY(!seqs_.empty() && seqs_.back() == 8);
  QCOMPARE(seqs_, arrives ? std::vector<uint8_t>({7, 8}) : std::vector<uint8_t>({8}));
  QCOMPARE(pump_->counts().invalid, arrives ? 0u : 1u);
}

void FramePumpTest::framesKeepTheirOrder() {
  StartPump();
  std::vector<uint8_t> expected;
  for (int i = 0; i < 200; ++i) {
    QVERIFY(line_->Write(Frame(static_cast<uint8_t>(i))));
    expected.push_back(static_cast<uint8_t>(i));
    if (i % 50 == 0) QTest::qWait(3);
  }
  QTRY_COMPARE(seqs_.size(), expected.size());
  QCOMPARE(seqs_, expected);
}

void FramePumpTest::burst_isReadInFewReads() {
  StartPump();
  QTest::qWait(20);  // the pump is waiting on the line
  std::thread writer = WriteBurst(*line_);
  QTRY_COMPARE(seqs_.size(), size_t(100));
  writer.join();
  QCOMPARE(pump_->counts().bytes, uint64_t(2100));
  // A read per batch wait takes seven frames or more; a read per wake, two or three.
  const size_t bytesPerRead = static_cast<size_t>(pump_->counts().bytes) / pump_->reads();
  QVERIFY2(bytesPerRead >= 100, qPrintable(QString::number(bytesPerRead)));
}

// While bytes stream in, the pump reads on its own pace: the source's wake-ups
// are turned on once at the start and once the line is quiet again, not for
// each of the dozen or so batches.
void FramePumpTest::stream_isReadWithoutWakeUps() {
  WakeCountingSource source(*port_);
  pump_ = std::make_unique<FramePump>(
      source, [this](const TMavMessage& msg) { seqs_.push_back(msg.Bytes[4]); },
      [](int, const std::string&) { QFAIL("device error"); });
  QTest::qWait(20);
  const int before = source.turnedOn;
  std::thread writer = WriteBurst(*line_);
  QTRY_COMPARE(seqs_.size(), size_t(100));
  writer.join();
  QTest::qWait(3 * FramePump::kBatchWaitMs);
  QVERIFY2(pump_->reads() >= 5, qPrintable(QString::number(pump_->reads())));
  QVERIFY2(source.turnedOn - before <= 2, qPrintable(QString::number(source.turnedOn - before)));
  pump_.reset();
}

void FramePumpTest::noBatchWait_readsAtOnce() {
  FramePump::SetBatchWaitMs(0);
  StartPump();
  QTest::qWait(20);
  QElapsedTimer clock;
  clock.start();
  QVERIFY(line_->Write(Frame(1)));
  QTRY_COMPARE(seqs_.size(), size_t(1));
  QVERIFY(clock.elapsed() < FramePump::kBatchWaitMs);
}

QTEST_MAIN(FramePumpTest)
#include "frame_pump_test.moc"
