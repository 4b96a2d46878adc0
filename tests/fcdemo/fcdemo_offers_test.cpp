// What happens to a recording when the connection ends while the user keeps
// working: Connect pressed again while the last recording is still being
// written, and a spool whose disk is full.
#include <QAction>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "file_size_limit.h"
#include "form_under_test.h"
#include "frame_bytes.h"
#include "frame_encoder.h"
#include "line_faults.h"
#include "mav_messages.h"
#include "pty_pair.h"

namespace {

// count heartbeat frames in one burst, numbered by their sequence byte.
std::vector<uint8_t> Heartbeats(int count) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) {
    TMavMessage msg;
    StartFrame(msg, kMavHeartbeat, static_cast<uint8_t>(i), kMavCompIdGimbal);
    FinishFrame(msg);
    const std::vector<uint8_t> frame = WireBytes(msg);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  return bytes;
}

}  // namespace

class FcdemoOffersTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(state_.isValid());
    qputenv("XDG_STATE_HOME", state_.path().toLocal8Bit());
    under_ = std::make_unique<FormUnderTest>();
  }
  void cleanup() { under_.reset(); }

  // The user saves the recording and presses Connect at once, while its CSV
  // is still being written: the new connection gets a recording of its own,
  // offered at its Disconnect, and the first file is whole.
  void connectDuringALongWrite_recordsTheNewConnectionToo() {
    PtyPair line;
    QVERIFY(line.ok());
    TForm1& form = under_->Open();
    under_->Child<QCheckBox>("cbRecord")->setChecked(true);
    const QString first = under_->FilePath(QStringLiteral("first.csv"));
    const QString second = under_->FilePath(QStringLiteral("second.csv"));
    under_->saveDialog().answers << first << second;
    under_->ConnectTo(line.slavePath());
    QVERIFY(form.link().PortConnected);
    // Long enough that its CSV takes a while to write; sent in bursts the
    // line's buffer holds, each read before the next.
    constexpr int kEarlier = 30000;
    constexpr int kBurst = 150;
    for (int sent = kBurst; sent <= kEarlier; sent += kBurst) {
      QVERIFY(line.Write(Heartbeats(kBurst)));
      QVERIFY(QTest::qWaitFor([&] { return form.link().MsgsReceived >= sent; }, 10000));
    }
    QCOMPARE(form.link().MsgsReceived, kEarlier);

    bool pressed = false;
    under_->saveDialog().whenAsked = [&] {
      if (pressed) return;
      pressed = true;
      // Right after the dialog closed, while the file is written.
      QTimer::singleShot(0, &form, [this] { under_->Child<QAction>("acConnect")->trigger(); });
    };
    under_->Child<QAction>("acDisconnect")->trigger();
    QTRY_VERIFY(pressed);
    QTRY_VERIFY_WITH_TIMEOUT(form.link().PortConnected && !form.Settling(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(RecordedRows(first), qsizetype{kEarlier}, 20000);

    constexpr int kLater = 40;
    QVERIFY(line.Write(Heartbeats(kLater)));
    QTRY_COMPARE(form.link().MsgsReceived, kLater);
    under_->Child<QAction>("acDisconnect")->trigger();
    QTRY_COMPARE(under_->saveDialog().asked.size(), 2);
    QTRY_COMPARE(RecordedRows(second), qsizetype{kLater});
    QTRY_COMPARE(under_->Status(2), second + QStringLiteral(" saved"));
    QCOMPARE(RecordedRows(first), qsizetype{kEarlier});
  }

  // The spool's disk fills up during the connection: the status says why in
  // plain words, and the CSV still has every frame.
  void aFullSpoolDisk_saysWhyAndKeepsEveryFrame() {
    PtyPair line;
    QVERIFY(line.ok());
    TForm1& form = under_->Open();
    under_->Child<QCheckBox>("cbRecord")->setChecked(true);
    const QString path = under_->FilePath(QStringLiteral("full.csv"));
    under_->saveDialog().answers << path;
    under_->ConnectTo(line.slavePath());
    QVERIFY(form.link().PortConnected);
    constexpr int kFrames = 2100;  // 44 kB of spool
    {
      const FileSizeLimit full(16 * 1024);
      for (int sent = 150; sent <= kFrames; sent += 150) {
        QVERIFY(line.Write(Heartbeats(150)));
        QVERIFY(QTest::qWaitFor([&] { return form.link().MsgsReceived >= sent; }, 10000));
      }
      QTRY_COMPARE_WITH_TIMEOUT(form.link().MsgsReceived, kFrames, 20000);
      QTRY_VERIFY(under_->Status(2).startsWith(QStringLiteral("Recording held in memory")));
    }
    QCOMPARE(under_->Status(2), QStringLiteral("Recording held in memory, not on disk: File too "
                                               "large. Save it before closing the program."));
    under_->Child<QAction>("acDisconnect")->trigger();
    QTRY_COMPARE(RecordedRows(path), qsizetype{kFrames});
    QTRY_COMPARE(under_->Status(2), path + QStringLiteral(" saved"));
  }

 private:
  QTemporaryDir state_;  // the recordings' spools
  std::unique_ptr<FormUnderTest> under_;
};

QTEST_MAIN(FcdemoOffersTest)
#include "fcdemo_offers_test.moc"
