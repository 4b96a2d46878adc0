// Every message that the tools and the simulated gimbal build or read: its id,
// its full payload length and its CRC_EXTRA byte, each written down here once.
// Builders name the message they make (StartFrame); the frame code takes the
// header bytes and the checksum from here.
#pragma once

#include <array>
#include <cstdint>

struct MavMessageType {
  uint32_t id;
  uint8_t payloadLen;  // before a sender trims trailing zero bytes
  uint8_t crcExtra;
};

// MAVLink common set.
inline constexpr MavMessageType kMavHeartbeat{0, 9, 50};
inline constexpr MavMessageType kMavAttitude{30, 28, 39};
inline constexpr MavMessageType kMavCommandLong{76, 33, 152};
inline constexpr MavMessageType kMavMountOrientation{265, 20, 26};
// The gimbal vendor's messages: its status (which the tools do not read), the
// flight controller's gimbal control and the two-way gimbal service message.
inline constexpr MavMessageType kMavGimbalStatus{4007, 8, 22};
inline constexpr MavMessageType kMavGimbalControl{5000, 26, 252};
inline constexpr MavMessageType kMavGimbalService{5002, 50, 224};

inline constexpr std::array<MavMessageType, 7> kMavMessages = {
    kMavHeartbeat,    kMavAttitude,      kMavCommandLong,   kMavMountOrientation,
    kMavGimbalStatus, kMavGimbalControl, kMavGimbalService,
};

// The catalogue's entry for a message id; nullptr for an id it does not hold.
constexpr const MavMessageType* FindMessageType(uint32_t id) {
  for (const MavMessageType& message : kMavMessages) {
    if (message.id == id) return &message;
  }
  return nullptr;
}

// Every frame this system builds comes from system 1.
inline constexpr uint8_t kMavSysId = 1;
// Component ids (MAV_COMP_ID_*): the flight controller's gimbal control goes
// out as the autopilot, the gimbal answers as itself.
inline constexpr uint8_t kMavCompIdAutopilot = 1;
inline constexpr uint8_t kMavCompIdGimbal = 154;
