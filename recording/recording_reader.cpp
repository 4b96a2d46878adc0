#include "recording_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "csv_reader.h"
#include "tlog.h"

namespace {

// A row's bytes are one frame, whole: what its length byte says (a CSV row
// carries no signature, a signed frame's row may or may not).
bool IsWholeFrame(const uint8_t* frame, size_t size) {
  if (size < kTlogFrameHeadBytes) return false;
  const size_t expected = TlogFrameSize(frame);
  return expected != 0 && (size == expected || (frame[0] == 0xFD && size == frame[1] + 12u));
}

bool LooksLikeText(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (data[i] < 0x20 && data[i] != '\n' && data[i] != '\r' && data[i] != '\t') return false;
  }
  return true;
}

}  // namespace

RecordingReader::RecordingReader(size_t chunkBytes)
    : buffer_(std::max(chunkBytes, kMinChunkBytes)), frame_(kTlogMaxFrame) {}

RecordingReader::~RecordingReader() {
  Close();
}

void RecordingReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RecordingReader::Fail(RecordingError error, std::string detail, uint64_t offset) {
  error_ = error;
  detail_ = std::move(detail);
  errorOffset_ = offset;
  return false;
}

bool RecordingReader::Open(const std::string& path) {
  Close();
  path_ = path;
  error_ = RecordingError::kNone;
  detail_.clear();
  csvLastIndex_ = -1;
  originKnown_ = false;
  originStampUs_ = 0;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return Fail(RecordingError::kCannotOpen, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int saved = errno;
    Close();
    return Fail(RecordingError::kCannotOpen, std::strerror(saved));
  }
  // Seeking needs a file: a pipe or a serial device would be read once, or
  // forever.
  if (!S_ISREG(st.st_mode)) {
    Close();
    return Fail(RecordingError::kNotAFile);
  }
  fileBytes_ = static_cast<uint64_t>(st.st_size);
  // Replay reads straight through; the kernel may read ahead generously.
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  bufferOffset_ = 0;
  begin_ = end_ = 0;
  eof_ = false;
  if (!Recognise()) {
    Close();
    return false;
  }
  // Recording time counts from the first record, so find it now.
  SeekTo(first_);
  RecordingRecord record;
  Next(record);
  if (error_ == RecordingError::kReadFailed) {
    Close();
    return false;
  }
  return Rewind();
}

bool RecordingReader::Recognise() {
  const size_t have = Fill(buffer_.size());
  if (error_ != RecordingError::kNone) return false;
  if (have == 0) return Fail(RecordingError::kEmpty);
  const uint8_t* data = buffer_.data();

  // A CSV recording: its header line first (perhaps after a byte-order mark
  // that a text editor added).
  size_t start = have >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  const auto* text = reinterpret_cast<const char*>(data);
  const size_t scan = std::min(have, start + kMaxCsvLine + 1);
  const auto* newline = static_cast<const char*>(std::memchr(text + start, '\n', scan - start));
  if (newline != nullptr || (eof_ && have < start + kMaxCsvLine)) {
    const char* lineEnd = newline != nullptr ? newline : text + have;
    const char* headerEnd = lineEnd > text + start && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    if (ParseCsvHeader(text + start, headerEnd, csvLastIndex_)) {
      format_ = RecordingFormat::kCsv;
      first_ = {static_cast<uint64_t>(lineEnd - text) + (newline != nullptr ? 1 : 0), 0, 2, 0};
      return true;
    }
  }

  // A telemetry log: a frame's start byte after the first stamp, and the
  // records chained by their length bytes as far as this chunk goes (or the
  // file, which may end inside a record). Two start bytes where they belong
  // rarely happen by chance.
  size_t at = 0;
  int chained = 0;
  while (have - at >= kTlogRecordHeadBytes) {
    const size_t recordSize = TlogRecordSize(data + at);
    if (recordSize == 0) break;
    ++chained;
    at += recordSize;
    if (at >= have) break;
  }
  // One record, then the end of the file: cut inside the next record, or
  // zeros where a crash left the file's last blocks unwritten.
  const bool endsAfterOne = chained == 1 && eof_ &&
                            (at >= have || have - at < kTlogRecordHeadBytes ||
                             std::all_of(data + at, data + have, [](uint8_t b) { return b == 0; }));
  if (chained >= 2 || endsAfterOne) {
    format_ = RecordingFormat::kTlog;
    first_ = {0, 0, 0, 0};
    return true;
  }
  return Fail(RecordingError::kNotARecording,
              LooksLikeText(data, std::min<size_t>(have, 512))
                  ? "its first line is not the header of a CSV recording (Time;00;01;...)"
                  : "no MAVLink frame follows its first 8 bytes");
}

size_t RecordingReader::Fill(size_t want) {
  if (begin_ == end_) {
    bufferOffset_ += begin_;
    begin_ = end_ = 0;
  }
  if (end_ - begin_ >= want || eof_) return end_ - begin_;
  if (begin_ + want > buffer_.size()) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    bufferOffset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  while (end_ - begin_ < want && !eof_) {
    const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(RecordingError::kReadFailed, std::strerror(errno), bufferOffset_ + end_);
      break;
    }
    if (n == 0) eof_ = true;
    end_ += static_cast<size_t>(n);
  }
  return end_ - begin_;
}

uint64_t RecordingReader::TimeOf(uint64_t stampUs) {
  if (!originKnown_) {
    originStampUs_ = stampUs;
    originKnown_ = true;
  }
  const uint64_t timeUs = (stampUs > originStampUs_ ? stampUs - originStampUs_ : 0) + shiftUs_;
  if (timeUs < lastTimeUs_) {
    shiftUs_ += lastTimeUs_ - timeUs;
  } else {
    lastTimeUs_ = timeUs;
  }
  return lastTimeUs_;
}

bool RecordingReader::Next(RecordingRecord& record) {
  if (fd_ < 0 || atEnd_ || error_ != RecordingError::kNone) return false;
  return format_ == RecordingFormat::kTlog ? NextTlog(record) : NextCsv(record);
}

bool RecordingReader::NextTlog(RecordingRecord& record) {
  const uint64_t at = Here();
  size_t have = Fill(kTlogRecordHeadBytes);
  if (error_ != RecordingError::kNone) return false;
  const bool headIn = have >= kTlogRecordHeadBytes;
  const size_t recordSize = headIn ? TlogRecordSize(&buffer_[begin_]) : 0;
  if (headIn && recordSize == 0) {
    // A file system may leave zeros where a crash cut the last writes off:
    // that is a cut end, not damage.
    if (IsZeroFromHere()) {
      cutBytes_ = bufferOffset_ + end_ - at;
      atEnd_ = true;
      return false;
    }
    return Fail(RecordingError::kDamaged, {}, at);
  }
  if (headIn) have = Fill(recordSize);
  if (error_ != RecordingError::kNone) return false;
  if (!headIn || have < recordSize) {
    cutBytes_ = have;
    atEnd_ = true;
    return false;
  }
  const uint8_t* data = &buffer_[begin_];
  record.stampUs = GetTlogStamp(data);
  const uint64_t timeUs = TimeOf(record.stampUs);
  record.at = {at, number_++, 0, timeUs, shiftUs_};
  record.frame = data + kTlogStampBytes;
  record.size = recordSize - kTlogStampBytes;
  begin_ += recordSize;
  return true;
}

bool RecordingReader::NextCsv(RecordingRecord& record) {
  for (;;) {
    const size_t have = Fill(kMaxCsvLine + 1);
    if (error_ != RecordingError::kNone) return false;
    if (have == 0) {
      atEnd_ = true;
      return false;
    }
    const uint64_t at = Here();
    const auto* start = reinterpret_cast<const char*>(&buffer_[begin_]);
    const auto* newline =
        static_cast<const char*>(std::memchr(start, '\n', std::min(have, kMaxCsvLine + 1)));
    ++line_;
    if (newline == nullptr && have > kMaxCsvLine) {
      // Longer than any row: left out like any other line that is no row.
      if (skippedRows_++ == 0) firstSkippedLine_ = line_;
      SkipPastNewline();
      continue;
    }
    const size_t length = newline != nullptr ? static_cast<size_t>(newline - start) : have;
    begin_ += newline != nullptr ? length + 1 : length;
    size_t n = length;
    if (n > 0 && start[n - 1] == '\r') --n;
    if (n == 0) continue;  // an empty line, e.g. the last one
    uint64_t ms = 0;
    size_t size = 0;
    if (ParseCsvRow(start, start + n, ms, frame_.data(), size) &&
        IsWholeFrame(frame_.data(), size)) {
      record.stampUs = ms * 1000;
      const uint64_t timeUs = TimeOf(record.stampUs);
      record.at = {at, number_++, line_, timeUs, shiftUs_};
      record.frame = frame_.data();
      record.size = size;
      return true;
    }
    if (newline == nullptr) {
      // The file ends inside this line: cut off while it was written.
      cutBytes_ = length;
      atEnd_ = true;
      return false;
    }
    // The header of a second recording appended to the first is no damage.
    int lastIndex = 0;
    if (ParseCsvHeader(start, start + n, lastIndex)) continue;
    if (skippedRows_++ == 0) firstSkippedLine_ = line_;
  }
}

void RecordingReader::SkipPastNewline() {
  for (;;) {
    const auto* start = reinterpret_cast<const char*>(&buffer_[begin_]);
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    if (newline != nullptr) {
      begin_ += static_cast<size_t>(newline - start) + 1;
      return;
    }
    begin_ = end_;
    if (Fill(1) == 0) return;
  }
}

bool RecordingReader::IsZeroFromHere() {
  for (;;) {
    const uint8_t* from = &buffer_[begin_];
    const size_t n = end_ - begin_;
    if (std::any_of(from, from + n, [](uint8_t b) { return b != 0; })) return false;
    begin_ = end_;
    if (Fill(1) == 0) return error_ == RecordingError::kNone;
  }
}

RecordingPosition RecordingReader::Position() const {
  return {Here(), number_, format_ == RecordingFormat::kCsv ? line_ + 1 : 0, lastTimeUs_, shiftUs_};
}

bool RecordingReader::SeekTo(const RecordingPosition& position) {
  if (fd_ < 0) return false;
  if (error_ == RecordingError::kReadFailed || error_ == RecordingError::kDamaged) {
    error_ = RecordingError::kNone;
    detail_.clear();
  }
  atEnd_ = false;
  cutBytes_ = 0;
  skippedRows_ = 0;
  firstSkippedLine_ = 0;
  number_ = position.number;
  line_ = position.line > 0 ? position.line - 1 : 0;
  lastTimeUs_ = position.timeUs;
  shiftUs_ = position.shiftUs;
  // Back within what was read already (a step back while seeking): no read.
  if (position.offset >= bufferOffset_ && position.offset <= bufferOffset_ + end_) {
    begin_ = static_cast<size_t>(position.offset - bufferOffset_);
    return true;
  }
  if (::lseek(fd_, static_cast<off_t>(position.offset), SEEK_SET) < 0) {
    return Fail(RecordingError::kReadFailed, std::strerror(errno), position.offset);
  }
  bufferOffset_ = position.offset;
  begin_ = end_ = 0;
  eof_ = false;
  return true;
}

std::string RecordingReader::ErrorText() const {
  const std::string name = path_.substr(path_.rfind('/') + 1);
  switch (error_) {
    case RecordingError::kNone:
      return {};
    case RecordingError::kCannotOpen:
      return "cannot open " + path_ + ": " + detail_;
    case RecordingError::kNotAFile:
      return path_ + " is not a file";
    case RecordingError::kEmpty:
      return name + " is empty; there is nothing to play";
    case RecordingError::kNotARecording:
      return name +
             " is neither a telemetry log (.tlog) nor a CSV recording of fcdemo or gimcal: " +
             detail_;
    case RecordingError::kDamaged:
      return "the telemetry log " + name + " is damaged: no frame starts at byte " +
             std::to_string(errorOffset_ + kTlogStampBytes);
    case RecordingError::kReadFailed:
      return "reading " + name + " failed at byte " + std::to_string(errorOffset_) + ": " + detail_;
  }
  return {};
}
