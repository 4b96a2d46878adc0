// Devices appearing and disappearing in scratch folders reach the window as one
// signal each, without polling; an unplugged port is seen coming back.
#include "device_watcher.h"

#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "fake_serial_tree.h"

Q_DECLARE_METATYPE(std::vector<SerialDeviceInfo>)

namespace {

constexpr int kSettleMs = 20;
constexpr int kWaitMs = 3000;  // bound for a signal that must come
constexpr int kQuietMs = 300;  // how long a signal that must not come is awaited

std::vector<SerialDeviceInfo> LastList(const QSignalSpy& spy) {
  return spy.last().at(0).value<std::vector<SerialDeviceInfo>>();
}

}  // namespace

class DeviceWatcherTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qRegisterMetaType<std::vector<SerialDeviceInfo>>(); }

  void plugAndUnplugGiveOneSignalEach() {
    FakeSerialTree tree;
    QVERIFY(tree.ok());
    DeviceWatcher watcher(tree.folders, kSettleMs);
    QVERIFY(watcher.isWatching());
    QVERIFY(watcher.devices().empty());
    QSignalSpy spy(&watcher, &DeviceWatcher::devicesChanged);

    tree.AddNode("ttyUSB0");
    QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(LastList(spy).size(), size_t{1});
    QCOMPARE(LastList(spy)[0].path, tree.folders.dev + "/ttyUSB0");
    QCOMPARE(watcher.devices(), LastList(spy));

    tree.RemoveNode("ttyUSB0");
    QVERIFY(spy.wait(kWaitMs));
    QVERIFY(LastList(spy).empty());
    QCOMPARE(spy.count(), 2);
  }

  void otherFilesInDevAreIgnored() {
    FakeSerialTree tree;
    QVERIFY(tree.ok());
    tree.AddNode("ttyACM0");
    DeviceWatcher watcher(tree.folders, kSettleMs);
    QCOMPARE(watcher.devices().size(), size_t{1});
    QSignalSpy spy(&watcher, &DeviceWatcher::devicesChanged);
    tree.AddNode("tty5");
    tree.AddNode("sda1");
    std::filesystem::create_directories(tree.folders.dev + "/pts");
    QTest::qWait(kQuietMs);
    QCOMPARE(spy.count(), 0);
  }

  // The first adapter brings /dev/serial and /dev/serial/by-id with it; the
  // last one takes them away again.
  void stableNamesFolderMadeByTheFirstAdapterIsFollowed() {
    FakeSerialTree tree;
    QVERIFY(tree.ok());
    QVERIFY(!std::filesystem::exists(tree.folders.byId));
    DeviceWatcher watcher(tree.folders, kSettleMs);
    QSignalSpy spy(&watcher, &DeviceWatcher::devicesChanged);

    tree.AddNode("ttyUSB0");
    const std::string id = tree.AddById("usb-FTDI_FT232R_USB_UART_A1-if00-port0", "ttyUSB0");
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty() && LastList(spy).size() == 1 &&
                                 LastList(spy)[0].byId == std::vector<std::string>{id},
                             kWaitMs);

    // Unplug: the node, the link and the folders go.
    std::filesystem::remove_all(tree.folders.dev + "/serial");
    tree.RemoveNode("ttyUSB0");
    QTRY_VERIFY_WITH_TIMEOUT(LastList(spy).empty(), kWaitMs);

    // A second adapter later: a stable name added after the node still shows.
    tree.AddNode("ttyUSB1");
    QTRY_VERIFY_WITH_TIMEOUT(LastList(spy).size() == 1, kWaitMs);
    QTest::qWait(kSettleMs * 3);
    const std::string id1 = tree.AddById("usb-1a86_USB_Serial-if00-port0", "ttyUSB1");
    QTRY_VERIFY_WITH_TIMEOUT(
        LastList(spy).size() == 1 && LastList(spy)[0].byId == std::vector<std::string>{id1},
        kWaitMs);
  }

  void reappearanceWaitsForTheDeviceToGoAndComeBack() {
    FakeSerialTree tree;
    QVERIFY(tree.ok());
    tree.AddNode("ttyUSB0");
    tree.AddNode("ttyUSB1");
    DeviceWatcher watcher(tree.folders, kSettleMs);
    DeviceReappearance reappearance(&watcher);
    QSignalSpy spy(&reappearance, &DeviceReappearance::reappeared);
    const QString path = QString::fromStdString(tree.folders.dev + "/ttyUSB0");

    // The port failed, but the node is still there: a change elsewhere is no return.
    reappearance.watchFor(path);
    QVERIFY(reappearance.isWaiting());
    tree.RemoveNode("ttyUSB1");
    QTest::qWait(kQuietMs);
    QCOMPARE(spy.count(), 0);

    tree.RemoveNode("ttyUSB0");
    QTest::qWait(kQuietMs);
    QCOMPARE(spy.count(), 0);

    tree.AddNode("ttyUSB0");
    QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), path);
    QVERIFY(!reappearance.isWaiting());

    // Waiting ended: another unplug and plug says nothing.
    tree.RemoveNode("ttyUSB0");
    QTest::qWait(kQuietMs);
    tree.AddNode("ttyUSB0");
    QTest::qWait(kQuietMs);
    QCOMPARE(spy.count(), 1);
  }

  // Unplugged and plugged again before the watcher looked: the list is the
  // same, but the node is new.
  void reappearanceWithinTheSettleTimeIsSeen() {
    FakeSerialTree tree;
    QVERIFY(tree.ok());
    tree.AddNode("ttyUSB0");
    DeviceWatcher watcher(tree.folders, 300);
    DeviceReappearance reappearance(&watcher);
    QSignalSpy changed(&watcher, &DeviceWatcher::devicesChanged);
    QSignalSpy spy(&reappearance, &DeviceReappearance::reappeared);
    reappearance.watchFor(QString::fromStdString(tree.folders.dev + "/ttyUSB0"));
    tree.RemoveNode("ttyUSB0");
    QTest::qWait(30);  // a later change time even where the inode number is reused
    tree.AddNode("ttyUSB0");
    QVERIFY(spy.wait(kWaitMs));
    QCOMPARE(changed.count(), 0);
  }

  void cancelledWaitSaysNothing() {
    FakeSerialTree tree;
    QVERIFY(tree.ok());
    DeviceWatcher watcher(tree.folders, kSettleMs);
    DeviceReappearance reappearance(&watcher);
    QSignalSpy spy(&reappearance, &DeviceReappearance::reappeared);
    reappearance.watchFor(QString::fromStdString(tree.folders.dev + "/ttyACM0"));
    reappearance.cancel();
    tree.AddNode("ttyACM0");
    QTest::qWait(kQuietMs);
    QCOMPARE(spy.count(), 0);
  }
};

QTEST_GUILESS_MAIN(DeviceWatcherTest)
#include "device_watcher_test.moc"
