#include "device_watcher.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <filesystem>

namespace {

constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// Which node a path leads to now: a replugged adapter gets a new node even
// when its name is the same.
std::optional<std::pair<unsigned long, long long>> NodeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
  return std::make_pair(
      static_cast<unsigned long>(st.st_ino),
      static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec);
}

}  // namespace

DeviceWatcher::DeviceWatcher(const SerialDeviceFolders& folders, int settleMs, QObject* parent)
    : QObject(parent), folders_(folders) {
  settle_.setSingleShot(true);
  settle_.setInterval(settleMs);
  connect(&settle_, &QTimer::timeout, this, &DeviceWatcher::Rescan);
  inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotifyFd_ >= 0) {
    notifier_ = new QSocketNotifier(inotifyFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &DeviceWatcher::ReadEvents);
    AddWatches();
  }
  // Watches first, list second: a device that appears in between is caught.
  devices_ = ListSerialDevices(folders_);
}

DeviceWatcher::~DeviceWatcher() {
  if (inotifyFd_ >= 0) ::close(inotifyFd_);
}

void DeviceWatcher::AddWatches() {
  devWatch_ = ::inotify_add_watch(inotifyFd_, folders_.dev.c_str(), kFolderEvents);
  // /dev/serial/by-id exists only while an adapter is plugged in: watch it and
  // the folders it will be made in, as far up as exist. Adding a watch twice
  // only returns the one already there.
  namespace fs = std::filesystem;
  for (fs::path at = folders_.byId; !at.empty() && at != fs::path(folders_.dev);
       at = at.parent_path()) {
    const int wd = ::inotify_add_watch(inotifyFd_, at.c_str(), kFolderEvents);
    if (wd >= 0) byIdWatches_.insert(wd);
    if (at == at.root_path()) break;
  }
}

void DeviceWatcher::watchPath(const std::string& path) {
  if (path.empty() || inotifyFd_ < 0) return;
  if (std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
  AddPathWatches(path);
}

void DeviceWatcher::AddPathWatches(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path at = fs::absolute(path);
  // The path, then each link on the way to the device; a chain is short, the
  // bound only stops a loop of links.
  for (int hop = 0; hop < 16 && !at.empty(); ++hop) {
    const int wd = ::inotify_add_watch(inotifyFd_, at.parent_path().c_str(), kFolderEvents);
    if (wd >= 0) pathNames_[wd].insert(at.filename().string());
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) break;
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) break;
    at = (target.is_absolute() ? target : at.parent_path() / target).lexically_normal();
  }
}

void DeviceWatcher::ReadEvents() {
  alignas(inotify_event) char buffer[8192];
  bool relevant = false;
  for (;;) {
    const ssize_t n = ::read(inotifyFd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const auto named = pathNames_.find(event->wd);
      if (named != pathNames_.end() && event->len > 0 && named->second.count(event->name) > 0) {
        relevant = true;
        continue;
      }
      // A folder watched only for a path's name (/tmp, /dev/pts) sees much
      // else that does not matter.
      if (named != pathNames_.end() && event->wd != devWatch_ &&
          byIdWatches_.count(event->wd) == 0 && event->len > 0) {
        continue;
      }
      if (event->wd != devWatch_ || event->len == 0) {
        relevant = true;  // the by-id folders, or a watched folder itself
        continue;
      }
      // /dev sees every terminal and disk: only our families and the folder
      // that leads to by-id count.
      const std::string name = event->name;
      const std::string firstBelowDev =
          std::filesystem::path(folders_.byId).lexically_relative(folders_.dev).begin()->string();
      if (IsListedSerialName(name) || name == firstBelowDev) relevant = true;
    }
  }
  if (relevant && !settle_.isActive()) settle_.start();
}

void DeviceWatcher::Rescan() {
  AddWatches();
  // A link that came back may lead somewhere new (the next /dev/pts/N).
  for (const std::string& path : paths_) AddPathWatches(path);
  std::vector<SerialDeviceInfo> now = ListSerialDevices(folders_);
  if (now != devices_) {
    devices_ = std::move(now);
    emit devicesChanged(devices_);
  }
  emit rescanned();
}

DeviceReappearance::DeviceReappearance(DeviceWatcher* watcher, QObject* parent)
    : QObject(parent), watcher_(watcher) {
  connect(watcher, &DeviceWatcher::rescanned, this, &DeviceReappearance::Check);
}

void DeviceReappearance::watchFor(const QString& path) {
  watcher_->watchPath(QFile::encodeName(path).toStdString());
  path_ = path;
  node_ = NodeOf(path_);
  gone_ = !node_.has_value();
}

void DeviceReappearance::cancel() {
  path_.clear();
  gone_ = false;
  node_.reset();
}

void DeviceReappearance::Check() {
  if (path_.isEmpty()) return;
  const auto node = NodeOf(path_);
  if (!node) {
    gone_ = true;
    return;
  }
  if (!gone_ && node == node_) return;
  const QString path = path_;
  cancel();
  emit reappeared(path);
}
