/*
 * Checks which file names count as install scripts, first by the built-in names and then by
 * configured patterns matched against the name or the full path.
 */
#include "discovery/script_match.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

// Case is ignored throughout. "install" does not count inside "uninstall", yet "setup" counts even
// after "un" or "uninstall-". The two English words need .bat or .cmd at the very end, while
// 绿化.cmd may be followed by more.
TEST(InstallScripts, BuiltInNames) {
  const std::pair<const char*, bool> cases[] = {
      {"Setup.CMD", true},      {"setup.bat", true},           {"my-install.bat", true}, {"INSTALL.cmd", true},
      {"绿化.cmd", true},       {"绿化.cmd.txt", true},        {"一键绿化.BAT", true},   {"install.bat.bak", false},
      {"setup.exe", false},     {"readme.txt", false},         {"uninstall.cmd", false}, {"绿化.exe", false},
      {"Uninstall.BAT", false}, {"uninstall-setup.bat", true}, {"RunSetup.cmd", true},   {"unsetup.bat", true},
  };
  // An empty path and no patterns leave the built-in names to decide alone.
  for (const auto& [name, script] : cases) EXPECT_EQ(is_install_script(name, "", {}), script) << name;
}

TEST(InstallScripts, ConfiguredPatterns) {
  const auto matches = [](const char* name, const char* path, const char* pattern) {
    return is_install_script(name, path, {pattern});
  };
  // A star pattern must cover the whole text, so "*.reg" rejects a further ending and "post*"
  // rejects a prefix. Without a star, "fix" is found anywhere in the name.
  EXPECT_TRUE(matches("fonts.reg", "D:\\Apps\\Tool\\fonts.reg", "*.reg"));
  EXPECT_FALSE(matches("fonts.reg.bak", "D:\\Apps\\Tool\\fonts.reg.bak", "*.reg"));
  EXPECT_TRUE(matches("PostInstall.exe", "D:\\Apps\\Tool\\PostInstall.exe", "post*"));
  EXPECT_FALSE(matches("RePost.exe", "D:\\Apps\\Tool\\RePost.exe", "post*"));
  EXPECT_TRUE(matches("anything", "D:\\Apps\\Tool\\anything", "*"));
  EXPECT_TRUE(matches("a-fix-b.cmd", "D:\\Apps\\Tool\\a-fix-b.cmd", "*FIX*"));
  EXPECT_TRUE(matches("a-fix-b.cmd", "D:\\Apps\\Tool\\a-fix-b.cmd", "fix"));
  EXPECT_TRUE(matches("fix.cmd", "D:\\Apps\\Tool\\fix.cmd", "d:\\apps\\tool\\FIX.cmd"));
  EXPECT_FALSE(matches("fix.cmd", "D:\\Apps\\Other\\fix.cmd", "D:\\Apps\\Tool\\fix.cmd"));
  // Case folding reaches beyond ASCII: Ä matches ä.
  EXPECT_TRUE(matches("ÄNDERN.cmd", "x", "änd*"));
  // Patterns are tried after the built-in names and in order.
  EXPECT_TRUE(is_install_script("b.reg", "x", {"*.cmd", "*.reg"}));
}

}  // namespace
}  // namespace pinwright
