/*
 * Opens, configures and closes one tool's serial port through a unique_ptr and a connected flag
 * that the caller owns, keeping the two in step. OpenSerialPort chains OpenSerialDevice, an
 * optional settle sleep and ConfigureSerialPort, and each stage stops early when the flag already
 * says connected.
 */
#include "serial_link.h"

#include <charconv>
#include <chrono>
#include <thread>

uint64_t MonotonicMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A leading plus is accepted, and the rest must be all digits. Empty text, a lone plus, trailing
// characters or an out-of-range value give 500000. A minus sign passes through as a negative
// number, which Config's speed lookup then refuses. Example: "+115200" gives 115200, and "115200 "
// gives 500000.
int ParseSpeed(const std::string& speedText) {
  int value = 0;
  const char* first = speedText.data();
  const char* last = first + speedText.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last) return 500000;
  return value;
}

PortOpenResult OpenSerialPort(std::unique_ptr<TSerialPort>& port, bool& portConnected,
                              const std::string& portText, const std::string& speedText,
                              int settleMs) {
  // An already open port returns attempted false and is left untouched.
  if (portConnected) return {};
  const PortOpenResult opened = OpenSerialDevice(port, portConnected, portText);
  if (opened.error != 0) return opened;
  // Adapters that reset on DTR need a moment before they listen.
  if (settleMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
  return ConfigureSerialPort(port, portConnected, speedText);
}

PortOpenResult OpenSerialDevice(std::unique_ptr<TSerialPort>& port, bool& portConnected,
                                const std::string& portText) {
  if (portConnected) return {};
  port = std::make_unique<TSerialPort>();
  port->LinuxLock = false;
  port->Connect(portText);
  PortOpenResult result{true, port->LastError(), port->LastErrorDesc()};
  if (result.error != 0) {
    port.reset();
  } else {
    portConnected = true;
  }
  return result;
}

PortOpenResult ConfigureSerialPort(std::unique_ptr<TSerialPort>& port, bool& portConnected,
                                   const std::string& speedText) {
  if (!portConnected || !port) return {};
  // 8 data bits, no parity, stopBits 0 (which Config treats as one stop bit) and no flow control.
  port->Config(ParseSpeed(speedText), 8, 'N', 0, false, false);
  PortOpenResult result{true, port->LastError(), port->LastErrorDesc()};
  if (result.error != 0) CloseSerialPort(port, portConnected);
  return result;
}

void CloseSerialPort(std::unique_ptr<TSerialPort>& port, bool& portConnected) {
  // Only the flag gates closing. With the flag set and a null pointer, the call just clears the
  // flag.
  if (!portConnected) return;
  if (port) port->CloseSocket();
  port.reset();
  portConnected = false;
}
