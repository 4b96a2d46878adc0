/*
 * Fills a frame record for gimcal's two outgoing messages: StartFrame begins it with the message
 * and sequence number, then the payload encoder writes the fields.
 */
#include "gimcal_frames.h"

#include "frame_encoder.h"
#include "gimbal_service.h"
#include "heartbeat.h"

void BuildHeartbeatFrame(TMavMessage& msg, uint8_t seq) {
  StartFrame(msg, kMavHeartbeat, seq);
  EncodeHeartbeat(Heartbeat{}, PayloadOf(msg));  // a generic system, uninitialised
}

void BuildCommandFrame(TMavMessage& msg, uint8_t seq, uint8_t code) {
  StartFrame(msg, kMavGimbalService, seq);
  EncodeGimbalCommand({code}, PayloadOf(msg));
}
