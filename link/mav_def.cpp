#include "mav_def.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "mav_messages.h"
#include "payload_fields.h"

namespace {
struct IdAndExtra {
  uint32_t id;
  uint8_t crcExtra;
};

// Messages of the common set that the tools check by their checksum only: no
// builder or reader of ours knows their fields. The messages we build or read
// come from the catalogue (mav_messages.h).
constexpr IdAndExtra kChecksumOnly[] = {
    {1, 124},   {2, 137},   {4, 237},  {20, 214},  {21, 159},  {22, 220},  {23, 168}, {24, 24},
    {25, 23},   {26, 170},  {27, 144}, {28, 67},   {29, 115},  {31, 246},  {32, 185}, {33, 104},
    {34, 237},  {35, 244},  {36, 222}, {46, 11},   {50, 78},   {62, 183},  {65, 118}, {69, 243},
    {70, 124},  {74, 20},   {77, 143}, {85, 140},  {87, 150},  {105, 93},  {111, 34}, {124, 87},
    {139, 168}, {140, 181}, {141, 47}, {147, 154}, {148, 178}, {230, 163}, {241, 90}, {245, 130},
    {253, 83},  {264, 49},  {283, 74}, {284, 99},  {285, 137},
};
static_assert(std::size(kChecksumOnly) + kMavMessages.size() == TCRC_EXTRA_array::kCount);

// Both lists merged in ascending id order.
constexpr TCRC_EXTRA_array MakeCrcExtraTable() {
  TCRC_EXTRA_array table{};
  int count = 0;
  auto insert = [&](uint32_t id, uint8_t crcExtra) {
    int at = count++;
    for (; at > 0 && table.Ids[at - 1] > id; --at) {
      table.Ids[at] = table.Ids[at - 1];
      table.Extras[at] = table.Extras[at - 1];
    }
    table.Ids[at] = id;
    table.Extras[at] = crcExtra;
  };
  for (const MavMessageType& message : kMavMessages) insert(message.id, message.crcExtra);
  for (const IdAndExtra& entry : kChecksumOnly) insert(entry.id, entry.crcExtra);
  return table;
}

constexpr bool IdsStrictlyAscending(const TCRC_EXTRA_array& table) {
  for (int i = 1; i < TCRC_EXTRA_array::kCount; ++i) {
    if (table.Ids[i - 1] >= table.Ids[i]) return false;
  }
  return true;
}

constexpr TCRC_EXTRA_array kCrcExtraTable = MakeCrcExtraTable();
static_assert(IdsStrictlyAscending(kCrcExtraTable), "a message id is listed twice");
}  // namespace

const TCRC_EXTRA_array CrcExtraTable = kCrcExtraTable;

TMavMessage MavInit() {
  return TMavMessage{};
}

namespace {
// CrcTable for a byte followed by n more bytes of 0: entry k of table n is
// the checksum step of byte k, then n steps of byte 0. The step is linear in
// the bytes (exclusive-or), so four bytes at once are the exclusive-or of
// four look-ups, which do not wait on each other.
constexpr std::array<std::array<uint16_t, 256>, 4> MakeSlicedCrcTables() {
  std::array<std::array<uint16_t, 256>, 4> tables{};
  tables[0] = CrcTable;
  for (size_t n = 1; n < tables.size(); ++n) {
    for (size_t k = 0; k < 256; ++k) {
      const uint16_t before = tables[n - 1][k];
      tables[n][k] = static_cast<uint16_t>(CrcTable[before & 0xFF] ^ (before >> 8));
    }
  }
  return tables;
}
constexpr std::array<std::array<uint16_t, 256>, 4> kSlicedCrc = MakeSlicedCrcTables();
}  // namespace

uint16_t CrcCalculate(const TMavMessage& msg, uint8_t hdrLen, uint8_t first, bool addExtra,
                      uint8_t extra) {
  uint16_t crc = 0xFFFF;
  // One bound for the loop: the decoder spends most of its time here.
  const int last = std::min(msg.Len + hdrLen - 1, kMavMaxFrame - 1);
  const uint8_t* b = msg.Bytes.data();
  int i = first;
  // Four bytes a step, still one table look-up per byte: a byte at a time,
  // each look-up waits for the one before, which bounds the decoder's speed.
  for (; i + 3 <= last; i += 4) {
    const unsigned x = crc ^ (b[i] | (b[i + 1] << 8));
    crc = static_cast<uint16_t>(kSlicedCrc[3][x & 0xFF] ^ kSlicedCrc[2][x >> 8] ^
                                kSlicedCrc[1][b[i + 2]] ^ kSlicedCrc[0][b[i + 3]]);
  }
  for (; i <= last; ++i) CrcAccumulate(b[i], crc);
  if (addExtra) CrcAccumulate(extra, crc);
  return crc;
}

bool CrcCheck(const TMavMessage& msg, uint8_t hdrLen, uint8_t first, bool addExtra, uint8_t extra) {
  const int at = msg.Len + hdrLen;
  if (at + 1 >= kMavMaxFrame) return false;
  const uint16_t stored = static_cast<uint16_t>(msg.Bytes[at] | (msg.Bytes[at + 1] << 8));
  return CrcCalculate(msg, hdrLen, first, addExtra, extra) == stored;
}

namespace {
constexpr uint32_t kLargestListedId = kCrcExtraTable.Ids[TCRC_EXTRA_array::kCount - 1];

// CRC_EXTRA by message id, 0 where CrcExtraTable lists none: a few kilobytes,
// of which a live line touches the few entries of the messages it carries.
constexpr std::array<uint8_t, kLargestListedId + 1> MakeCrcExtraById() {
  std::array<uint8_t, kLargestListedId + 1> byId{};
  for (int i = 0; i < TCRC_EXTRA_array::kCount; ++i) {
    byId[kCrcExtraTable.Ids[i]] = static_cast<uint8_t>(kCrcExtraTable.Extras[i] & 0xFF);
  }
  return byId;
}
constexpr std::array<uint8_t, kLargestListedId + 1> kCrcExtraById = MakeCrcExtraById();
static_assert(kCrcExtraById[0] == 50 && kCrcExtraById[265] == 26 && kCrcExtraById[5002] == 224);
}  // namespace

uint8_t GetCrcExtra(int32_t msgId) {
  // One comparison covers negative ids too: they become large unsigned values.
  const auto id = static_cast<uint32_t>(msgId);
  return id <= kLargestListedId ? kCrcExtraById[id] : 0;
}

namespace {
// The frame from its start byte to its payload's end (10 + Len, never past the
// record): what the record holds behind the payload is not payload.
std::span<const uint8_t> ThroughPayload(const TMavMessage& msg) {
  return {msg.Bytes.data(), std::min<size_t>(kMavHeaderLen + size_t{msg.Len}, kMavMaxFrame)};
}
}  // namespace

// A field that starts in front of the frame reads its bytes there as 0, so the
// frame's first bytes land in its upper part.
uint16_t ReadUInt16(const TMavMessage& msg, int32_t pos) {
  if (pos >= 0) return payload_fields::GetU16(ThroughPayload(msg), static_cast<size_t>(pos));
  return pos == -1 ? static_cast<uint16_t>(payload_fields::GetU8(ThroughPayload(msg), 0) << 8) : 0;
}

int16_t ReadInt16(const TMavMessage& msg, int32_t pos) {
  return static_cast<int16_t>(ReadUInt16(msg, pos));
}

uint32_t ReadUInt32(const TMavMessage& msg, int32_t pos) {
  if (pos >= 0) return payload_fields::GetU32(ThroughPayload(msg), static_cast<size_t>(pos));
  return pos > -4 ? payload_fields::GetU32(ThroughPayload(msg), 0) << (8 * -pos) : 0;
}

float ReadFloat(const TMavMessage& msg, int32_t pos) {
  const uint32_t bits = ReadUInt32(msg, pos);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
