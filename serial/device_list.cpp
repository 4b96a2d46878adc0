/*
 * Lists serial ports from a dev folder and describes them from sysfs, taking every folder from
 * SerialDeviceFolders. Names are limited to known tty families with numeric suffixes, and ttyS
 * ports without hardware are dropped. The remaining names are sorted by family and then by number.
 * Each port then gets the by-id links that resolve to the same file, plus the USB attributes found
 * above its sysfs device.
 */
#include "device_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// Only the first line counts, with trailing whitespace removed. A missing file reads as empty.
std::string ReadAttribute(const fs::path& file) {
  std::ifstream in(file);
  std::string value;
  std::getline(in, value);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
  return value;
}

const char* const kFamilies[] = {"ttyUSB", "ttyACM", "ttyAMA", "ttyS"};

// The kernel makes /dev/ttyS0 to ttyS31 whether or not a UART sits behind
// them; a port it found hardware for has a port type other than 0
// (PORT_UNKNOWN) in sysfs.
bool IsRealPort(const SerialDeviceFolders& folders, const std::string& name) {
  if (name.rfind("ttyS", 0) != 0) return true;
  const std::string type = ReadAttribute(fs::path(folders.sysClassTty) / name / "type");
  // An unreadable or empty type file also counts as no hardware.
  return !type.empty() && type != "0";
}

// Family first, then the number as a number.
bool NameBefore(const std::string& a, const std::string& b) {
  auto split = [](const std::string& name) {
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    const std::string number = name.substr(digits);
    // The number is limited to its first nine digits so stol cannot overflow. A name without
    // digits sorts as -1, ahead of numbered ones. ttyUSB2 comes before ttyUSB10 because (ttyUSB,
    // 2) < (ttyUSB, 10).
    return std::make_pair(name.substr(0, digits),
                          number.empty() ? -1L : std::stol(number.substr(0, 9)));
  };
  return split(a) < split(b);
}

// The tty's device in sysfs, then up its parents to the USB device that
// carries idVendor; stops at the sysfs root so scratch trees stay contained.
void DescribeFromSysfs(const SerialDeviceFolders& folders, const std::string& name,
                       SerialDeviceInfo& info) {
  std::error_code ec;
  const fs::path deviceLink = fs::path(folders.sysClassTty) / name / "device";
  const fs::path device = fs::canonical(deviceLink, ec);
  if (ec) return;
  const fs::path driver = fs::canonical(device / "driver", ec);
  if (!ec) info.driver = driver.filename().string();
  std::error_code rootError;
  // If the sysfs root cannot be resolved, the walk goes on up to the filesystem root.
  const fs::path sysRoot = fs::canonical(fs::path(folders.sysClassTty) / ".." / "..", rootError);
  for (fs::path at = device; !at.empty() && at != at.root_path(); at = at.parent_path()) {
    if (!rootError && at == sysRoot) break;
    if (fs::exists(at / "idVendor")) {
      info.vendorId = ReadAttribute(at / "idVendor");
      info.productId = ReadAttribute(at / "idProduct");
      info.manufacturer = ReadAttribute(at / "manufacturer");
      info.product = ReadAttribute(at / "product");
      info.serial = ReadAttribute(at / "serial");
      return;
    }
  }
}

}  // namespace

// Uses manufacturer and product joined by a space, else "USB vendor:product", else the driver
// name. A serial is appended in parentheses.
std::string SerialDeviceInfo::Description() const {
  std::string text = manufacturer;
  if (!product.empty()) text += (text.empty() ? "" : " ") + product;
  if (text.empty() && !vendorId.empty()) text = "USB " + vendorId + ":" + productId;
  if (text.empty()) text = driver;
  if (!serial.empty()) text += (text.empty() ? "" : " ") + std::string("(serial ") + serial + ")";
  return text;
}

bool IsListedSerialName(const std::string& name) {
  for (const char* family : kFamilies) {
    const std::string prefix = family;
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                    [](unsigned char c) { return std::isdigit(c); })) {
      return true;
    }
  }
  return false;
}

std::vector<SerialDeviceInfo> ListSerialDevices(const SerialDeviceFolders& folders) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder sets ec and yields no entries.
  for (const auto& entry : fs::directory_iterator(folders.dev, ec)) {
    const std::string name = entry.path().filename().string();
    if (IsListedSerialName(name) && IsRealPort(folders, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), NameBefore);

  // by-id links, grouped by the device they lead to.
  std::map<std::string, std::vector<std::string>> aliases;
  for (const auto& entry : fs::directory_iterator(folders.byId, ec)) {
    std::error_code linkError;
    const fs::path target = fs::canonical(entry.path(), linkError);
    // Links that fail to resolve are dropped, and the map is keyed by the resolved target.
    if (!linkError) aliases[target.string()].push_back(entry.path().string());
  }

  std::vector<SerialDeviceInfo> devices;
  for (const std::string& name : names) {
    SerialDeviceInfo info;
    info.path = (fs::path(folders.dev) / name).string();
    std::error_code pathError;
    // Matching uses the resolved path, so a by-id link counts only if it leads to the same file as
    // the dev entry.
    const fs::path canonical = fs::canonical(info.path, pathError);
    if (!pathError) {
      auto found = aliases.find(canonical.string());
      if (found != aliases.end()) {
        info.byId = found->second;
        std::sort(info.byId.begin(), info.byId.end());
      }
    }
    DescribeFromSysfs(folders, name, info);
    devices.push_back(std::move(info));
  }
  return devices;
}
