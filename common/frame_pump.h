// Reads a byte source (the serial port, or a recording played back) as bytes
// arrive, without ever blocking the window: the source wakes it when it has
// bytes, and a frame whose next byte is more than 100 ms late is dropped as
// incomplete.
//
// Woken, it waits a short moment before it reads, so that one read takes what
// a line at full speed brings in that time (hundreds of bytes) instead of the
// few bytes that woke it: each wake and read costs about as much as decoding a
// whole frame. While bytes keep coming it goes on reading at that pace on its
// own timer, and waits for the source's wake-up again once a read finds
// nothing.
#pragma once

#include <QTimer>
#include <cstddef>
#include <functional>
#include <string>

#include "byte_source.h"
#include "frame_decoder.h"

class FramePump {
 public:
  using FrameHandler = std::function<void(const TMavMessage&)>;
  // A source error (adapter unplugged, line hung up): the source's code and text.
  using ErrorHandler = std::function<void(int code, const std::string& text)>;

  static constexpr int kByteTimeoutMs = 100;
  // Short against the byte time-out and the eye (values are shown at most ten
  // times a second), long enough to gather a full line's bytes: about 1,250.
  static constexpr int kBatchWaitMs = 25;

  FramePump(ByteSource& source, FrameHandler onValidFrame, ErrorHandler onDeviceError);
  FramePump(const FramePump&) = delete;
  FramePump& operator=(const FramePump&) = delete;

  // No more reading; safe to call from inside a handler.
  void Stop();
  const FrameDecoder::Counts& counts() const { return decoder_.counts(); }
  // Reads that brought bytes; the bytes are counts().bytes.
  size_t reads() const { return reads_; }

  // The wait of pumps created from now on; 0 reads at once. For measurements.
  static void SetBatchWaitMs(int ms);

 private:
  void OnReadable();
  void ReadWaiting();
  void OnSilence();

  ByteSource& source_;
  FrameDecoder decoder_;
  QObject context_;  // ends the source's calls with the pump
  QTimer batch_;
  QTimer silence_;
  FrameHandler onValidFrame_;
  ErrorHandler onDeviceError_;
  int batchWaitMs_;
  size_t reads_ = 0;
  bool stopped_ = false;
};
