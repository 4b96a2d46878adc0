// A recording played through the frame pump by the replay source, against a
// clock the test moves: frames come when the recording's time says and not
// before, in order, all of them at max; seeks play what leads to the target;
// bad files are refused with the reason; a cut-off end plays every whole frame.
#include "replay_source.h"

#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <memory>

#include "frame_bytes.h"
#include "frame_encoder.h"
#include "frame_pump.h"
#include "mav_messages.h"
#include "replay_texts.h"
#include "scratch_dir.h"

namespace {

constexpr uint64_t kSecond = 1'000'000;
constexpr uint64_t kEpochUs = 1'700'000'000'000'000;

std::vector<uint8_t> Frame(uint8_t seq) {
  TMavMessage msg;
  StartFrame(msg, kMavHeartbeat, seq);
  FinishFrame(msg);
  return WireBytes(msg);
}

// count frames, stepUs apart, seq i % 256, as a telemetry log.
std::string Tlog(int count, uint64_t stepUs) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const uint64_t stamp = kEpochUs + static_cast<uint64_t>(i) * stepUs;
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(stamp >> shift);
    const std::vector<uint8_t> frame = Frame(static_cast<uint8_t>(i));
    out.append(frame.begin(), frame.end());
  }
  return out;
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The seq numbers of frames first..last.
std::vector<uint8_t> Seqs(int first, int last) {
  std::vector<uint8_t> seqs;
  for (int i = first; i <= last; ++i) seqs.push_back(static_cast<uint8_t>(i));
  return seqs;
}

// Frames of a recording stepUs apart that are due at recording time t.
int DueBy(uint64_t t, uint64_t stepUs, int count) {
  return std::min<int>(count, static_cast<int>(t / stepUs) + 1);
}

}  // namespace

class ReplaySourceTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void pacedByTheRecordingsTime_data();
  void pacedByTheRecordingsTime();
  void playsToTheEndInOrder();
  void seek_data();
  void seek();
  void playAtTheEndStartsOver();
  void badFile_data();
  void badFile();
  void brokenEnd_data();
  void brokenEnd();

 private:
  bool Open(const std::string& bytes);
  // Events run until the pump has nothing more to read now.
  void Settle();

  std::unique_ptr<ScratchDir> scratch_;
  uint64_t now_ = 5 * kSecond;
  std::unique_ptr<ReplaySource> source_;
  std::unique_ptr<FramePump> pump_;
  std::vector<uint8_t> seqs_;
};

void ReplaySourceTest::init() {
  scratch_ = std::make_unique<ScratchDir>("k75-replay-source");
  QVERIFY(scratch_->ok());
  now_ = 5 * kSecond;
  seqs_.clear();
  source_ = std::make_unique<ReplaySource>([this] { return now_; });
}

void ReplaySourceTest::cleanup() {
  pump_.reset();
  source_.reset();
  scratch_.reset();
}

bool ReplaySourceTest::Open(const std::string& bytes) {
  const std::string path = scratch_->File("rec.tlog");
  Write(path, bytes);
  if (!source_->Open(path)) return false;
  pump_ = std::make_unique<FramePump>(
      *source_, [this](const TMavMessage& msg) { seqs_.push_back(msg.Bytes[4]); },
      [](int, const std::string&) { QFAIL("a replay reports no device error"); });
  return true;
}

void ReplaySourceTest::Settle() {
  // What is due is handed out within a few wakes; the clock stands still.
  QTest::qWait(150);
}

void ReplaySourceTest::pacedByTheRecordingsTime_data() {
  QTest::addColumn<ReplaySpeed>("speed");
  QTest::addColumn<uint64_t>("clockUs");  // how far the clock moves
  QTest::newRow("1x") << ReplaySpeed::k1 << uint64_t{1'000'000};
  QTest::newRow("2x") << ReplaySpeed::k2 << uint64_t{600'000};
  QTest::newRow("10x") << ReplaySpeed::k10 << uint64_t{150'000};
  QTest::newRow("max") << ReplaySpeed::kMax << uint64_t{0};
}

// A 3-second recording: at a speed, what the moved clock makes due comes and
// nothing after it; at max all of it comes with the clock standing still.
void ReplaySourceTest::pacedByTheRecordingsTime() {
  QFETCH(ReplaySpeed, speed);
  QFETCH(uint64_t, clockUs);
  constexpr int kCount = 100;
  constexpr uint64_t kStep = 30'000;
  QVERIFY(Open(Tlog(kCount, kStep)));
  source_->SetSpeed(speed);
  source_->Play();
  Settle();
  if (speed == ReplaySpeed::kMax) {
    QTRY_COMPARE(seqs_.size(), size_t{kCount});
    QCOMPARE(seqs_, Seqs(0, kCount - 1));
    QVERIFY(source_->ended());
    return;
  }
  QCOMPARE(seqs_, Seqs(0, 0));  // the first frame is due at once
  now_ += clockUs;
  const int due = DueBy(clockUs * static_cast<uint64_t>(speed), kStep, kCount);
  QTRY_COMPARE(seqs_.size(), size_t(due));
  Settle();
  QCOMPARE(seqs_, Seqs(0, due - 1));
  QVERIFY(!source_->ended());
}

void ReplaySourceTest::playsToTheEndInOrder() {
  constexpr int kCount = 100;
  QVERIFY(Open(Tlog(kCount, 30'000)));
  QSignalSpy changed(source_.get(), &ReplaySource::changed);
  source_->Play();
  for (int step = 0; step < 8; ++step) {
    now_ += 400'000;
    Settle();
  }
  QTRY_COMPARE(seqs_.size(), size_t{kCount});
  QCOMPARE(seqs_, Seqs(0, kCount - 1));
  QVERIFY(source_->ended());
  QVERIFY(source_->durationKnown());
  QCOMPARE(source_->durationUs(), uint64_t{(kCount - 1) * 30'000});
  QCOMPARE(source_->positionUs(), source_->durationUs());
  QVERIFY(changed.count() > 0);
}

void ReplaySourceTest::seek_data() {
  QTest::addColumn<uint64_t>("startUs");   // where a first seek put the replay
  QTest::addColumn<uint64_t>("targetUs");  // the seek looked at
  QTest::newRow("near ahead") << uint64_t{0} << 10 * kSecond;
  QTest::newRow("far ahead") << uint64_t{0} << 250 * kSecond;
  QTest::newRow("back within the lead-in") << 200 * kSecond << 100 * kSecond;
  QTest::newRow("back far") << 290 * kSecond << 200 * kSecond;
  QTest::newRow("ahead from a later place") << 200 * kSecond << 290 * kSecond;
  QTest::newRow("to the start") << 100 * kSecond << uint64_t{0};
}

// Paused, one frame a second for 300 s: a seek plays the frames up to the
// first at or after its target at once and stays paused there. Backwards, or
// further ahead than the lead-in, the display starts over that far before
// the target; near ahead it goes on from where it stands.
void ReplaySourceTest::seek() {
  QFETCH(uint64_t, startUs);
  QFETCH(uint64_t, targetUs);
  constexpr int kCount = 300;
  QVERIFY(Open(Tlog(kCount, kSecond)));
  QTRY_VERIFY(source_->durationKnown());
  if (startUs > 0) {
    source_->Seek(startUs);
    QTRY_COMPARE(seqs_.empty() ? 0 : int(seqs_.back()), int((startUs / kSecond) % 256));
    Settle();
  }
  const int standing = seqs_.empty() ? -1 : static_cast<int>(startUs / kSecond);
  seqs_.clear();
  QSignalSpy restarted(source_.get(), &ReplaySource::restarted);
  source_->Seek(targetUs);
  const int target = static_cast<int>(targetUs / kSecond);
  const bool over = targetUs < startUs || targetUs - startUs > ReplaySource::kLeadInUs;
  const uint64_t leadFrom =
      targetUs > ReplaySource::kLeadInUs ? targetUs - ReplaySource::kLeadInUs : 0;
  const int first = over ? static_cast<int>(leadFrom / kSecond) : standing + 1;
  QTRY_COMPARE(seqs_.size(), size_t(target - first + 1));
  Settle();
  QCOMPARE(restarted.count(), over ? 1 : 0);
  QCOMPARE(seqs_, Seqs(first, target));
  QVERIFY(!source_->playing());
  QCOMPARE(source_->positionUs(), targetUs);
  // Playing goes on from there at the recording's pace.
  source_->Play();
  now_ += 2 * kSecond;
  QTRY_COMPARE(seqs_.back(), uint8_t((target + 2) % 256));
}

void ReplaySourceTest::playAtTheEndStartsOver() {
  QVERIFY(Open(Tlog(20, 10'000)));
  source_->SetSpeed(ReplaySpeed::kMax);
  source_->Play();
  QTRY_VERIFY(source_->ended());
  QVERIFY(!source_->playing());
  QSignalSpy restarted(source_.get(), &ReplaySource::restarted);
  seqs_.clear();
  source_->Play();
  QTRY_COMPARE(seqs_.size(), size_t{20});
  QCOMPARE(restarted.count(), 1);
  QCOMPARE(seqs_, Seqs(0, 19));
}

void ReplaySourceTest::badFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("error");
  QTest::newRow("missing") << "missing" << int(RecordingError::kCannotOpen);
  QTest::newRow("folder") << "folder" << int(RecordingError::kNotAFile);
  QTest::newRow("empty") << "empty" << int(RecordingError::kEmpty);
  QTest::newRow("text") << "text" << int(RecordingError::kNotARecording);
}

// Refused with the reason, named with the file, in the window's words.
void ReplaySourceTest::badFile() {
  QFETCH(QString, kind);
  QFETCH(int, error);
  std::string path = scratch_->File("rec");
  if (kind == "folder") path = scratch_->path;
  if (kind == "empty") Write(path, "");
  if (kind == "text") Write(path, "shopping list\nmilk;eggs\n");
  QVERIFY(!source_->Open(path));
  QCOMPARE(int(source_->reader().error()), error);
  const QString text = ReplayErrorText(source_->reader(), QStringLiteral("rec-name"));
  QVERIFY2(text.contains(QStringLiteral("rec-name")), qPrintable(text));
}

void ReplaySourceTest::brokenEnd_data() {
  QTest::addColumn<int>("cutAfter");  // whole frames before the break
  QTest::addColumn<bool>("garbage");  // bytes that start no record, else a cut record
  QTest::newRow("cut-off last record") << 20 << false;
  QTest::newRow("damaged in the middle") << 12 << true;
}

// Every whole frame before a break is played; a cut-off end is a clean end,
// damage an error the window can name.
void ReplaySourceTest::brokenEnd() {
  QFETCH(int, cutAfter);
  QFETCH(bool, garbage);
  const std::string whole = Tlog(cutAfter + 1, 10'000);
  const size_t record = whole.size() / static_cast<size_t>(cutAfter + 1);
  std::string bytes = whole.substr(0, record * static_cast<size_t>(cutAfter));
  if (garbage) {
    bytes += std::string(record, '\x55') + whole.substr(0, record * 3);
  } else {
    bytes += whole.substr(bytes.size(), record / 2);
  }
  QVERIFY(Open(bytes));
  source_->SetSpeed(ReplaySpeed::kMax);
  source_->Play();
  QTRY_VERIFY(source_->ended());
  QCOMPARE(seqs_, Seqs(0, cutAfter - 1));
  QCOMPARE(source_->reader().error() != RecordingError::kNone, garbage);
  QCOMPARE(ReplayErrorText(source_->reader(), QStringLiteral("x")).isEmpty(), !garbage);
}

QTEST_MAIN(ReplaySourceTest)
#include "replay_source_test.moc"
