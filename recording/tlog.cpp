/*
 * Encodes and decodes .tlog records and streams a file of them. Stamps are written and read
 * big-endian, and a frame's length comes from its head bytes. PutTlogRecord pads signed frames so
 * that TlogFrameSize measures them correctly. ReadTlog reads the file in 64 KiB chunks through
 * ForEachTlogRecord and carries a cut record to the front of the buffer between chunks. It then
 * joins that record with the in-memory tail.
 */
#include "tlog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

// The most significant byte goes first: stamp 0x0102 puts 0x01 at out[6] and 0x02 at out[7], with
// the other bytes zero.
void PutTlogStamp(uint64_t stampUs, uint8_t* out) {
  for (int i = 7; i >= 0; --i) {
    out[i] = static_cast<uint8_t>(stampUs);
    stampUs >>= 8;
  }
}

uint64_t GetTlogStamp(const uint8_t* in) {
  uint64_t stamp = 0;
  for (int i = 0; i < 8; ++i) stamp = stamp << 8 | in[i];
  return stamp;
}

size_t TlogFrameSize(const uint8_t* head) {
  switch (head[0]) {
    case 0xFD:
      // A payload length of 9 gives 21 bytes, or 34 when signed. With 0xFE the same length gives
      // 17.
      return head[1] + 12u + ((head[2] & 0x01) != 0 ? 13u : 0u);
    case 0xFE:
      return head[1] + 8u;
    default:
      return 0;
  }
}

size_t PutTlogRecord(uint64_t stampUs, const uint8_t* frame, size_t size, uint8_t* out) {
  size = std::min(size, kTlogMaxFrame);
  PutTlogStamp(stampUs, out);
  std::memcpy(out + kTlogStampBytes, frame, size);
  // Only a signed frame whose given size is exactly N + 12 is padded. For N = 9, size 21 becomes
  // 34 and the record is 42 bytes.
  const bool signedWithoutSignature = size >= kTlogFrameHeadBytes && frame[0] == 0xFD &&
                                      (frame[2] & 0x01) != 0 && size == frame[1] + 12u;
  if (signedWithoutSignature) {
    std::memset(out + kTlogStampBytes + size, 0, 13);
    size += 13;
  }
  return kTlogStampBytes + size;
}

TlogReadEnd ReadTlog(const std::string& path, const TlogRecordFn& onRecord,
                     const SaveProgress& progress, std::span<const uint8_t> tail) {
  TlogReadEnd end;
  // The whole records at the front of data; returns their bytes.
  auto walk = [&](const uint8_t* data, size_t size) {
    const TlogWalk walked = ForEachTlogRecord(data, size, [&](const uint8_t* record, size_t n) {
      if (!onRecord(GetTlogStamp(record), record + kTlogStampBytes, n - kTlogStampBytes)) {
        return false;
      }
      ++end.records;
      end.bytes += n;
      return true;
    });
    if (walked.noFrame) {
      end.ok = false;
      // The offset counts all record bytes accepted so far, from the file and the tail, plus the
      // stamp. It therefore points at the byte where a start byte was expected.
      end.error = "no MAVLink frame at byte " + std::to_string(end.bytes + kTlogStampBytes) +
                  "; not a telemetry log";
    }
    end.cancelled = walked.stopped;
    return walked.bytes;
  };

  std::vector<uint8_t> buffer(1u << 16);
  size_t have = 0;  // bytes in the buffer not yet taken
  if (!path.empty()) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      end.ok = false;
      end.error = std::strerror(errno);
      return end;
    }
    struct stat st {};
    ::fstat(fd, &st);
    const auto total = static_cast<uint64_t>(st.st_size);
    uint64_t readBytes = 0;
    bool atEnd = false;
    while (!atEnd) {
      const ssize_t n = ::read(fd, buffer.data() + have, buffer.size() - have);
      if (n < 0) {
        if (errno == EINTR) continue;
        end.ok = false;
        end.error = std::strerror(errno);
        break;
      }
      atEnd = n == 0;
      have += static_cast<size_t>(n);
      readBytes += static_cast<uint64_t>(n);
      const size_t taken = walk(buffer.data(), have);
      if (!end.ok || end.cancelled) break;
      // The cut record is moved to the front. It is shorter than kTlogMaxRecord, so the next read
      // always has room.
      std::memmove(buffer.data(), buffer.data() + taken, have - taken);
      have -= taken;
      // Progress counts the bytes of whole records taken, not the bytes read.
      if (progress && !progress(readBytes - have, total)) {
        end.cancelled = true;
        break;
      }
    }
    ::close(fd);
  }
  if (!end.ok || end.cancelled) return end;

  // The tail is read where it lies; only the file's cut record is made whole
  // in the buffer, from the tail's first bytes.
  const uint8_t* rest = tail.data();
  size_t restSize = tail.size();
  if (have > 0 && restSize > 0) {
    // The buffer holds fewer than kTlogMaxRecord leftover bytes, so it has room for this many
    // more.
    const size_t joined = std::min(restSize, kTlogMaxRecord);
    std::memcpy(buffer.data() + have, rest, joined);
    const size_t taken = walk(buffer.data(), have + joined);
    if (!end.ok || end.cancelled) return end;
    // Nothing whole: the tail is too short to finish the record, all is cut.
    const size_t fromTail = taken > 0 ? taken - have : joined;
    have = taken > 0 ? 0 : have + joined;
    rest += fromTail;
    restSize -= fromTail;
  }
  if (have > 0) {
    end.cut.assign(buffer.data(), buffer.data() + have);
  } else {
    const size_t taken = walk(rest, restSize);
    // Whatever follows the last whole tail record is reported as the cut.
    if (end.ok && !end.cancelled) end.cut.assign(rest + taken, rest + restSize);
  }
  return end;
}
