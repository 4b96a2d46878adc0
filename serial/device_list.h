// The serial devices present right now: USB adapters (/dev/ttyUSB*, /dev/ttyACM*),
// on-board UARTs (/dev/ttyAMA*, and the /dev/ttyS* that have a UART behind
// them) and the stable names udev gives USB adapters
// under /dev/serial/by-id, each described from sysfs. Free of Qt.
#pragma once

#include <string>
#include <vector>

// Where to look; tests point these at scratch folders.
struct SerialDeviceFolders {
  std::string dev = "/dev";
  std::string byId = "/dev/serial/by-id";
  std::string sysClassTty = "/sys/class/tty";
};

struct SerialDeviceInfo {
  std::string path;               // the device node, e.g. /dev/ttyUSB0
  std::vector<std::string> byId;  // stable names that lead to it, sorted
  std::string driver;             // e.g. ftdi_sio, cdc_acm, uart-pl011
  std::string vendorId;           // USB ids as four hex digits; empty off USB
  std::string productId;
  std::string manufacturer;  // USB strings; empty when the device has none
  std::string product;
  std::string serial;

  // "FTDI FT232R USB UART (serial A50285BI)", or the driver for a board UART.
  std::string Description() const;
  bool operator==(const SerialDeviceInfo&) const = default;
};

// Whether a name in /dev is one of the device families listed.
bool IsListedSerialName(const std::string& name);

// Devices in /dev of the listed families, in name order with numbers compared
// as numbers (ttyUSB2 before ttyUSB10). A by-id name whose device is not
// among them is left out.
std::vector<SerialDeviceInfo> ListSerialDevices(const SerialDeviceFolders& folders = {});
