// What the two windows' fault-injection tests share: the answer limit, the
// stalled-line notice, a gimbal heartbeat, and reading what was written.
#pragma once

#include <unistd.h>

#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

#include "frame_bytes.h"
#include "frame_encoder.h"
#include "mav_messages.h"
#include "pty_pair.h"

// A queued event must run this soon while the faults stream.
constexpr qint64 kAnswerWithinMs = 200;

inline const QString kNotTakingData = QStringLiteral(
    "The device is not taking data - check that it is powered and its cable, or disconnect");

// A HEARTBEAT as the gimbal sends it.
inline std::vector<uint8_t> GimbalHeartbeat() {
  TMavMessage msg;
  StartFrame(msg, kMavHeartbeat, 0, kMavCompIdGimbal);
  FinishFrame(msg);
  return WireBytes(msg);
}

// Reads whatever the window wrote, without waiting.
inline void DrainMaster(PtyPair& line) {
  uint8_t buffer[4096];
  while (::read(line.master(), buffer, sizeof buffer) > 0) {
  }
}

// Data rows of a saved CSV recording, -1 when it cannot be read.
inline qsizetype RecordedRows(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  return file.readAll().split('\n').size() - 2;  // header, empty rest after the last line feed
}
