// A fresh folder for one test's files under $TMPDIR (or /tmp), removed with its
// content when the test ends. Works with GoogleTest and Qt Test alike.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

struct ScratchDir {
  explicit ScratchDir(const std::string& prefix = "k75-test") {
    const char* tmp = ::getenv("TMPDIR");
    std::string name =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) path = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool ok() const { return !path.empty(); }
  std::string File(const std::string& name) const { return path + "/" + name; }

  std::string path;  // empty when the folder could not be made
};
