// The link state of one tool and the operations that open and close its port.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "serial_port.h"

// One set per tool; the counters' type is the tool's own (fcdemo: int32_t,
// gimcal: uint64_t).
template <class Counter>
struct TLinkState {
  std::unique_ptr<TSerialPort> SerialPort;  // live only while PortConnected
  bool PortConnected = false;
  uint8_t SeqNo = 0;
  Counter MsgsSent = 0;
  Counter MsgsReceived = 0;
  uint64_t StartTicks = 0;  // monotonic milliseconds at connect
};

uint64_t MonotonicMs();

// The speed box's text as a decimal integer, 500000 when it is not one.
int ParseSpeed(const std::string& speedText);

// How opening a port ended: not tried because a port is already open, or the
// port's LastError (0 = open) and LastErrorDesc after the last step tried.
struct PortOpenResult {
  bool attempted = false;
  int error = 0;
  std::string description;
};

// Opens and configures the port. A failed attempt releases its port object at
// once; nothing happens while a port is open.
PortOpenResult OpenSerialPort(std::unique_ptr<TSerialPort>& port, bool& portConnected,
                              const std::string& portText, const std::string& speedText,
                              int settleMs = 200);
// The two halves of OpenSerialPort, for a caller that waits the settle time
// itself: open the device (a failed attempt releases the port object), then
// set the line's speed (a failure closes and releases the port).
PortOpenResult OpenSerialDevice(std::unique_ptr<TSerialPort>& port, bool& portConnected,
                                const std::string& portText);
PortOpenResult ConfigureSerialPort(std::unique_ptr<TSerialPort>& port, bool& portConnected,
                                   const std::string& speedText);
void CloseSerialPort(std::unique_ptr<TSerialPort>& port, bool& portConnected);

template <class Counter>
PortOpenResult OpenLinkPort(TLinkState<Counter>& link, const std::string& portText,
                            const std::string& speedText, int settleMs = 200) {
  return OpenSerialPort(link.SerialPort, link.PortConnected, portText, speedText, settleMs);
}

template <class Counter>
void ClosePort(TLinkState<Counter>& link) {
  CloseSerialPort(link.SerialPort, link.PortConnected);
}

template <class Counter>
void ResetLinkCounters(TLinkState<Counter>& link) {
  link.SeqNo = 0;
  link.MsgsSent = 0;
  link.MsgsReceived = 0;
  link.StartTicks = MonotonicMs();
}
