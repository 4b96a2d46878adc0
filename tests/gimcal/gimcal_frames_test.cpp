// The frames gimcal sends, byte for byte.
#include "gimcal_frames.h"

#include <QtTest>

#include "frame_decoder.h"
#include "frame_encoder.h"
#include "gimcal_test_frames.h"

namespace {
// Renders the frame's wire bytes as space-separated upper-case hex pairs, so a mismatch in
// QCOMPARE prints byte by byte.
QByteArray Hex(const TMavMessage& msg) {
  const std::vector<uint8_t> bytes = WireBytes(msg);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()))
      .toHex(' ')
      .toUpper();
}

// What a receiver makes of the frame: it must pass the checksum with CRC_EXTRA.
TMavMessage Received(const TMavMessage& sent) {
  // Copies the sent frame's wire bytes into a fresh message and runs the receive check on it, so
  // Valid and MsgId come from the bytes alone and not from the fields the builder set.
  TMavMessage msg;
  const std::vector<uint8_t> bytes = WireBytes(sent);
  std::copy(bytes.begin(), bytes.end(), msg.Bytes.begin());
  ValidateReceivedFrame(msg);
  return msg;
}
}  // namespace

class TestGimcalFrames : public QObject {
  Q_OBJECT

 private slots:
  void heartbeat();
  void commandChecksums_data();
  void commandChecksums();
  void commandLayout();
};

// Seals at sequence 0 for the fixed reference bytes, then rebuilds at 77 to show that sealing is
// what makes a frame pass and that byte 4 carries the sequence.
void TestGimcalFrames::heartbeat() {
  TMavMessage msg;
  BuildHeartbeatFrame(msg, 0);
  QVERIFY(SealFrame(msg, 0));
  QCOMPARE(Hex(msg), QByteArray("FD 09 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 03 5B DF"));

  BuildHeartbeatFrame(msg, 77);
  QVERIFY(!Received(msg).Valid);  // unsealed: the send queue seals it
  QVERIFY(SealFrame(msg, 77));
  const TMavMessage received = Received(msg);
  QVERIFY(received.Valid);
  QCOMPARE(received.MsgId, 0u);
  QCOMPARE(int(received.Bytes[4]), 77);
}

// Each row gives a command code, a sequence number and the two checksum bytes expected as hex.
void TestGimcalFrames::commandChecksums_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("seq");
  QTest::addColumn<QByteArray>("checksum");
  QTest::newRow("SW versions, seq 0") << 24 << 0 << QByteArray("4B 3B");
  QTest::newRow("periodic request, seq 1") << 254 << 1 << QByteArray("A2 ED");
  QTest::newRow("yaw encoder erase, seq 5") << 13 << 5 << QByteArray("6E E9");
}

void TestGimcalFrames::commandChecksums() {
  QFETCH(int, code);
  QFETCH(int, seq);
  QFETCH(QByteArray, checksum);
  TMavMessage msg;
  BuildCommandFrame(msg, static_cast<uint8_t>(seq), static_cast<uint8_t>(code));
  QVERIFY(SealFrame(msg, static_cast<uint8_t>(seq)));
  const QByteArray hex = Hex(msg);
  // Eleven header bytes with the sequence at byte 4 and the code at byte 10; 11 header bytes, 49
  // zero bytes and 2 checksum bytes make the 62 checked below.
  const QByteArray header =
      QByteArray("FD 32 00 00 ") + QByteArray::number(seq, 16).rightJustified(2, '0').toUpper() +
      " 01 00 8A 13 00 " + QByteArray::number(code, 16).rightJustified(2, '0').toUpper();
  QVERIFY2(hex.startsWith(header), hex);
  // Each zero byte is " 00" in the hex, 3 characters, so 49 bytes span 147 characters right after
  // the header.
  QCOMPARE(hex.mid(header.size(), 49 * 3), QByteArray(" 00").repeated(49));
  QVERIFY2(hex.endsWith(" " + checksum), hex);
  QCOMPARE(WireBytes(msg).size(), size_t{62});
}

// Two commands differ only in sequence, code and checksum; both validate as 5002.
void TestGimcalFrames::commandLayout() {
  TMavMessage first, second;
  BuildCommandFrame(first, 255, 9);
  BuildCommandFrame(second, 0, 32);
  SealFrame(first, 255);
  SealFrame(second, 0);
  const std::vector<uint8_t> a = WireBytes(first), b = WireBytes(second);
  QCOMPARE(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Skips byte 4 (sequence), byte 10 (code) and bytes 60 and 61 (checksum); every other byte
    // must match.
    if (i == 4 || i == 10 || i >= 60) continue;
    QVERIFY2(a[i] == b[i], qPrintable(QStringLiteral("byte %1 differs").arg(i)));
  }
  const TMavMessage received = Received(second);
  QVERIFY(received.Valid);
  QCOMPARE(received.MsgId, 5002u);
  QCOMPARE(int(received.Bytes[10]), 32);
}

QTEST_APPLESS_MAIN(TestGimcalFrames)
#include "gimcal_frames_test.moc"
