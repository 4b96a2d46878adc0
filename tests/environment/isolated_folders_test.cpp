// Every test runs with a home and XDG folders of its own (tests/CMakeLists.txt
// puts tests/support/isolated_test.sh before each test command), so a test
// can neither read the user's settings nor leave files in the user's folders.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string UserDatabaseHome() {
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

class IsolatedFolder : public testing::TestWithParam<const char*> {};

TEST_P(IsolatedFolder, IsAScratchFolderOutsideTheUsersHome) {
  const char* value = std::getenv(GetParam());
  ASSERT_NE(value, nullptr) << GetParam() << " is not set";
  const std::filesystem::path folder = std::filesystem::weakly_canonical(value);
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
  EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
  EXPECT_EQ(::access(folder.c_str(), W_OK), 0) << folder;
  const std::string home = UserDatabaseHome();
  if (!home.empty() && home != "/") {
    const auto realHome = std::filesystem::weakly_canonical(home);
    EXPECT_NE(folder, realHome) << GetParam();
    EXPECT_FALSE(Inside(folder, realHome)) << GetParam() << " = " << folder;
  }
}

INSTANTIATE_TEST_SUITE_P(Tests, IsolatedFolder,
                         testing::Values("HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                         "XDG_RUNTIME_DIR"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST(IsolatedFolders, RuntimeFolderIsPrivateAndTheOthersLieInTheScratchHome) {
  struct stat st {};
  ASSERT_EQ(::stat(std::getenv("XDG_RUNTIME_DIR"), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // Qt ignores a runtime folder others may read
  const std::filesystem::path home = std::getenv("HOME");
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
    EXPECT_TRUE(Inside(std::getenv(name), home)) << name;
  }
}

}  // namespace
