#include "config/config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/win_text.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

// A fresh folder with a Chinese name under the temporary folder; removed
// after a passing test, kept after a failing one so it can be looked at.
class LoadConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = fs::temp_directory_path() / to_path("配置测试-" + std::to_string(stamp));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!HasFailure()) fs::remove_all(folder_, ignored);
  }

  // Writes `bytes` to `name` in the folder and returns the file's path text.
  std::string write(std::string_view name, std::string_view bytes) {
    const fs::path path = folder_ / to_path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path_text(path);
  }

  fs::path folder_;
};

TEST_F(LoadConfigTest, ReadsAChinesePathAndExpandsCurDir) {
  const std::string path =
      write("配置.toml", "[[shortcut]]\nexec = \"%CurDir%\\app\\应用.exe\"\nname = \"%CurFile%\"\n");
  const Result<ConfigInfo> config = load_config(path).config;
  ASSERT_TRUE(config.ok()) << config.error().message;
  ASSERT_EQ(config->shortcut.size(), 1u);
  EXPECT_EQ(config->shortcut[0].exec, path_text(folder_) + "\\app\\应用.exe");
  EXPECT_EQ(config->shortcut[0].name, path);
}

TEST_F(LoadConfigTest, FailsForMissingBrokenAndNonUtf8Files) {
  EXPECT_FALSE(load_config(path_text(folder_ / L"missing.toml")).config.ok());
  EXPECT_FALSE(load_config(write("broken.toml", "[[shortcut]\n")).config.ok());
  EXPECT_FALSE(load_config(write("latin1.toml", "name = { \"a.exe\" = \"caf\xE9\" }\n")).config.ok());
}

}  // namespace
}  // namespace pinwright
