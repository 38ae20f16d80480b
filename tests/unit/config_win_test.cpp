#include "config/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "config/path_variables.h"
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

// Building the variable table asks the shell for every known folder, which
// takes milliseconds; a file of many strings must build it once, not once
// per string.
TEST_F(LoadConfigTest, BuildsTheVariableTableOncePerFile) {
  constexpr std::size_t kEntries = 1000;  // two strings each
  std::string text;
  for (std::size_t i = 0; i < kEntries; ++i) {
    text += "[[shortcut]]\nexec = \"%CurDir%\\a" + std::to_string(i) + ".exe\"\nname = \"%CurDrv%\"\n";
  }
  const std::string path = write("many.toml", text);

  std::vector<std::optional<std::string>> built_for;
  const Result<ConfigInfo> config = load_config(path, [&](const std::optional<std::string>& context) {
                                      built_for.push_back(context);
                                      return build_variable_table(context);
                                    }).config;

  ASSERT_TRUE(config.ok()) << config.error().message;
  ASSERT_EQ(config->shortcut.size(), kEntries);
  EXPECT_EQ(config->shortcut[7].exec, path_text(folder_) + "\\a7.exe");
  EXPECT_EQ(config->shortcut[7].name, drive_of(path));
  ASSERT_EQ(built_for.size(), 1u);
  EXPECT_EQ(built_for[0], path);
}

}  // namespace
}  // namespace pinwright
