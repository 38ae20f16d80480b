#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include "config/known_folders_win.h"
#include "config/path_variables.h"
#include "platform/win32.h"
#include "platform/win_text.h"

namespace pinwright {
namespace {

// Sets an environment variable of this process for one test and restores
// it afterwards: the tests share the process and run in random order.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    if (const DWORD size = GetEnvironmentVariableW(name, nullptr, 0); size != 0) {
      std::wstring old(size, L'\0');
      old.resize(GetEnvironmentVariableW(name, old.data(), size));
      old_ = std::move(old);
    }
    EXPECT_TRUE(SetEnvironmentVariableW(name, value));
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> old_;
};

std::vector<std::string> names_of(const VariableTable& table) {
  std::vector<std::string> names;
  for (const auto& entry : table) names.push_back(entry.first);
  return names;
}

const std::string* value_of(const VariableTable& table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

TEST(VariableTable, BuiltInsComeFirstInTheirOrder) {
  const VariableTable table = build_variable_table("D:\\Portable\\cfg.toml");
  const std::vector<std::string> expected = {
      "CurDir",        "CurFile",         "CurDrv",       "ProgramFiles",   "ProgramFiles(x86)", "Desktop",
      "Downloads",     "Videos",          "Pictures",     "Music",          "Favorites",         "Personal",
      "PublicDesktop", "PublicDownloads", "PublicVideos", "PublicPictures", "PublicMusic",       "PublicPersonal",
      "Programs",      "SendTo",          "StartMenu",    "Startup",        "QuickLaunch"};
  // A folder the system cannot give is left out (Wine has no 32-bit program
  // files folder, for one); the others keep their order, and the
  // environment follows them.
  const auto names = names_of(table);
  std::vector<std::string> built_ins;
  for (const auto& name : names) {
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) break;
    built_ins.push_back(name);
  }
  std::vector<std::string> in_order;
  std::copy_if(expected.begin(), expected.end(), std::back_inserter(in_order), [&](const std::string& n) {
    return std::find(built_ins.begin(), built_ins.end(), n) != built_ins.end();
  });
  EXPECT_EQ(built_ins, in_order);
  for (const char* name : {"CurDir", "ProgramFiles", "Desktop", "Personal", "Programs", "StartMenu", "Startup"}) {
    EXPECT_NE(std::find(built_ins.begin(), built_ins.end(), name), built_ins.end()) << name;
  }
  EXPECT_EQ(*value_of(table, "CurDir"), "D:\\Portable");
  EXPECT_EQ(*value_of(table, "CurFile"), "D:\\Portable\\cfg.toml");
  EXPECT_EQ(*value_of(table, "CurDrv"), "D:");
}

TEST(VariableTable, ProgramFilesIsBesideWindowsWhateverTheEnvironmentSays) {
  const ScopedVariable program_files(L"ProgramFiles", L"X:\\Elsewhere");
  const VariableTable table = build_variable_table(std::nullopt);
  EXPECT_EQ(value_of(table, "CurDir"), nullptr);
  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::string expected = path_text(std::filesystem::path(windows).parent_path() / L"Program Files");
  EXPECT_EQ(*value_of(table, "ProgramFiles"), expected);
  EXPECT_EQ(expand_path_variables("%PROGRAMFILES%\\x"), expected + "\\x");
}

TEST(VariableTable, EnvironmentVariablesFollowAndNeverOverride) {
  const ScopedVariable variable(L"PINWRIGHT_TEST_VARIABLE", L"值 %Desktop%");
  const ScopedVariable desktop(L"Desktop", L"not this");
  const VariableTable table = build_variable_table(std::nullopt);
  EXPECT_EQ(*value_of(table, "PINWRIGHT_TEST_VARIABLE"), "值 %Desktop%");
  EXPECT_EQ(*value_of(table, "Desktop"),
            *get_known_folder({0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}}));
  // The value of a variable is never expanded again.
  EXPECT_EQ(expand_path_variables("%pinwright_test_variable%"), "值 %Desktop%");
  EXPECT_EQ(expand_path_variables("%windir%"), path_text(std::filesystem::path(_wgetenv(L"windir"))));
  // A drive's current folder, as the command interpreter keeps it.
  const ScopedVariable drive(L"=Q:", L"Q:\\dir");
  EXPECT_EQ(expand_path_variables("%=q:%"), "Q:\\dir");
}

TEST(VariableTable, CurDirOfRootsAndBareNames) {
  const struct {
    const char* context;
    const char* expanded;
  } cases[] = {
      {"D:\\Portable\\cfg.toml", "D:\\Portable\\a.exe"},
      {"D:\\cfg.toml", "D:\\\\a.exe"},
      {"cfg.toml", "\\a.exe"},
      {"配置\\cfg.toml", "配置\\a.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(expand_path_variables("%CurDir%\\a.exe", c.context), c.expanded) << c.context;
  EXPECT_EQ(expand_path_variables("%CurDir%\\a.exe"), "%CurDir%\\a.exe");
  EXPECT_EQ(expand_path_variables("%CurDrv%", "D:\\Portable\\cfg.toml"), "D:");
}

// Each name must carry its own folder: a name mapped to another folder's id
// would still expand, only to the wrong place.
TEST(VariableTable, EachKnownFolderNameHasItsOwnFolder) {
  const struct {
    const char* name;
    GUID id;
  } cases[] = {
      {"ProgramFiles(x86)", {0x7C5A40EF, 0xA0FB, 0x4BFC, {0x87, 0x4A, 0xC0, 0xF2, 0xE0, 0xB9, 0xFA, 0x8E}}},
      {"Desktop", {0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}}},
      {"Downloads", {0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}}},
      {"Videos", {0x18989B1D, 0x99B5, 0x455B, {0x84, 0x1C, 0xAB, 0x7C, 0x74, 0xE4, 0xDD, 0xFC}}},
      {"Pictures", {0x33E28130, 0x4E1E, 0x4676, {0x83, 0x5A, 0x98, 0x39, 0x5C, 0x3B, 0xC3, 0xBB}}},
      {"Music", {0x4BD8D571, 0x6D19, 0x48D3, {0xBE, 0x97, 0x42, 0x22, 0x20, 0x08, 0x0E, 0x43}}},
      {"Favorites", {0x1777F761, 0x68AD, 0x4D8A, {0x87, 0xBD, 0x30, 0xB7, 0x59, 0xFA, 0x33, 0xDD}}},
      {"Personal", {0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}}},
      {"PublicDesktop", {0xC4AA340D, 0xF20F, 0x4863, {0xAF, 0xEF, 0xF8, 0x7E, 0xF2, 0xE6, 0xBA, 0x25}}},
      {"PublicDownloads", {0x3D644C9B, 0x1FB8, 0x4F30, {0x9B, 0x45, 0xF6, 0x70, 0x23, 0x5F, 0x79, 0xC0}}},
      {"PublicVideos", {0x2400183A, 0x6185, 0x49FB, {0xA2, 0xD8, 0x4A, 0x39, 0x2A, 0x60, 0x2B, 0xA3}}},
      {"PublicPictures", {0xB6EBFB86, 0x6907, 0x413C, {0x9A, 0xF7, 0x4F, 0xC2, 0xAB, 0xF0, 0x7C, 0xC5}}},
      {"PublicMusic", {0x3214FAB5, 0x9757, 0x4298, {0xBB, 0x61, 0x92, 0xA9, 0xDE, 0xAA, 0x44, 0xFF}}},
      {"PublicPersonal", {0xED4824AF, 0xDCE4, 0x45A8, {0x81, 0xE2, 0xFC, 0x79, 0x65, 0x08, 0x36, 0x34}}},
      {"Programs", {0xA77F5D77, 0x2E2B, 0x44C3, {0xA6, 0xA2, 0xAB, 0xA6, 0x01, 0x05, 0x4A, 0x51}}},
      {"SendTo", {0x8983036C, 0x27C0, 0x404B, {0x8F, 0x08, 0x10, 0x2D, 0x10, 0xDC, 0xFD, 0x74}}},
      {"StartMenu", {0x625B53C3, 0xAB48, 0x4EC1, {0xBA, 0x1F, 0xA1, 0xEF, 0x41, 0x46, 0xFC, 0x19}}},
      {"Startup", {0xB97D20BB, 0xF46A, 0x4C97, {0xBA, 0x10, 0x5E, 0x36, 0x08, 0x43, 0x08, 0x54}}},
      {"QuickLaunch", {0x52A4F021, 0x7B75, 0x48A9, {0x9F, 0x6B, 0x4B, 0x87, 0xA2, 0x10, 0xBC, 0x8F}}},
  };
  const VariableTable table = build_variable_table(std::nullopt);
  for (const auto& c : cases) {
    const std::optional<std::string> folder = get_known_folder(c.id);
    const std::string* value = value_of(table, c.name);
    if (folder) {
      ASSERT_NE(value, nullptr) << c.name;
      EXPECT_EQ(*value, *folder) << c.name;
    } else if (value != nullptr) {
      // A folder the system cannot give leaves the name to the environment.
      const std::wstring name = to_wide(c.name);
      wchar_t environment[MAX_PATH] = {};
      ASSERT_NE(GetEnvironmentVariableW(name.c_str(), environment, MAX_PATH), 0u) << c.name;
      EXPECT_EQ(*value, from_wide(environment)) << c.name;
    }
  }
}

TEST(KnownFolders, SystemFolder) {
  const auto system = get_known_folder(kFolderSystem);
  ASSERT_TRUE(system);
  wchar_t expected[MAX_PATH];
  GetSystemDirectoryW(expected, MAX_PATH);
  EXPECT_TRUE(ascii_iequals(*system, from_wide(expected))) << *system;
}

}  // namespace
}  // namespace pinwright

namespace pinwright {
namespace {

TEST(VariableTable, KnownFoldersWinOverTheEnvironment) {
  const ScopedVariable program_files(L"ProgramFiles(x86)", L"X:\\Fake");
  const std::string expanded = expand_path_variables("%ProgramFiles(x86)%");
  EXPECT_NE(expanded, "X:\\Fake");
  EXPECT_NE(expanded, "%ProgramFiles(x86)%");
}

}  // namespace
}  // namespace pinwright
