#include "framedump_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "csv_log.h"
#include "frame_decoder.h"
#include "tlog.h"

namespace {

// The same file: the same inode on the same device, however it is named.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Two names that do not exist yet still name one file when their folders do.
bool SameName(const std::string& a, const std::string& b) {
  std::error_code ignored;
  return std::filesystem::weakly_canonical(a, ignored) ==
         std::filesystem::weakly_canonical(b, ignored);
}

// A symbolic link stays a link: the file it names is the one replaced.
std::string WrittenPath(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::error_code failed;
  const std::filesystem::path target = std::filesystem::canonical(path, failed);
  return failed ? path : target.string();
}

}  // namespace

std::string CheckOutputs(const std::string& source, const FrameOutputOptions& options,
                         bool& usageError) {
  usageError = false;
  struct stat sourceStat {};
  const bool sourceExists = ::stat(source.c_str(), &sourceStat) == 0;
  struct Named {
    const char* option;
    const std::string& path;
  };
  const Named outputs[] = {{"--tlog", options.tlogPath}, {"--csv", options.csvPath}};
  for (const Named& out : outputs) {
    if (out.path.empty()) continue;
    struct stat st {};
    if (::stat(out.path.c_str(), &st) != 0) continue;  // made new: cannot be the source
    if (sourceExists && SameFile(st, sourceStat)) {
      usageError = true;
      return std::string(out.option) + " " + out.path +
             " is the SOURCE itself; writing it would destroy what is read. Name another file";
    }
    if (S_ISDIR(st.st_mode)) return out.path + ": " + std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      return out.path + ": not a regular file; " + out.option + " writes a file";
    }
  }
  if (!options.tlogPath.empty() && !options.csvPath.empty()) {
    struct stat a {
    }, b{};
    const bool bothExist =
        ::stat(options.tlogPath.c_str(), &a) == 0 && ::stat(options.csvPath.c_str(), &b) == 0;
    if (bothExist ? SameFile(a, b) : SameName(options.tlogPath, options.csvPath)) {
      usageError = true;
      return "--tlog and --csv name the same file, " + options.csvPath;
    }
  }
  return {};
}

bool FrameOutput::Open(const FrameOutputOptions& options) {
  options_ = options;
  if (!options.tlogPath.empty()) {
    tlogTarget_ = WrittenPath(options.tlogPath);
    const int fd = CreateTempBeside(tlogTarget_, tlogTemp_);
    if (fd < 0) {
      error_ = options.tlogPath + ": " + std::strerror(errno);
    } else {
      ::close(fd);
      const SaveResult created = tlog_.CreateAt(tlogTemp_);
      if (!created.ok) error_ = options.tlogPath + ": " + created.error;
    }
  }
  if (ok() && !options.csvPath.empty()) {
    csv_.emplace();
    const SaveResult opened = csv_->Open(WrittenPath(options.csvPath));
    if (!opened.ok) {
      error_ = options.csvPath + ": " + opened.error;
    } else {
      CsvLines header;
      CsvHeader(header, options.csvLastIndex);
      csv_->Write(header.front() + "\n");
    }
  }
  return ok();
}

void FrameOutput::Take(const TMavMessage& frame, size_t size, uint64_t elapsedMs,
                       uint64_t stampUs) {
  if (!frame.Valid) {
    ++invalid_;
    return;
  }
  ++valid_;
  if (!ok()) return;
  if (tlog_.open() && !tlog_.Append(stampUs, frame.Bytes.data(), size)) {
    error_ = options_.tlogPath + ": " + tlog_.error();
  }
  // Counting alone makes no row: formatting one costs many times the checksum.
  if (options_.countOnly && !csv_) return;
  row_.clear();
  AppendCsvRow(row_, frame.Bytes.data(), size, elapsedMs);
  row_ += '\n';
  if (!options_.countOnly) std::fwrite(row_.data(), 1, row_.size(), stdout);
  if (csv_ && !csv_->Write(row_)) error_ = options_.csvPath + ": " + csv_->error();
}

void FrameOutput::TakeBytes(const uint8_t* bytes, size_t size, uint64_t elapsedMs,
                            uint64_t stampUs) {
  // Only the frame's own bytes count; what an earlier, longer frame left
  // behind them in the record is never read.
  scratch_.Valid = false;
  size = std::min<size_t>(size, kMavMaxFrame);
  std::memcpy(scratch_.Bytes.data(), bytes, size);
  // MAVLink 2, unsigned or signed: the checksum covers the frame without its
  // signature. MAVLink 1 frames are not the gimbal's and count as invalid.
  if (size >= 12 && bytes[0] == kMavStartByte && size == TlogFrameSize(bytes)) {
    ValidateReceivedFrame(scratch_);
  }
  Take(scratch_, size, elapsedMs, stampUs);
}

bool FrameOutput::Flush() {
  if (tlog_.open() && ok() && !tlog_.Flush()) error_ = options_.tlogPath + ": " + tlog_.error();
  return ok();
}

void FrameOutput::CloseTlog(bool keep) {
  if (tlogTemp_.empty()) return;
  if (keep && ok()) {
    Flush();
    tlog_.Close();
    const int err = ok() ? SyncAndRename(tlogTemp_, tlogTarget_) : 0;
    if (err != 0) error_ = options_.tlogPath + ": " + std::strerror(err);
  } else {
    tlog_.Close();
  }
  if (!keep || !ok()) ::unlink(tlogTemp_.c_str());
  tlogTemp_.clear();
}

bool FrameOutput::Close(bool keep) {
  CloseTlog(keep);
  if (csv_) {
    if (keep && ok()) {
      const SaveResult committed = csv_->Commit();
      if (!committed.ok) error_ = options_.csvPath + ": " + committed.error;
    } else {
      csv_->Abort();
    }
    csv_.reset();
  }
  std::fflush(stdout);
  return ok();
}
