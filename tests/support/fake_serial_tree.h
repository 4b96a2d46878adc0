// A /dev, /dev/serial/by-id and /sys of our own in a scratch folder, with
// device nodes as plain files and sysfs attributes as small text files, laid
// out the way the kernel and udev lay out USB serial adapters.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "device_list.h"
#include "scratch_dir.h"

struct UsbAttributes {
  std::string vendorId, productId, manufacturer, product, serial;
};

class FakeSerialTree {
 public:
  FakeSerialTree() : dir_("k75-serial-tree") {
    folders.dev = dir_.File("dev");
    folders.byId = dir_.File("dev/serial/by-id");
    folders.sysClassTty = dir_.File("sys/class/tty");
    std::filesystem::create_directories(folders.dev);
    std::filesystem::create_directories(folders.sysClassTty);
  }

  bool ok() const { return dir_.ok(); }

  // The device node only.
  std::string AddNode(const std::string& name) {
    const std::string path = folders.dev + "/" + name;
    std::ofstream(path).flush();
    return path;
  }
  void RemoveNode(const std::string& name) { std::filesystem::remove(folders.dev + "/" + name); }

  // A USB adapter's tty: the tty's device is the usb-serial port (ttyUSB) or the
  // interface (ttyACM), below the USB device that carries the attributes.
  void AddUsbSysfs(const std::string& name, const std::string& busPort, const std::string& driver,
                   const UsbAttributes& usb) {
    namespace fs = std::filesystem;
    const fs::path usbDevice = dir_.File("sys/devices/pci0000:00/0000:00:14.0/usb1/" + busPort);
    const fs::path interface = usbDevice / (busPort + ":1.0");
    const fs::path ttyDevice = name.rfind("ttyUSB", 0) == 0 ? interface / name : interface;
    fs::create_directories(ttyDevice);
    auto attribute = [&usbDevice](const char* file, const std::string& value) {
      if (!value.empty()) std::ofstream(usbDevice / file) << value << "\n";
    };
    attribute("idVendor", usb.vendorId);
    attribute("idProduct", usb.productId);
    attribute("manufacturer", usb.manufacturer);
    attribute("product", usb.product);
    attribute("serial", usb.serial);
    LinkClassDevice(name, ttyDevice, driver);
  }

  // An on-board UART: a platform device with a driver and no USB above it.
  void AddPlatformSysfs(const std::string& name, const std::string& driver) {
    const std::filesystem::path device = dir_.File("sys/devices/platform/fe201000.serial");
    std::filesystem::create_directories(device);
    LinkClassDevice(name, device, driver);
  }

  // The port type the kernel reports for a ttyS port: 0 where no UART answered.
  void SetPortType(const std::string& name, int type) {
    const std::filesystem::path classDir = std::filesystem::path(folders.sysClassTty) / name;
    std::filesystem::create_directories(classDir);
    std::ofstream(classDir / "type") << type << "\n";
  }

  // A stable name udev makes: a relative link to the node.
  std::string AddById(const std::string& id, const std::string& node) {
    std::filesystem::create_directories(folders.byId);
    const std::string path = folders.byId + "/" + id;
    std::filesystem::create_symlink("../../" + node, path);
    return path;
  }

  SerialDeviceFolders folders;

 private:
  void LinkClassDevice(const std::string& name, const std::filesystem::path& device,
                       const std::string& driver) {
    namespace fs = std::filesystem;
    const fs::path driverDir = dir_.File("sys/bus/drivers/" + driver);
    fs::create_directories(driverDir);
    if (!fs::exists(device / "driver")) fs::create_symlink(driverDir, device / "driver");
    const fs::path classDir = fs::path(folders.sysClassTty) / name;
    fs::create_directories(classDir);
    fs::create_symlink(device, classDir / "device");
  }

  ScratchDir dir_;
};
