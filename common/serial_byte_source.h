// The serial port as a byte source: woken by the event loop when the port's
// descriptor has input.
#pragma once

#include <QSocketNotifier>

#include "byte_source.h"
#include "serial_port.h"

class SerialByteSource final : public ByteSource {
 public:
  // The port must stay open while the source lives.
  explicit SerialByteSource(TSerialPort& port, QObject* parent = nullptr);

  int ReadAvailable(uint8_t* buffer, int capacity) override {
    return port_.RecvAvailable(buffer, capacity);
  }
  bool HasBytes() override { return port_.CanRead(0); }
  void SetWakeUps(bool on) override { notifier_.setEnabled(on); }
  int errorCode() const override { return port_.LastError(); }
  std::string errorText() const override { return port_.LastErrorDesc(); }

 private:
  TSerialPort& port_;
  QSocketNotifier notifier_;
};
