// A recorded-looking stream of gimbal telemetry for measuring the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// MOUNT_ORIENTATION frames with a HEARTBEAT every 25th frame; every 50th
// frame has one payload byte damaged.
std::vector<uint8_t> GimbalTelemetryStream(size_t frameCount);

struct DecodeResult {
  uint64_t valid = 0;
  uint64_t invalid = 0;
};

// Feeds the stream to a FrameDecoder in reads of `chunk` bytes, as the frame
// pump hands over what the port has waiting.
DecodeResult DecodeStream(const uint8_t* data, size_t size, size_t chunk);
