// The MAVLink telemetry log (.tlog): records of an 8-byte big-endian count of
// microseconds since the Unix epoch (UTC), then one frame exactly as received,
// from its start byte to its last checksum (or signature) byte. The file has no
// header; a frame's length comes from its own length byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "atomic_file.h"

constexpr size_t kTlogStampBytes = 8;
// Bytes of a frame needed to know its length: start byte, length, flags.
constexpr size_t kTlogFrameHeadBytes = 3;
constexpr size_t kTlogMaxFrame = 255 + 12 + 13;  // signed MAVLink 2 frame
constexpr size_t kTlogMaxRecord = kTlogStampBytes + kTlogMaxFrame;
// Bytes of a record needed to know its size: the stamp and the frame's head.
constexpr size_t kTlogRecordHeadBytes = kTlogStampBytes + kTlogFrameHeadBytes;

void PutTlogStamp(uint64_t stampUs, uint8_t* out);
uint64_t GetTlogStamp(const uint8_t* in);

// Length of the frame whose first kTlogFrameHeadBytes bytes are at head:
// MAVLink 2 (0xFD) N + 12, plus 13 when the signed flag (bit 0 of byte 2) is
// set; MAVLink 1 (0xFE) N + 8. 0 when head[0] is no start byte.
size_t TlogFrameSize(const uint8_t* head);

// Size of the record (stamp and frame) whose first kTlogRecordHeadBytes bytes
// are at record; 0 when no frame starts behind the stamp.
inline size_t TlogRecordSize(const uint8_t* record) {
  const size_t frame = TlogFrameSize(record + kTlogStampBytes);
  return frame == 0 ? 0 : kTlogStampBytes + frame;
}

// Lays down the record of a frame at out (room for kTlogMaxRecord bytes): the
// stamp, then the frame's bytes as given (at most kTlogMaxFrame). A signed
// frame comes from the decoder without its signature (N + 12 bytes): zeros
// stand in for it, so the record is as long as TlogFrameSize says and the
// next one is found behind it. Returns the record's size.
size_t PutTlogRecord(uint64_t stampUs, const uint8_t* frame, size_t size, uint8_t* out);

// How a walk over records in memory ended.
struct TlogWalk {
  size_t bytes = 0;      // of the whole records walked
  bool noFrame = false;  // stopped at bytes that start no record
  bool stopped = false;  // the record callback said stop
};

// Calls onRecord(record, size) for each whole record at the front of
// data[0, size), until it returns false. What follows the last whole record
// is a cut one, or bytes that start no record (noFrame).
template <class OnRecord>
TlogWalk ForEachTlogRecord(const uint8_t* data, size_t size, OnRecord&& onRecord) {
  TlogWalk walk;
  while (size - walk.bytes >= kTlogRecordHeadBytes) {
    const uint8_t* record = data + walk.bytes;
    const size_t recordSize = TlogRecordSize(record);
    if (recordSize == 0) {
      walk.noFrame = true;
      break;
    }
    if (size - walk.bytes < recordSize) break;
    if (!onRecord(record, recordSize)) {
      walk.stopped = true;
      break;
    }
    walk.bytes += recordSize;
  }
  return walk;
}

struct TlogReadEnd {
  bool ok = true;
  std::string error;     // why reading stopped early, when !ok
  uint64_t records = 0;  // complete records passed on
  uint64_t bytes = 0;    // bytes of those records
  // The bytes of an unfinished last record: a spool that failed mid-write
  // keeps the rest of the record in memory, and the two together make it
  // whole again.
  std::vector<uint8_t> cut;
  bool cutTail() const { return !cut.empty(); }
  bool cancelled = false;  // the progress callback or the record callback said stop
};

// One complete record; returning false stops the reading.
using TlogRecordFn = std::function<bool(uint64_t stampUs, const uint8_t* frame, size_t size)>;

// Streams the records of a .tlog in constant memory. A file cut off inside a
// record (power lost while writing) yields every complete record and reports
// the cut; bytes that are no record start end the reading with an error.
//
// tail: records that follow the file's bytes (a spool's records that never
// reached it), read after it where they lie; the file's cut record is made
// whole from the tail's first bytes. path "": the tail alone.
TlogReadEnd ReadTlog(const std::string& path, const TlogRecordFn& onRecord,
                     const SaveProgress& progress = {}, std::span<const uint8_t> tail = {});
