/*
 * Turns received frames into .tlog records in a stack buffer of kTlogMaxRecord bytes, then appends
 * them to a SpoolFile, which decides when they reach the disk.
 */
#include "tlog_spool.h"

#include <array>

#include "frame_encoder.h"
#include "tlog.h"

SaveResult TlogSpoolWriter::Create(const std::string& folder, const std::string& tool,
                                   uint64_t startStampUs) {
  return file_.Create(folder, tool, startStampUs, SpoolKind::Telemetry);
}

bool TlogSpoolWriter::Append(uint64_t stampUs, const uint8_t* frame, size_t size) {
  std::array<uint8_t, kTlogMaxRecord> record;
  // Only the record's own length, as PutTlogRecord returns it, is appended; this includes any zero
  // padding.
  return file_.Append(record.data(), PutTlogRecord(stampUs, frame, size, record.data()));
}

bool TlogSpoolWriter::Append(uint64_t stampUs, const TMavMessage& msg) {
  return Append(stampUs, msg.Bytes.data(), static_cast<size_t>(FrameSize(msg)));
}
