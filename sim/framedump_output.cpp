#include "framedump_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "csv_log.h"
#include "frame_decoder.h"
#include "tlog.h"

bool FrameOutput::Open(const FrameOutputOptions& options) {
  options_ = options;
  if (!options.tlogPath.empty()) {
    const SaveResult created = tlog_.CreateAt(options.tlogPath);
    if (!created.ok) error_ = options.tlogPath + ": " + created.error;
  }
  if (ok() && !options.csvPath.empty()) {
    csv_.emplace();
    const SaveResult opened = csv_->Open(options.csvPath);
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
  row_.clear();
  AppendCsvRow(row_, frame.Bytes.data(), size, elapsedMs);
  row_ += '\n';
  if (!options_.countOnly) std::fwrite(row_.data(), 1, row_.size(), stdout);
  if (tlog_.open() && !tlog_.Append(stampUs, frame.Bytes.data(), size)) {
    error_ = options_.tlogPath + ": " + tlog_.error();
  }
  if (csv_ && !csv_->Write(row_)) error_ = options_.csvPath + ": " + csv_->error();
}

void FrameOutput::TakeBytes(const uint8_t* bytes, size_t size, uint64_t elapsedMs,
                            uint64_t stampUs) {
  TMavMessage frame;
  frame.Valid = false;
  size = std::min<size_t>(size, kMavMaxFrame);
  std::memcpy(frame.Bytes.data(), bytes, size);
  // MAVLink 2, unsigned or signed: the checksum covers the frame without its
  // signature. MAVLink 1 frames are not the gimbal's and count as invalid.
  if (size >= 12 && bytes[0] == kMavStartByte && size == TlogFrameSize(bytes)) {
    ValidateReceivedFrame(frame);
  }
  Take(frame, size, elapsedMs, stampUs);
}

bool FrameOutput::Flush() {
  if (tlog_.open() && ok() && !tlog_.Flush()) error_ = options_.tlogPath + ": " + tlog_.error();
  return ok();
}

bool FrameOutput::Close() {
  Flush();
  if (tlog_.open()) tlog_.Close();
  if (csv_) {
    if (ok()) {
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
