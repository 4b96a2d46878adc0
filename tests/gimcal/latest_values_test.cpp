// The values kept between display ticks: only the latest report counts, a text
// already shown is not offered again, and log lines come out once, in order.
#include "latest_values.h"

#include <QtTest>

namespace {
using Changes = std::vector<LatestGimbalValues::Change>;

QStringList Describe(const Changes& changes) {
  QStringList out;
  for (const auto& change : changes) {
    out << QStringLiteral("%1=%2").arg(int(change.slot)).arg(QString::fromStdString(change.text));
  }
  return out;
}
}  // namespace

class TestLatestValues : public QObject {
  Q_OBJECT

 private slots:
  void latestReportWins() {
    LatestGimbalValues values;
    QVERIFY(!values.HasPending());
    values.ShowMountOrientation(1000, 1, 2, 3);
    values.ShowMountOrientation(2000, 4, 5, 6);
    QVERIFY(values.HasPending());
    QCOMPARE(Describe(values.TakeChanges()),
             QStringList({"0=00:00:02.000", "1=5.00", "2=4.00", "3=6.00"}));
    QVERIFY(!values.HasPending());
  }

  void onlyChangedTextsOffered() {
    LatestGimbalValues values;
    values.ShowGimbalPower(12.34, 100, 1, 2, 3);
    values.ShowGimbalTemperature(25);
    values.TakeChanges();
    // The same power again but one encoder; no temperature this time.
    values.ShowGimbalPower(12.34, 100, 1, 7, 3);
    QCOMPARE(Describe(values.TakeChanges()), QStringList({"5=7"}));
    // A value that differs only beyond what is shown is no change either.
    values.ShowMountOrientation(0, 1.001f, 0, 0);
    values.TakeChanges();
    values.ShowMountOrientation(0, 1.002f, 0, 0);
    QCOMPARE(Describe(values.TakeChanges()), QStringList());
    QCOMPARE(Describe(values.TakeChanges()), QStringList());
  }

  void blankedSlotsShowAgain() {
    LatestGimbalValues values;
    values.ShowGimbalTemperature(25);
    values.ShowMountOrientation(1000, 0, 0, 0);
    values.TakeChanges();
    values.MarkBlank(ValueSlot::kAngleX, ValueSlot::kTemperature);
    values.ShowGimbalTemperature(25);
    values.ShowMountOrientation(1000, 0, 0, 0);
    // The boot time was not blanked, so its unchanged text stays as it is.
    QCOMPARE(Describe(values.TakeChanges()),
             QStringList({"1=0.00", "2=0.00", "3=0.00", "9=25.00\u00b0C"}));
  }

  void linesComeOutOnceInOrder() {
    LatestGimbalValues values;
    values.AppendGimbalText("a");
    values.AppendGimbalText("");
    values.AppendGimbalText("c");
    QVERIFY(values.HasPending());
    QCOMPARE(values.TakeLines(), std::vector<std::string>({"a", "", "c"}));
    QVERIFY(values.TakeLines().empty());
    values.AppendGimbalText("dropped");
    values.DropLines();
    QVERIFY(!values.HasPending());
  }
};

QTEST_APPLESS_MAIN(TestLatestValues)
#include "latest_values_test.moc"
