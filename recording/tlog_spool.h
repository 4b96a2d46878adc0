// The recording of one connection, spooled to a .tlog while it lasts: each
// valid received frame with its stamp, in constant memory, on disk within a
// second of its arrival.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mav_def.h"
#include "spool_file.h"

class TlogSpoolWriter {
 public:
  explicit TlogSpoolWriter(MicrosClock monotonic = MonotonicUs) : file_(std::move(monotonic)) {}

  // Creates <folder>/<tool>_<start>_<pid>.tlog; startStampUs (the connection's
  // RecordingClock::startStampUs) is kept in the name as the CSV's time origin.
  SaveResult Create(const std::string& folder, const std::string& tool, uint64_t startStampUs);

  // Writes to a chosen path instead (created or replaced), same rules.
  SaveResult CreateAt(const std::string& path) { return file_.CreateAt(path); }

  // One frame as received, start byte to last checksum (or signature) byte,
  // recorded by PutTlogRecord. False once the spool has failed; error() then
  // says why.
  bool Append(uint64_t stampUs, const uint8_t* frame, size_t size);
  // A received frame record: its N + 12 wire bytes (a signed frame's record
  // gets zeros where its signature was, see PutTlogRecord).
  bool Append(uint64_t stampUs, const TMavMessage& msg);

  // Appends flush bytes a quarter second old; on a quiet line only this does,
  // so the caller's timer calls it (every 250 ms keeps every frame on disk
  // within a second of its arrival).
  bool Flush() { return file_.Flush(); }
  // Flushes and closes, keeping the file for the save step or a later recovery.
  void Close() { file_.Close(); }
  // After the recording was saved or declined.
  SaveResult Remove() { return file_.Remove(); }

  bool open() const { return file_.open(); }
  bool failed() const { return file_.failed(); }
  const std::string& error() const { return file_.error(); }
  const std::string& path() const { return file_.path(); }
  // After a failure: the bytes that follow the file's last one.
  const std::vector<char>& pending() const { return file_.pending(); }

 private:
  SpoolFile file_;
};
