#include "tlog_spool.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "tlog.h"

SaveResult TlogSpoolWriter::Create(const std::string& folder, const std::string& tool,
                                   uint64_t startStampUs) {
  startStampUs_ = startStampUs;
  records_ = 0;
  return file_.Create(folder, tool, startStampUs, SpoolKind::Telemetry);
}

bool TlogSpoolWriter::Append(uint64_t stampUs, const uint8_t* frame, size_t size) {
  std::array<uint8_t, kTlogMaxRecord> record;
  size = std::min(size, kTlogMaxFrame);
  PutTlogStamp(stampUs, record.data());
  std::memcpy(record.data() + kTlogStampBytes, frame, size);
  if (!file_.Append(record.data(), kTlogStampBytes + size)) return false;
  ++records_;
  return true;
}

bool TlogSpoolWriter::Append(uint64_t stampUs, const TMavMessage& msg) {
  const size_t size = std::min<size_t>(msg.Len + kMavHeaderLen + 2u, kMavMaxFrame);
  return Append(stampUs, msg.Bytes.data(), size);
}
