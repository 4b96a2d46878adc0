/*
 * Collects diagnostics into a gzip-compressed tar bundle written through an atomic file writer.
 * CommonSupportBundleParts gathers in-memory files: the about text, os-release, the settings file
 * and the diagnostics log. WriteSupportBundle writes a port report first, then the in-memory
 * files, then files read from disk or produced into a scratch folder, reporting progress over the
 * disk bytes. ArchiveWriter joins libarchive to the writer, so a failure or cancel aborts the file
 * rather than leaving it half written. NewestSpool and NewestFile pick files to add, and
 * SupportBundleOffer wraps the write as an Offer.
 */
#include "support_bundle.h"

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "common_texts.h"
#include "diagnostics_log.h"
#include "k75_version.h"
#include "log_categories.h"
#include "port_help.h"
#include "save_dialog.h"
#include "spool_folder.h"

namespace {

namespace fs = std::filesystem;

// Disk files are read 64 KiB at a time, and progress is reported after each read.
constexpr size_t kChunk = 64 * 1024;

// A missing or unreadable file gives empty bytes, which still becomes an entry of size 0.
QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A gid with no group entry is shown as its number, e.g. 1234 becomes "1234".
std::string GroupName(gid_t gid) {
  if (const group* gr = ::getgrgid(gid)) return gr->gr_name;
  return std::to_string(gid);
}

std::string AdviceName(PermissionAdvice advice) {
  switch (advice) {
    case PermissionAdvice::AddToGroup:
      return "user not in the device's group";
    case PermissionAdvice::LogInAgain:
      return "user in the group, this session not yet";
    case PermissionAdvice::GroupCannotOpen:
      return "the device's group may not read and write";
    case PermissionAdvice::Unknown:
      break;
  }
  return "nothing a group changes";
}

// Puts the compiled-in version, build type and compiler beside the running and compiled Qt
// versions; the kernel line is left out when uname fails.
QByteArray AboutText(const QString& tool) {
  QString text;
  text += QStringLiteral("tool: %1\n").arg(tool);
  text += QStringLiteral("version: %1\n").arg(QLatin1String(kK75Version));
  const QLatin1String buildType(K75_BUILD_TYPE);
  text += QStringLiteral("build: %1, compiler %2\n")
              .arg(buildType.isEmpty() ? QLatin1String("no build type") : buildType,
                   QLatin1String(__VERSION__));
  text += QStringLiteral("Qt: %1 (built with %2)\n")
              .arg(QLatin1String(qVersion()), QLatin1String(QT_VERSION_STR));
  utsname system{};
  if (::uname(&system) == 0) {
    text +=
        QStringLiteral("kernel: %1 %2 %3 %4\n")
            .arg(QString::fromLocal8Bit(system.sysname), QString::fromLocal8Bit(system.release),
                 QString::fromLocal8Bit(system.version), QString::fromLocal8Bit(system.machine));
  }
  return text.toUtf8();
}

// libarchive writes through the atomic writer, so a failed bundle leaves no
// half file and an older one of that name stays.
la_ssize_t WriteToFile(archive* a, void* client, const void* buffer, size_t length) {
  // client is the AtomicFileWriter that Open passed to archive_write_open.
  auto* file = static_cast<AtomicFileWriter*>(client);
  if (!file->Write(static_cast<const char*>(buffer), length)) {
    // Stores the writer's reason in the archive so that Failed can report it.
    archive_set_error(a, EIO, "%s", file->error().c_str());
    return -1;
  }
  return static_cast<la_ssize_t>(length);
}

class ArchiveWriter {
 public:
  ArchiveWriter() : archive_(archive_write_new()) {}
  ~ArchiveWriter() { archive_write_free(archive_); }

  // Every entry's path is placed under folder, the bundle's top directory.
  SaveResult Open(const std::string& path, const std::string& folder) {
    folder_ = folder;
    SaveResult opened = file_.Open(path);
    if (!opened.ok) return opened;
    // The gzip filter and pax-restricted format must be set before archive_write_open; no close
    // callback is given, since Commit or Abort ends the file.
    if (archive_write_add_filter_gzip(archive_) != ARCHIVE_OK ||
        archive_write_set_format_pax_restricted(archive_) != ARCHIVE_OK ||
        archive_write_open(archive_, &file_, nullptr, WriteToFile, nullptr) != ARCHIVE_OK) {
      return Failed();
    }
    return {true, {}};
  }

  // The size must be exact: libarchive expects that many bytes of Data before the next header.
  bool Header(const QString& name, int64_t size) {
    const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                         archive_entry_free);
    const std::string path = folder_ + "/" + name.toStdString();
    archive_entry_set_pathname(entry.get(), path.c_str());
    archive_entry_set_size(entry.get(), size);
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    // Every entry gets mode 0600 and the current time as its mtime, not the source file's.
    archive_entry_set_perm(entry.get(), 0600);
    archive_entry_set_mtime(entry.get(), ::time(nullptr), 0);
    return archive_write_header(archive_, entry.get()) == ARCHIVE_OK;
  }

  bool Data(const char* data, size_t size) {
    // A zero size writes nothing and succeeds; a short write counts as failure.
    return size == 0 || archive_write_data(archive_, data, size) == static_cast<la_ssize_t>(size);
  }

  SaveResult Commit() {
    // The archive is closed first so its last compressed blocks reach the writer before Commit
    // makes the file final.
    if (archive_write_close(archive_) != ARCHIVE_OK) return Failed();
    return file_.Commit();
  }

  SaveResult Failed() {
    const char* reason = archive_error_string(archive_);
    // The writer's own error is preferred, then libarchive's reason, then a fixed text.
    std::string error = !file_.error().empty() ? file_.error()
                        : reason != nullptr    ? reason
                                               : "the archive could not be written";
    // Drops the partly written file; an older file of that name stays.
    file_.Abort();
    return {false, error};
  }

  void Abort() { file_.Abort(); }

 private:
  archive* archive_;
  AtomicFileWriter file_;
  std::string folder_;
};

// Adds a file from disk, as long as it was when the bundle began; a file
// that grows meanwhile (a spool being written) is cut there.
bool AddFromDisk(ArchiveWriter& out, const QString& name, const std::string& source, uint64_t& done,
                 uint64_t total, const SaveProgress& progress, bool& cancelled) {
  const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that vanished or cannot be opened is left out instead of failing the whole bundle.
  if (fd < 0) return true;  // gone meanwhile: left out
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return true;
  }
  // The size is fixed at fstat time and the loop reads at most that much, so growth after this
  // point is cut off.
  const int64_t size = st.st_size;
  if (!out.Header(name, size)) {
    ::close(fd);
    return false;
  }
  std::string buffer(kChunk, '\0');
  int64_t left = size;
  bool ok = true;
  while (left > 0 && ok) {
    const ssize_t n =
        ::read(fd, buffer.data(), static_cast<size_t>(std::min<int64_t>(left, kChunk)));
    // Example: announced 100 KiB, but the file now holds 30 KiB; after the 30 KiB read, 70 KiB of
    // zeros go out as a 64 KiB piece and a 6 KiB piece.
    if (n <= 0) {
      // Cut short meanwhile: the entry still needs its size in bytes.
      std::fill(buffer.begin(), buffer.end(), '\0');
      const size_t pad = static_cast<size_t>(std::min<int64_t>(left, kChunk));
      ok = out.Data(buffer.data(), pad);
      left -= static_cast<int64_t>(pad);
      continue;
    }
    ok = out.Data(buffer.data(), static_cast<size_t>(n));
    left -= n;
    // Only bytes actually read count toward progress; padding does not.
    done += static_cast<uint64_t>(n);
    // A progress callback that returns false cancels, and cancelled tells the caller to abort
    // instead of reporting a failure.
    if (progress && !progress(done, total)) {
      cancelled = true;
      ok = false;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

// With tool gimcal, the time part is yyyyMMdd_HHmmss, giving k75-support_gimcal_<stamp>.tar.gz.
QString SupportBundleName(const QString& tool, const QDateTime& localTime) {
  return QStringLiteral("k75-support_%1_%2.tar.gz")
      .arg(tool, localTime.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

SupportBundleParts CommonSupportBundleParts(const QString& tool, const QString& settingsPath,
                                            const std::vector<std::string>& ports) {
  SupportBundleParts parts;
  parts.tool = tool;
  parts.createdAt = QDateTime::currentDateTime();
  parts.ports = ports;
  // An empty sourcePath and no produce mark an entry written from its bytes.
  parts.files.push_back({QStringLiteral("about.txt"), AboutText(tool), {}, {}});
  QByteArray osRelease = ReadWholeFile(QStringLiteral("/etc/os-release"));
  // /etc/os-release is tried first, then /usr/lib/os-release; the entry is empty if neither reads.
  if (osRelease.isEmpty()) osRelease = ReadWholeFile(QStringLiteral("/usr/lib/os-release"));
  parts.files.push_back({QStringLiteral("os-release"), osRelease, {}, {}});
  // Only the settings file's own name is kept, under settings/; encodeName and decodeName keep a
  // non-ASCII name as it is on disk.
  parts.files.push_back(
      {QStringLiteral("settings/") +
           QFile::decodeName(
               fs::path(QFile::encodeName(settingsPath).toStdString()).filename().c_str()),
       ReadWholeFile(settingsPath),
       {},
       {}});
  const QStringList lines = diagnostics_log::Lines();
  QByteArray log;
  for (const QString& line : lines) log += line.toUtf8() + '\n';
  parts.files.push_back({QStringLiteral("diagnostics.log"), log, {}, {}});
  return parts;
}

std::string NewestSpool(const std::string& spoolFolder, const std::string& tool) {
  std::string own;
  uint64_t ownStart = 0;
  std::error_code ec;
  // With an error code, a missing folder ends the loop at once instead of throwing.
  for (const auto& entry : fs::directory_iterator(spoolFolder, ec)) {
    const std::optional<SpoolName> name = ParseSpoolFileName(entry.path().filename().string());
    if (!name || name->tool != tool || name->kind != SpoolKind::Telemetry) continue;
    // Takes this process's own telemetry spool with the latest start stamp; on equal stamps, >=
    // lets the one listed later win.
    if (name->pid == ::getpid() && (own.empty() || name->startStampUs >= ownStart)) {
      own = entry.path().string();
      ownStart = name->startStampUs;
    }
  }
  if (!own.empty()) return own;
  std::string left;
  // Each match overwrites left, and the list is oldest first, so the newest orphan of this tool
  // remains.
  for (const SpoolEntry& orphan : FindOrphanSpools(spoolFolder)) {  // oldest first
    if (orphan.name.tool == tool && orphan.name.kind == SpoolKind::Telemetry) left = orphan.path;
  }
  return left;
}

// Matches the suffix case-sensitively; equal times are decided by the larger path, so the result
// does not depend on directory order.
std::string NewestFile(const std::string& folder, const std::string& suffix) {
  std::string newest;
  fs::file_time_type newestTime;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    const std::string name = entry.path().filename().string();
    if (name.size() < suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const fs::file_time_type time = entry.last_write_time(typeError);
    if (typeError) continue;
    if (newest.empty() || time > newestTime ||
        (time == newestTime && entry.path().string() > newest)) {
      newest = entry.path().string();
      newestTime = time;
    }
  }
  return newest;
}

std::string PortReport(const std::vector<std::string>& ports) {
  std::ostringstream out;
  const UserIdentity user = CurrentUser();
  out << "user: " << (user.name.empty() ? std::to_string(user.uid) : user.name) << " (uid "
      << user.uid << ")\n";
  out << "groups of this session:";
  for (gid_t gid : user.sessionGroups) out << ' ' << GroupName(gid);
  out << "\nsudo installed: " << (ProgramOnPath("sudo") ? "yes" : "no") << "\n";
  for (const std::string& port : ports) {
    out << "\n" << port << "\n";
    // One block per port: whether it exists, the device it leads to, owner, group and mode, the
    // group advice and the processes holding it.
    const PermissionDiagnosis d = DiagnosePermission(port, user);
    if (!d.found) {
      out << "  not found\n";
      continue;
    }
    if (d.resolvedPath != port) out << "  leads to " << d.resolvedPath << "\n";
    char mode[8];
    // Mode as four octal digits, e.g. 0660.
    std::snprintf(mode, sizeof mode, "%04o", d.mode);
    out << "  owner " << d.ownerName << ", group " << d.groupName << ", mode " << mode << "\n";
    out << "  user in the group: " << (d.userInGroup ? "yes" : "no")
        << ", this session has it: " << (d.sessionHasGroup ? "yes" : "no") << " ("
        << AdviceName(d.advice) << ")\n";
    const std::vector<DeviceHolder> holders = FindDeviceHolders(port);
    if (holders.empty()) out << "  held by no other process\n";
    for (const DeviceHolder& holder : holders) {
      out << "  held by " << holder.name << " (process " << holder.pid
          << (holder.thisProcess ? ", this program" : "") << ")\n";
    }
  }
  return out.str();
}

SaveResult WriteSupportBundle(const std::string& path, const SupportBundleParts& parts,
                              const SaveProgress& progress) {
  const QString bundle = SupportBundleName(parts.tool, parts.createdAt);
  // Strips ".tar.gz", seven characters, so the top folder is the bundle's name without the ending.
  const std::string folder = bundle.left(bundle.size() - 7).toStdString();  // less ".tar.gz"

  // Files made by a function go to a scratch folder first.
  std::string scratch;
  // Removes the scratch folder and everything produced in it on every return path, but only if one
  // was made.
  struct ScratchRemover {
    std::string& path;
    ~ScratchRemover() {
      std::error_code ignored;
      if (!path.empty()) fs::remove_all(path, ignored);
    }
  } remover{scratch};
  std::vector<std::pair<QString, std::string>> fromDisk;
  for (const SupportBundleFile& file : parts.files) {
    if (!file.sourcePath.empty()) fromDisk.emplace_back(file.name, file.sourcePath);
    if (!file.produce) continue;
    // The scratch folder is made only when some file needs producing; TMPDIR is used, or /tmp when
    // it is unset or empty.
    if (scratch.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string name =
          std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/k75-support-XXXXXX";
      if (::mkdtemp(name.data()) == nullptr) return SaveFailure(errno);
      scratch = name;
    }
    // Named by the count of entries listed so far, e.g. with two listed the file is <scratch>/2.
    const std::string made = scratch + "/" + std::to_string(fromDisk.size());
    const SaveResult produced = file.produce(made);
    // A produce that fails leaves that file out rather than failing the bundle.
    if (produced.ok) fromDisk.emplace_back(file.name, made);
  }

  // Progress covers only the bytes read from disk.
  uint64_t total = 0;
  for (const auto& [name, source] : fromDisk) {
    std::error_code ec;
    total += fs::file_size(source, ec);
  }
  uint64_t done = 0;

  ArchiveWriter out;
  SaveResult opened = out.Open(path, folder);
  if (!opened.ok) return opened;
  // The port report is built at write time, so it shows the ports' state when the bundle is saved.
  const QByteArray ports = QByteArray::fromStdString(PortReport(parts.ports));
  if (!out.Header(QStringLiteral("ports.txt"), ports.size()) ||
      !out.Data(ports.constData(), static_cast<size_t>(ports.size()))) {
    return out.Failed();
  }
  for (const SupportBundleFile& file : parts.files) {
    // Entries from disk or produced are written in the last loop, after every in-memory entry.
    if (!file.sourcePath.empty() || file.produce) continue;
    if (!out.Header(file.name, file.bytes.size()) ||
        !out.Data(file.bytes.constData(), static_cast<size_t>(file.bytes.size()))) {
      return out.Failed();
    }
  }
  for (const auto& [name, source] : fromDisk) {
    bool cancelled = false;
    if (!AddFromDisk(out, name, source, done, total, progress, cancelled)) {
      // A cancel aborts the file and returns kSaveCancelled rather than an error text.
      if (cancelled) {
        out.Abort();
        return {false, kSaveCancelled};
      }
      return out.Failed();
    }
  }
  return out.Commit();
}

Offer SupportBundleOffer(std::shared_ptr<const SupportBundleParts> parts,
                         std::function<void(const QString& path)> saved) {
  Offer offer;
  offer.title = Tr(common_text::titSaveSupportBundle);
  offer.restoreTitle = true;
  offer.fileName = SupportBundleName(parts->tool, parts->createdAt);
  // The all-files type, since the filter list has no .tar.gz entry.
  offer.filterIndex = SaveFilter::kAllFiles;
  offer.restoreFilter = true;
  offer.restoreFileName = true;
  // The parts are the worker's alone until the write has finished.
  offer.write = [parts](const std::string& path, const SaveProgress& progress) {
    return WriteSupportBundle(path, *parts, progress);
  };
  // Logs the path, then calls the caller's callback if one was given.
  offer.saved = [saved = std::move(saved)](const QString& path) {
    qCInfo(k75Support) << "support bundle written to" << path;
    if (saved) saved(path);
  };
  return offer;
}
