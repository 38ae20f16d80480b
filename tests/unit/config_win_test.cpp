#include "config/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win_text.h"
#include "temp_folder.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

// A folder with a Chinese name inside the test's own temporary folder.
class LoadConfigTest : public testing::Test {
 protected:
  void SetUp() override { fs::create_directory(folder_); }

  // Writes `bytes` to `name` in the folder and returns the file's path text.
  std::string write(std::string_view name, std::string_view bytes) {
    const fs::path path = folder_ / to_path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path_text(path);
  }

  TempFolder temp_;
  fs::path folder_ = temp_ / to_path("配置测试");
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
