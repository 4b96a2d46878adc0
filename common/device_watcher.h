// Tells when serial devices appear and disappear: inotify on /dev, on
// /dev/serial/by-id and on the folders it is created in, and on the folders
// of paths asked for one by one (a port typed by hand, a link), woken through
// a QSocketNotifier, so nothing polls.
#pragma once

#include <QObject>
#include <QTimer>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "device_list.h"

class QSocketNotifier;

class DeviceWatcher : public QObject {
  Q_OBJECT

 public:
  // settleMs: how long after the first change the list is read again. udev
  // makes the by-id name a moment after the device node, and one plug brings
  // several events; the pause lets both settle into one signal.
  explicit DeviceWatcher(const SerialDeviceFolders& folders = {}, int settleMs = 150,
                         QObject* parent = nullptr);
  ~DeviceWatcher() override;

  // False when inotify could not be set up; devices() then stays as first read.
  bool isWatching() const { return inotifyFd_ >= 0; }
  const std::vector<SerialDeviceInfo>& devices() const { return devices_; }

  // Also wakes for path wherever it lies: its folder is watched for its name,
  // and, while it is a link, the folder of each link target for that name,
  // so /dev/serial/by-id/... names and links such as gimbal-sim --link makes
  // are seen to come back. The watches stay until the watcher goes.
  void watchPath(const std::string& path);

 signals:
  // The devices present now, whenever that list changed.
  void devicesChanged(const std::vector<SerialDeviceInfo>& devices);
  // After every look at the folders that a change woke, even when the list is
  // the same (an adapter unplugged and plugged again within the settle time).
  void rescanned();

 private:
  void AddWatches();
  void AddPathWatches(const std::string& path);
  void ReadEvents();
  void Rescan();

  SerialDeviceFolders folders_;
  std::vector<SerialDeviceInfo> devices_;
  int inotifyFd_ = -1;
  int devWatch_ = -1;
  std::set<int> byIdWatches_;                       // by-id and the folders it will be made in
  std::vector<std::string> paths_;                  // asked for with watchPath
  std::map<int, std::set<std::string>> pathNames_;  // watch -> names that matter in it
  QSocketNotifier* notifier_ = nullptr;
  QTimer settle_;
};

// Waits for one device path to come back after it went away (the adapter was
// unplugged and plugged in again), so the window can connect again.
class DeviceReappearance : public QObject {
  Q_OBJECT

 public:
  explicit DeviceReappearance(DeviceWatcher* watcher, QObject* parent = nullptr);

  // Starts waiting for path, any path: the watcher is told to watch it. If it
  // still exists, it must vanish first (a port fails a moment before udev
  // removes the node) or be replaced by a new node.
  void watchFor(const QString& path);
  void cancel();
  bool isWaiting() const { return !path_.isEmpty(); }
  QString path() const { return path_; }

 signals:
  // Emitted once per watchFor; waiting ends with it.
  void reappeared(const QString& path);

 private:
  void Check();

  DeviceWatcher* watcher_;
  QString path_;
  bool gone_ = false;
  std::optional<std::pair<unsigned long, long long>> node_;  // inode and change time at watchFor
};
