#include "platform/win32.h"  // before the other Windows headers

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include "config/known_folders_win.h"
#include "config/path_variables.h"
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

// What the shell itself gives for `id`, asked here directly rather than
// through the code under test.
std::optional<std::string> shell_folder(REFKNOWNFOLDERID id) {
  PWSTR raw = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &raw);
  std::optional<std::string> folder;
  if (SUCCEEDED(hr) && raw != nullptr) folder = from_wide(raw);
  CoTaskMemFree(raw);
  return folder;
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
  EXPECT_EQ(*value_of(table, "Desktop"), *shell_folder(FOLDERID_Desktop));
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
// would still expand, only to the wrong place. The expected folders come
// from the SDK's FOLDERID constants, not from the program's table.
TEST(VariableTable, EachKnownFolderNameHasItsOwnFolder) {
  const struct {
    const char* name;
    const KNOWNFOLDERID& id;
  } cases[] = {
      {"ProgramFiles(x86)", FOLDERID_ProgramFilesX86},
      {"Desktop", FOLDERID_Desktop},
      {"Downloads", FOLDERID_Downloads},
      {"Videos", FOLDERID_Videos},
      {"Pictures", FOLDERID_Pictures},
      {"Music", FOLDERID_Music},
      {"Favorites", FOLDERID_Favorites},
      {"Personal", FOLDERID_Documents},
      {"PublicDesktop", FOLDERID_PublicDesktop},
      {"PublicDownloads", FOLDERID_PublicDownloads},
      {"PublicVideos", FOLDERID_PublicVideos},
      {"PublicPictures", FOLDERID_PublicPictures},
      {"PublicMusic", FOLDERID_PublicMusic},
      {"PublicPersonal", FOLDERID_PublicDocuments},
      {"Programs", FOLDERID_Programs},
      {"SendTo", FOLDERID_SendTo},
      {"StartMenu", FOLDERID_StartMenu},
      {"Startup", FOLDERID_Startup},
      {"QuickLaunch", FOLDERID_QuickLaunch},
  };
  const VariableTable table = build_variable_table(std::nullopt);
  for (const auto& c : cases) {
    const std::optional<std::string> folder = shell_folder(c.id);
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
  // Most of these folders exist in any profile, Wine's included, so the
  // comparison above cannot pass by finding none of them.
  for (const KNOWNFOLDERID* id : {&FOLDERID_Desktop, &FOLDERID_Documents, &FOLDERID_Programs, &FOLDERID_StartMenu}) {
    EXPECT_TRUE(shell_folder(*id));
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
