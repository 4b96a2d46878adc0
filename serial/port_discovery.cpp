#include "port_discovery.h"

#include <sys/stat.h>

std::vector<std::string> ExistingPorts(const std::vector<std::string>& candidates) {
  std::vector<std::string> found;
  for (const std::string& path : candidates) {
    struct stat info;
    // lstat, like `ls`: a dangling symlink left by an unplugged adapter still shows.
    if (!path.empty() && ::lstat(path.c_str(), &info) == 0) found.push_back(path);
  }
  return found;
}
