// The dispatch of received frames to the display, and the number forms the
// display writes, without a window: a recording display stands in for it.
#include "gimbal_dispatch.h"

#include <QtTest>
#include <cmath>
#include <limits>

#include "gimbal_number_forms.h"
#include "gimcal_test_frames.h"

namespace {

// Writes down every display call as one line of text.
class RecordingDisplay : public GimbalDisplay {
 public:
  // One entry per display call, in the order the dispatcher made them.
  QStringList calls;
  void ShowMountOrientation(uint32_t ms, float roll, float pitch, float yaw) override {
    calls << QStringLiteral("orientation %1 %2 %3 %4").arg(ms).arg(roll).arg(pitch).arg(yaw);
  }
  void ShowGimbalTemperature(double celsius) override {
    calls << QStringLiteral("temperature %1").arg(celsius);
  }
  void ShowGimbalPower(double volts, uint16_t mA, int16_t p, int16_t r, int16_t y) override {
    calls << QStringLiteral("power %1 %2 %3 %4 %5").arg(volts).arg(mA).arg(p).arg(r).arg(y);
  }
  void AppendGimbalText(const std::string& text) override {
    // fromLatin1 maps every byte to one character, so 127 and any high byte show up in the
    // comparison unchanged.
    calls << QStringLiteral("text ") + QString::fromLatin1(text);
  }
};

// Runs one frame through DispatchMessage and returns the calls it caused; an empty list means
// nothing was shown.
QStringList Dispatched(uint32_t msgId, const std::vector<uint8_t>& payload) {
  RecordingDisplay display;
  DispatchMessage(MakeFrame(msgId, payload), display);
  return display.calls;
}

// Every gimbal-type case goes through message id 5002.
QStringList Gimbal(const std::vector<uint8_t>& payload) {
  return Dispatched(5002, payload);
}

}  // namespace

class TestGimbalDispatch : public QObject {
  Q_OBJECT

 private slots:
  void gimbalTypesByTable_data();
  void gimbalTypesByTable();
  void messageIds_data();
  void messageIds();
  void reports_data();
  void reports();
  void printableText_data();
  void printableText();
  void printableTextStaysInsideTheRecord();
  void fixedTwoDecimals_data();
  void fixedTwoDecimals();
  void unitForms();
  void bootTime_data();
  void bootTime();
};

// Every gimbal message type, range by range: which display call it makes. A
// full-length payload with printable bytes everywhere shows the text offsets.
void TestGimbalDispatch::gimbalTypesByTable_data() {
  // Each row covers a closed range of type bytes, and every type in the range is checked.
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  QTest::addColumn<QString>("expected");  // %1: the type; "" = no call

  // %1 takes the type in decimal and %2 its two-digit uppercase hex, both filled in the test: type
  // 7 gives "0x07   = 7".
  const QString unlisted = QStringLiteral("text Unknown gimbal message type: 0x%2   = %1");
  QTest::newRow("0") << 0 << 0 << unlisted;
  QTest::newRow("1-4") << 1 << 4 << QString();
  // Type 5's payload holds 2500 at offset 29; hundredths give 25.
  QTest::newRow("5 temperature") << 5 << 5 << QStringLiteral("temperature 25");
  // From the type 6 payload: 1234 gives 12.34 V, and encoders 0xFFFD, 4 and 0xFFFB give -3, 4 and
  // -5.
  QTest::newRow("6 power") << 6 << 6 << QStringLiteral("power 12.34 500 -3 4 -5");
  QTest::newRow("7-8") << 7 << 8 << unlisted;
  QTest::newRow("9-13") << 9 << 13 << QString();
  // The letters start at offset 1 with B, so the text from offset 9 starts with J.
  QTest::newRow("14-15 text at 9") << 14 << 15 << QStringLiteral("text JKLMNOPQRSTUVWXYZ");
  QTest::newRow("16-27") << 16 << 27 << unlisted;
  QTest::newRow("28-31") << 28 << 31 << QString();
  QTest::newRow("32-253") << 32 << 253 << unlisted;
  // From offset 1 the whole letter run shows, starting with B.
  QTest::newRow("254 text at 1") << 254 << 254 << QStringLiteral("text BCDEFGHIJKLMNOPQRSTUVWXYZ");
  QTest::newRow("255") << 255 << 255 << unlisted;
}

void TestGimbalDispatch::gimbalTypesByTable() {
  QFETCH(int, first);
  QFETCH(int, last);
  QFETCH(QString, expected);
  for (int type = first; type <= last; ++type) {
    std::vector<uint8_t> payload;
    if (type == 5) {
      payload = Payload(50).U8(0, 5).U16(29, 2500);
    } else if (type == 6) {
      payload =
          Payload(50).U8(0, 6).U16(5, 1234).U16(9, 500).U16(11, 0xFFFD).U16(13, 4).U16(15, 0xFFFB);
    } else {
      // Types other than 5 and 6 share a 27-byte payload whose letters fill offsets 1 to 25, so
      // each text offset shows as a different first letter.
      payload = Payload(27).U8(0, static_cast<uint8_t>(type)).Text(1, "BCDEFGHIJKLMNOPQRSTUVWXYZ");
    }
    QStringList want;
    // A row with an empty expected string wants no call at all.
    if (expected.contains(QLatin1String("%1"))) {
      want << expected.arg(type).arg(
          QStringLiteral("%1").arg(type, 2, 16, QLatin1Char('0')).toUpper());
    } else if (!expected.isEmpty()) {
      want << expected;
    }
    QCOMPARE(Gimbal(payload), want);
    // The guided calibration gets the same text reports as the text log.
    const auto report = GimbalTextOf(MakeFrame(5002, payload));
    // Only types 14, 15 and 254 yield a text report, the same three that produce text lines.
    QCOMPARE(report.has_value(), type == 14 || type == 15 || type == 254);
    if (report) {
      QCOMPARE(int{report->type}, type);
      // The report's text must equal what the text log shows for that frame.
      QCOMPARE(QStringLiteral("text ") + QString::fromLatin1(report->text), want.value(0));
    }
  }
}

void TestGimbalDispatch::messageIds_data() {
  QTest::addColumn<int>("msgId");
  QTest::addColumn<QStringList>("expected");
  // Ids 0 and 76 are passed over without a display call.
  QTest::newRow("heartbeat") << 0 << QStringList();
  QTest::newRow("command long") << 76 << QStringList();
  // The hex has at least two uppercase digits and is not padded further: 4007 gives FA7, 5000
  // gives 1388.
  QTest::newRow("one hex digit") << 1 << QStringList{"text Unknown message ID: 0x01   = 1"};
  QTest::newRow("30") << 30 << QStringList{"text Unknown message ID: 0x1E   = 30"};
  QTest::newRow("4007: three digits")
      << 4007 << QStringList{"text Unknown message ID: 0xFA7   = 4007"};
  QTest::newRow("5000") << 5000 << QStringList{"text Unknown message ID: 0x1388   = 5000"};
  QTest::newRow("largest id") << 0xFFFFFF
                              << QStringList{"text Unknown message ID: 0xFFFFFF   = 16777215"};
}

void TestGimbalDispatch::messageIds() {
  QFETCH(int, msgId);
  QFETCH(QStringList, expected);
  // The same 20-byte payload goes with every id; only the id decides the line.
  QCOMPARE(Dispatched(static_cast<uint32_t>(msgId), Payload(20).U32(0, 1000)), expected);
  // A text report's type byte in another message is no text report.
  QVERIFY(!GimbalTextOf(MakeFrame(static_cast<uint32_t>(msgId), Payload(20).U8(0, 254))));
}

// Field offsets and what a payload cut short reads as.
void TestGimbalDispatch::reports_data() {
  QTest::addColumn<int>("msgId");
  QTest::addColumn<std::vector<uint8_t>>("payload");
  QTest::addColumn<QString>("expected");

  const auto orientation =
      Payload(20).U32(0, 3723004).F32(4, -12.3f).F32(8, 0.5f).F32(12, 90.25f).F32(16, 7.0f);
  // Boot time sits at offset 0 and roll, pitch and yaw at 4, 8 and 12; the float at 16 is not
  // shown.
  QTest::newRow("orientation") << 265 << std::vector<uint8_t>(orientation)
                               << QStringLiteral("orientation 3723004 -12.3 0.5 90.25");
  // Cut(12) keeps bytes 0 to 11, so yaw at 12 reads as 0.
  QTest::newRow("orientation cut after 12 bytes: yaw 0")
      << 265 << std::vector<uint8_t>(Payload(orientation).Cut(12))
      << QStringLiteral("orientation 3723004 -12.3 0.5 0");
  QTest::newRow("orientation, largest boot time")
      << 265 << std::vector<uint8_t>(Payload(20).U32(0, 4294967295u))
      << QStringLiteral("orientation 4294967295 0 0 0");

  const auto power =
      Payload(50).U8(0, 6).U16(5, 5).U16(9, 65535).U16(11, 0x8000).U16(13, 32767).U16(15, 1);
  // 5 hundredths give 0.05 V, and 0x8000 is the smallest encoder value, -32768.
  QTest::newRow("power extremes") << 5002 << std::vector<uint8_t>(power)
                                  << QStringLiteral("power 0.05 65535 -32768 32767 1");
  // Cut(11) keeps bytes 0 to 10, so the milliamps at 9 and 10 survive and the encoders from 11 on
  // read 0.
  QTest::newRow("power cut after offset 10: encoders 0")
      << 5002 << std::vector<uint8_t>(Payload(power).Cut(11))
      << QStringLiteral("power 0.05 65535 0 0 0");
  // A payload holding only the type byte reads every field as 0.
  QTest::newRow("power of the type byte only")
      << 5002 << std::vector<uint8_t>(Payload(1).U8(0, 6)) << QStringLiteral("power 0 0 0 0 0");

  // The 1 at offset 5, where power reads its volts, shows that temperature reads only offset 29:
  // 65535 gives 655.35.
  QTest::newRow("temperature at offset 29")
      << 5002 << std::vector<uint8_t>(Payload(31).U8(0, 5).U16(29, 65535).U16(5, 1))
      << QStringLiteral("temperature 655.35");
  // A 30-byte payload ends at offset 29, so the missing high byte reads 0: 0x0010 is 16, shown as
  // 0.16.
  QTest::newRow("temperature cut before offset 30: high byte 0")
      << 5002 << std::vector<uint8_t>(Payload(30).U8(0, 5).U8(29, 0x10))
      << QStringLiteral("temperature 0.16");
  // A missing type byte reads as 0, an unlisted type.
  QTest::newRow("empty gimbal payload is type 0")
      << 5002 << std::vector<uint8_t>{}
      << QStringLiteral("text Unknown gimbal message type: 0x00   = 0");
}

void TestGimbalDispatch::reports() {
  QFETCH(int, msgId);
  QFETCH(std::vector<uint8_t>, payload);
  QFETCH(QString, expected);
  QCOMPARE(Dispatched(static_cast<uint32_t>(msgId), payload), QStringList{expected});
}

void TestGimbalDispatch::printableText_data() {
  QTest::addColumn<QByteArray>("payload");
  QTest::addColumn<QByteArray>("expected");

  QTest::newRow("type 254 alone: empty line") << QByteArray("\xFE", 1) << QByteArray();
  // Type 14 skips bytes 1 to 8; with only 9 bytes nothing is left, and an empty line is still
  // shown.
  QTest::newRow("type 14 of 9 bytes: empty line") << QByteArray(
                                                         "\x0E"
                                                         "ABCDEFGH",
                                                         9)
                                                  << QByteArray();
  QTest::newRow("type 14 skips bytes 1 to 8") << QByteArray(
                                                     "\x0E"
                                                     "ABCDEFGHver 1.2",
                                                     16)
                                              << QByteArray("ver 1.2");
  QTest::newRow("type 15 like 14") << QByteArray(
                                          "\x0F"
                                          "12345678IMU",
                                          12)
                                   << QByteArray("IMU");
  // Zero bytes are dropped like other unprintable bytes and do not end the text.
  QTest::newRow("zeros do not end the text") << QByteArray(
                                                    "\xFE"
                                                    "GIM\0\0\0BAL",
                                                    10)
                                             << QByteArray("GIMBAL");
  QTest::newRow("line breaks pass") << QByteArray(
                                           "\xFE"
                                           "a\r\nb\n",
                                           6)
                                    << QByteArray("a\r\nb\n");
  // 0x7F is the top byte kept; 0x80 and above, and controls such as tab, are dropped.
  QTest::newRow("127 passes, 128-255 and controls do not")
      << QByteArray(
             "\xFE"
             "x\x7F\x80\xC3\xA9\xFF\x01\x09\x0B\x0C\x1Fy",
             13)
      << QByteArray("x\x7Fy");
  // Space, 32, is the lowest printable byte kept.
  QTest::newRow("space and tilde pass") << QByteArray("\xFE ~", 3) << QByteArray(" ~");
}

void TestGimbalDispatch::printableText() {
  QFETCH(QByteArray, payload);
  QFETCH(QByteArray, expected);
  const std::vector<uint8_t> bytes(payload.begin(), payload.end());
  QCOMPARE(Gimbal(bytes), QStringList{QStringLiteral("text ") + QString::fromLatin1(expected)});
}

void TestGimbalDispatch::printableTextStaysInsideTheRecord() {
  TMavMessage msg;
  msg.Bytes.fill('A');
  // The byte count the extraction uses goes past the record.
  msg.Len = 1000;  // more than any frame, as a hand-made record may claim
  const std::string text = ExtractPrintableText(msg, 1);
  // All bytes are 'A', so the count is exactly the bytes from payload offset 1 to kMavMaxFrame:
  // the extraction stops at the record's end.
  QCOMPARE(text.size(), size_t(kMavMaxFrame - kMavHeaderLen - 1));
}

void TestGimbalDispatch::fixedTwoDecimals_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("expected");
  QTest::newRow("zero") << 0.0 << "0.00";
  QTest::newRow("half") << double(0.5f) << "0.50";
  QTest::newRow("negative") << double(-12.3f) << "-12.30";
  // Rounding goes by the exact binary value, not the decimal text: the float nearest 1.005 lies
  // just below it, so the result is 1.00.
  QTest::newRow("float nearest 1.005 lies below it") << double(1.005f) << "1.00";
  QTest::newRow("float nearest 2.675 lies below it") << double(2.675f) << "2.67";
  QTest::newRow("float nearest 2.005 lies above it") << double(2.005f) << "2.01";
  // 0.125 is exact in binary, so this is a true tie; it rounds away from zero.
  QTest::newRow("exact tie rounds away from zero") << 0.125 << "0.13";
  QTest::newRow("negative exact tie") << -0.125 << "-0.13";
  // A value that rounds to zero, negative zero included, shows with no minus sign.
  QTest::newRow("rounds to zero: no sign") << -0.004 << "0.00";
  QTest::newRow("negative zero") << -0.0 << "0.00";
  QTest::newRow("carry into the units") << 9.999 << "10.00";
  // Every integer digit is written, with no thousands separator and no exponent.
  QTest::newRow("largest float, no grouping")
      << double(std::numeric_limits<float>::max()) << "340282346638528859811704183484516925440.00";
  // NaN and the infinities get fixed spellings instead of digits.
  QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NaN";
  QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "Inf";
  QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-Inf";
}

void TestGimbalDispatch::fixedTwoDecimals() {
  QFETCH(double, value);
  QFETCH(QString, expected);
  QCOMPARE(QString::fromStdString(FixedTwoDecimals(value)), expected);
}

void TestGimbalDispatch::unitForms() {
  // Volts carry two decimals and a V; milliamps are whole numbers with mA.
  QCOMPARE(VoltsText(1234 / 100.0), std::string("12.34V"));
  QCOMPARE(VoltsText(5 / 100.0), std::string("0.05V"));
  QCOMPARE(VoltsText(65535 / 100.0), std::string("655.35V"));
  QCOMPARE(MilliampsText(0), std::string("0mA"));
  QCOMPARE(MilliampsText(65535), std::string("65535mA"));
  // The degree sign is compared as UTF-8.
  QCOMPARE(QString::fromStdString(CelsiusText(2500 / 100.0)), QString::fromUtf8("25.00\u00B0C"));
  QCOMPARE(EncoderText(-32768), std::string("-32768"));
  QCOMPARE(EncoderText(0), std::string("0"));
}

void TestGimbalDispatch::bootTime_data() {
  QTest::addColumn<uint>("ms");
  QTest::addColumn<QString>("expected");
  // Boot time shows as time of day, and whole days are dropped: 90061001 ms is one day plus
  // 3661001 ms, shown as 01:01:01.001.
  QTest::newRow("0") << 0u << "00:00:00.000";
  QTest::newRow("1 h 2 min 3.004 s") << 3723004u << "01:02:03.004";
  QTest::newRow("a day and more: days dropped") << 90061001u << "01:01:01.001";
  QTest::newRow("last ms of a day") << 86399999u << "23:59:59.999";
  QTest::newRow("exactly a day") << 86400000u << "00:00:00.000";
  // 4294967295 less 49 whole days leaves 61367295 ms, which is 17 h 2 min 47.295 s.
  QTest::newRow("largest") << 4294967295u << "17:02:47.295";
}

void TestGimbalDispatch::bootTime() {
  QFETCH(uint, ms);
  QFETCH(QString, expected);
  QCOMPARE(QString::fromStdString(BootTimeText(ms)), expected);
}

// The tests run without an application object, so no window is made.
QTEST_APPLESS_MAIN(TestGimbalDispatch)
#include "gimbal_dispatch_test.moc"
