// Reads a serial port as bytes arrive, without ever blocking the window: the
// event loop wakes it when the descriptor has input, and a frame whose next
// byte is more than 100 ms late is dropped as incomplete.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <string>

#include "frame_decoder.h"
#include "serial_port.h"

class FramePump {
 public:
  using FrameHandler = std::function<void(const TMavMessage&)>;
  // A device error (adapter unplugged, line hung up): code and text of the port.
  using ErrorHandler = std::function<void(int code, const std::string& text)>;

  static constexpr int kByteTimeoutMs = 100;

  FramePump(TSerialPort& port, FrameHandler onValidFrame, ErrorHandler onDeviceError);
  FramePump(const FramePump&) = delete;
  FramePump& operator=(const FramePump&) = delete;

  // No more reading; safe to call from inside a handler.
  void Stop();
  bool Running() const { return !stopped_; }
  const FrameDecoder::Counts& counts() const { return decoder_.counts(); }

 private:
  void ReadWaiting();
  void OnSilence();

  TSerialPort& port_;
  FrameDecoder decoder_;
  QSocketNotifier notifier_;
  QTimer silence_;
  FrameHandler onValidFrame_;
  ErrorHandler onDeviceError_;
  bool stopped_ = false;
};
