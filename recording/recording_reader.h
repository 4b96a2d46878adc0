// Reading a recording back one record at a time, as a replay plays it: a
// telemetry log (.tlog) or a CSV recording of fcdemo or gimcal, told apart by
// their content, not their names. The file is read in chunks of a fixed size,
// so the memory held does not grow with the file, and a record's place can be
// kept and returned to later (seeking, see recording_index.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "csv_reader.h"

enum class RecordingFormat { kTlog, kCsv };

enum class RecordingError {
  kNone,
  kCannotOpen,     // detail(): the system's reason
  kNotAFile,       // a folder, a device or a pipe
  kEmpty,          // no byte at all
  kNotARecording,  // neither a telemetry log nor a CSV recording
  kDamaged,        // a telemetry log with bytes that start no record at errorOffset()
  kReadFailed,     // a read failed part-way; detail(): the system's reason
};

// Where a record starts, and what the reader needs to go on from there.
struct RecordingPosition {
  uint64_t offset = 0;   // in the file
  uint64_t number = 0;   // records before it
  uint64_t line = 0;     // CSV: its line number, from 1; 0 in a telemetry log
  uint64_t timeUs = 0;   // recording time the reader has reached there
  uint64_t shiftUs = 0;  // added to the stamps there (see Next)
};

struct RecordingRecord {
  RecordingPosition at;  // at.timeUs is this record's recording time
  // As written: microseconds since the Unix epoch in a telemetry log, the time
  // column (seconds since connect) in microseconds in a CSV recording.
  uint64_t stampUs = 0;
  const uint8_t* frame = nullptr;  // valid until the next call on the reader
  size_t size = 0;
};

class RecordingReader {
 public:
  static constexpr size_t kDefaultChunkBytes = 64 * 1024;
  // Room for the longest CSV line and the byte behind it.
  static constexpr size_t kMinChunkBytes = kMaxCsvLine + 1;

  // chunkBytes: how much one read takes (at least kMinChunkBytes); the memory
  // the reader holds is about that much.
  explicit RecordingReader(size_t chunkBytes = kDefaultChunkBytes);
  ~RecordingReader();
  RecordingReader(const RecordingReader&) = delete;
  RecordingReader& operator=(const RecordingReader&) = delete;

  // Opens the file and tells its format from its first bytes. False with
  // error() set when it cannot be read or is neither format.
  bool Open(const std::string& path);
  void Close();

  // The next whole record. False at the end of the recording (atEnd()) or on
  // an error (error()); every whole record before either has been given.
  //
  // Recording time counts from the first record and never goes back: a stamp
  // earlier than the one before it (two recordings joined into one file) gets
  // the time of the one before, and the records after it keep their pace.
  bool Next(RecordingRecord& record);

  // Where the next record starts; SeekTo with it resumes from there.
  RecordingPosition Position() const;
  // Goes on from a position this reader (or another on the same file) gave,
  // in Position() or in a record's `at`.
  bool SeekTo(const RecordingPosition& position);
  bool Rewind() { return SeekTo(first_); }

  bool open() const { return fd_ >= 0; }
  RecordingFormat format() const { return format_; }
  // The last index column of a CSV recording's header: 50 for fcdemo, 79
  // for gimcal; -1 for a telemetry log.
  int csvLastIndex() const { return csvLastIndex_; }
  uint64_t fileBytes() const { return fileBytes_; }
  // The first record's stamp, from which recording time counts.
  uint64_t originStampUs() const { return originStampUs_; }

  bool atEnd() const { return atEnd_; }
  RecordingError error() const { return error_; }
  const std::string& detail() const { return detail_; }
  uint64_t errorOffset() const { return errorOffset_; }
  // What went wrong, in English, for programs without a translated window.
  std::string ErrorText() const;

  // Since Open or the last SeekTo: the bytes of an unfinished last record (a
  // spool cut off by a crash), and CSV lines that are no row and were left out.
  uint64_t cutBytes() const { return cutBytes_; }
  uint64_t skippedRows() const { return skippedRows_; }
  uint64_t firstSkippedLine() const { return firstSkippedLine_; }

 private:
  size_t Fill(size_t want);
  bool Recognise();
  bool NextTlog(RecordingRecord& record);
  bool NextCsv(RecordingRecord& record);
  bool IsZeroFromHere();
  void SkipPastNewline();
  bool Fail(RecordingError error, std::string detail = {}, uint64_t offset = 0);
  uint64_t TimeOf(uint64_t stampUs);
  uint64_t Here() const { return bufferOffset_ + begin_; }

  std::string path_;
  int fd_ = -1;
  std::vector<uint8_t> buffer_;
  size_t begin_ = 0;           // first byte not yet taken
  size_t end_ = 0;             // one past the last byte read
  uint64_t bufferOffset_ = 0;  // file offset of buffer_[0]
  bool eof_ = false;           // the file ends at bufferOffset_ + end_

  RecordingFormat format_ = RecordingFormat::kTlog;
  int csvLastIndex_ = -1;
  uint64_t fileBytes_ = 0;
  RecordingPosition first_;
  uint64_t originStampUs_ = 0;
  bool originKnown_ = false;

  uint64_t number_ = 0;
  uint64_t line_ = 0;  // CSV: the line before the next one
  uint64_t lastTimeUs_ = 0;
  uint64_t shiftUs_ = 0;
  std::vector<uint8_t> frame_;  // a CSV row's bytes

  bool atEnd_ = false;
  RecordingError error_ = RecordingError::kNone;
  std::string detail_;
  uint64_t errorOffset_ = 0;
  uint64_t cutBytes_ = 0;
  uint64_t skippedRows_ = 0;
  uint64_t firstSkippedLine_ = 0;
};
