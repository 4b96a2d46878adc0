// A fresh directory for a test's files, removed with its content afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

struct ScratchDir {
  ScratchDir() {
    std::string name = testing::TempDir() + "k75-sim-test-XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) path = name;
  }
  ~ScratchDir() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string path;
};
