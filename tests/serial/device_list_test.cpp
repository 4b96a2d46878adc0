// Which serial devices are present and what they are, read from scratch
// folders laid out like /dev, /dev/serial/by-id and /sys.
#include "device_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_serial_tree.h"

namespace {

// Reduces the devices to their paths, so one comparison checks both which devices are listed and
// their order.
std::vector<std::string> Paths(const std::vector<SerialDeviceInfo>& devices) {
  std::vector<std::string> paths;
  for (const SerialDeviceInfo& d : devices) paths.push_back(d.path);
  return paths;
}

TEST(DeviceList, ListsTheFamiliesInNumberOrderAndNothingElse) {
  FakeSerialTree tree;
  ASSERT_TRUE(tree.ok());
  // Only numbered names of the ttyACM, ttyAMA, ttyS and ttyUSB families count: tty5, the bare
  // ttyUSB, ttyUSB0.lock and sda are left out. The list is sorted by family, then by number as a
  // number, so ttyUSB2 comes before ttyUSB10.
  for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyAMA0", "ttyS0", "ttyS1", "ttyS2",
                           "tty5", "ttyUSB", "ttyUSB0.lock", "sda", "ttyACM1"}) {
    tree.AddNode(name);
  }
  // Of the ttyS ports only those the kernel found a UART for (a port type
  // other than 0); ttyS0 has no type at all.
  tree.SetPortType("ttyS1", 4);  // 16550A
  // A type of 0 drops ttyS2 just as no type at all drops ttyS0.
  tree.SetPortType("ttyS2", 0);
  const std::string dev = tree.folders.dev + "/";
  EXPECT_EQ(Paths(ListSerialDevices(tree.folders)),
            (std::vector<std::string>{dev + "ttyACM0", dev + "ttyACM1", dev + "ttyAMA0",
                                      dev + "ttyS1", dev + "ttyUSB2", dev + "ttyUSB10"}));
}

TEST(DeviceList, DescribesUsbAdaptersFromSysfsAndAttachesTheirStableNames) {
  FakeSerialTree tree;
  ASSERT_TRUE(tree.ok());
  tree.AddNode("ttyUSB0");
  tree.AddUsbSysfs("ttyUSB0", "1-2", "ftdi_sio",
                   {"0403", "6001", "FTDI", "FT232R USB UART", "A50285BI"});
  // AddById returns the path of the stable name, which must then show up in the adapter's byId
  // list.
  const std::string id = tree.AddById("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0");
  tree.AddNode("ttyACM0");
  tree.AddUsbSysfs("ttyACM0", "1-3", "cdc_acm", {"2e8a", "000a", "", "", ""});
  tree.AddNode("ttyAMA0");
  tree.AddPlatformSysfs("ttyAMA0", "uart-pl011");
  // A stable name whose device is gone is no device of its own.
  tree.AddById("usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0", "ttyUSB7");

  const std::vector<SerialDeviceInfo> devices = ListSerialDevices(tree.folders);
  // Three devices, sorted as ttyACM0, ttyAMA0, ttyUSB0; the link to the missing ttyUSB7 adds none.
  ASSERT_EQ(devices.size(), 3u);

  const SerialDeviceInfo& acm = devices[0];
  EXPECT_EQ(acm.driver, "cdc_acm");
  EXPECT_EQ(acm.vendorId, "2e8a");
  EXPECT_TRUE(acm.byId.empty());
  // With ids but no names, the description falls back to the vendor and product ids.
  EXPECT_EQ(acm.Description(), "USB 2e8a:000a");

  const SerialDeviceInfo& ama = devices[1];
  EXPECT_EQ(ama.driver, "uart-pl011");
  EXPECT_TRUE(ama.vendorId.empty());
  // With no USB ids, the platform driver's name is the description.
  EXPECT_EQ(ama.Description(), "uart-pl011");

  const SerialDeviceInfo& usb = devices[2];
  EXPECT_EQ(usb.path, tree.folders.dev + "/ttyUSB0");
  EXPECT_EQ(usb.byId, std::vector<std::string>{id});
  EXPECT_EQ(usb.driver, "ftdi_sio");
  EXPECT_EQ(usb.vendorId, "0403");
  EXPECT_EQ(usb.productId, "6001");
  EXPECT_EQ(usb.Description(), "FTDI FT232R USB UART (serial A50285BI)");
}

TEST(DeviceList, WithoutSysfsOrByIdTheNodesAreStillListed) {
  FakeSerialTree tree;
  ASSERT_TRUE(tree.ok());
  tree.AddNode("ttyUSB0");
  const std::vector<SerialDeviceInfo> devices = ListSerialDevices(tree.folders);
  ASSERT_EQ(devices.size(), 1u);
  // No sysfs data leaves an empty description; the node is listed all the same.
  EXPECT_EQ(devices[0].Description(), "");
  EXPECT_TRUE(devices[0].byId.empty());
}

TEST(DeviceList, MissingDevFolderGivesNoDevices) {
  SerialDeviceFolders folders{"/nonexistent-k75/dev", "/nonexistent-k75/by-id",
                              "/nonexistent-k75/sys/class/tty"};
  // Missing folders give an empty list rather than an error.
  EXPECT_TRUE(ListSerialDevices(folders).empty());
}

TEST(DeviceDescription, UsesWhatTheAdapterTells) {
  struct Case {
    const char *driver, *vendorId, *productId, *manufacturer, *product, *serial;
    std::string expected;
  };
  // Manufacturer and product are joined by a space and followed by the serial in parentheses; a
  // product alone stands by itself; with no names the ids give "USB vendor:product" even when a
  // driver is known; a serial alone gives just its parentheses, and nothing at all an empty
  // string.
  const Case cases[] = {
      {"cp210x", "10c4", "ea60", "Silicon Labs", "CP2102 USB to UART Bridge Controller", "0001",
       "Silicon Labs CP2102 USB to UART Bridge Controller (serial 0001)"},
      {"ch341", "1a86", "7523", "", "USB Serial", "", "USB Serial"},
      {"ch341", "1a86", "7523", "", "", "", "USB 1a86:7523"},
      {"", "", "", "", "", "X1", "(serial X1)"},
      {"", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SerialDeviceInfo info;
    info.driver = c.driver;
    info.vendorId = c.vendorId;
    info.productId = c.productId;
    info.manufacturer = c.manufacturer;
    info.product = c.product;
    info.serial = c.serial;
    EXPECT_EQ(info.Description(), c.expected) << c.expected;
  }
}

}  // namespace
