/*
 * Builds small folder trees on disk and checks how the folder tests classify them: green,
 * single-file or hybrid. A helper creates the listed entries below a temporary folder, and the
 * predicates then read them through the real Windows file system. Each table row gets a temporary
 * folder of its own, so files of one row cannot affect the next. The last test covers the
 * splitting of names into stem and extension.
 */
#include "discovery/folder_tests.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/directory_walk.h"
#include "platform/win_text.h"
#include "temp_folder.h"
#include "utils/stem_and_extension.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

// Makes `entries` inside `folder`: names ending in "/" are folders.
void make(const fs::path& folder, std::initializer_list<const char*> entries) {
  // Needed for the row with no entries, which must test an existing empty folder and not a missing
  // one.
  fs::create_directories(folder);
  // The copy into a string gives access to back(), which requires that no entry is an empty name.
  for (const std::string entry : entries) {
    const fs::path path = folder / to_path(entry);
    if (entry.back() == '/') {
      fs::create_directories(path);
    } else {
      // Lets a row name Sub/x.exe without listing Sub/ first; opening the file would fail if its
      // folder did not exist.
      fs::create_directories(path.parent_path());
      // The temporary stream closes at the end of the statement, so the file is complete before a
      // predicate looks at it.
      std::ofstream(path) << "x";
    }
  }
}

struct FolderCase {
  // The name is part of the input: a.exe and b.exe make a green folder in Editor but not in x64.
  const char* folder_name;
  std::initializer_list<const char*> entries;
  // The two answers are independent, and the Editor row expects both to be true.
  bool green;
  bool single;
};

TEST(FolderTests, GreenAndSingleFile) {
  // An executable alone does not make App green; it needs a companion such as README.md,
  // LICENSE.TXT or Data/, and notes.txt is not enough. A file named just .ini has no extension and
  // does not count. An icon keeps a folder single-file, but a further text file or sub-folder ends
  // that.
  const FolderCase cases[] = {
      {"Tool", {"tool.exe", "tool.dll"}, true, false},
      {"Tool", {"tool.exe"}, false, true},
      {"x64", {"a.exe", "b.exe"}, false, true},
      {"Editor", {"a.exe", "b.exe"}, true, true},
      {"App", {"app.exe", "README.md"}, true, false},
      {"App", {"app.exe", "notes.txt"}, false, false},
      {"App", {"app.exe", "LICENSE.TXT"}, true, false},
      {"App", {"app.exe", "Data/"}, true, false},
      {"App", {"app.exe", "app.ico"}, false, true},
      {"App", {"app.exe", "app.ico", "setup.txt"}, false, false},
      {"App", {"app.exe", "app.ico", "Sub/"}, false, false},
      {"App", {"APP.EXE", "config.JSON"}, true, false},
      {"App", {"app.exe", ".ini"}, false, false},
      {"App", {"app", "readme.md"}, false, false},
      {"App", {}, false, false},
      {"绿色", {"程序.exe", "数据.dat"}, true, false},
  };
  for (const auto& c : cases) {
    TempFolder root;
    const fs::path folder = root / to_path(c.folder_name);
    make(folder, c.entries);
    EXPECT_EQ(is_green_dir(windows_file_system(), folder), c.green) << c.folder_name << " " << c.entries.size();
    EXPECT_EQ(is_single_file_dir(windows_file_system(), folder), c.single) << c.folder_name << " " << c.entries.size();
  }
  // A folder that cannot be read answers false to both questions.
  EXPECT_FALSE(is_green_dir(windows_file_system(), "Z:\\no\\such\\folder"));
  EXPECT_FALSE(is_single_file_dir(windows_file_system(), "Z:\\no\\such\\folder"));
}

TEST(FolderTests, Hybrid) {
  struct Case {
    std::initializer_list<const char*> entries;
    bool hybrid;
  };
  // The share is the number of files that are neither executables nor icons, divided by the number
  // of files directly in the folder. Sub-folders are not counted: three others among nine files
  // give 0.33 and fail, though counting Sub would make it 0.3 and pass.
  const Case cases[] = {
      {{"tool.exe", "readme.txt", "Sub/x.exe", "Sub/x.ini"}, false},  // other share 0.5
      {{"a.exe", "b.exe", "a.ico", "Sub/x.exe", "Sub/x.ini"}, true},  // share 0, one program folder
      {{"a.exe", "b.exe", "c.exe", "notes.txt", "Sub/x.exe"}, true},  // 0.25, single-file sub-folder
      {{"a.exe", "Sub/", "Other/notes.txt"}, false},                  // no program sub-folder
      {{"a.exe", "b.txt", "c.txt", "Sub/x.exe"}, false},
      // A share of exactly 0.3 is not above the limit; one more other file is.
      {{"1.exe", "2.exe", "3.exe", "4.exe", "5.exe", "6.exe", "7.exe", "a.txt", "b.txt", "c", "Sub/x.exe"}, true},
      {{"1.ico", "2.ico", "1.exe", "2.exe", "3.exe", "4.exe", "5.exe", "a.txt", "b.txt", "c", "Sub/x.exe"}, true},
      {{"1.exe", "2.exe", "3.exe", "4.exe", "5.exe", "6.exe", "a.txt", "b.txt", "c", "Sub/x.exe"}, false},
      {{"Sub/x.exe", "Sub/x.ini"}, false},  // no executable of its own
      {{"a.exe", "b.exe"}, false},          // no sub-folder
  };
  for (const auto& c : cases) {
    TempFolder root;
    make(root.path(), c.entries);
    EXPECT_EQ(is_hybrid_dir(windows_file_system(), root.path(), std::vector<std::string>{}), c.hybrid)
        << *c.entries.begin() << " " << c.entries.size();
  }
}

TEST(FolderTests, HybridSkipList) {
  TempFolder root;
  make(root.path(), {"a.exe", "notes.txt", "Backup/old.exe", "Backup/old.ini", "Tools/t.exe"});
  // notes.txt makes the share 0.5; skipping it by name fragment makes a hybrid.
  EXPECT_FALSE(is_hybrid_dir(windows_file_system(), root.path(), std::vector<std::string>{}));
  // The fragment matches in any case. With notes.txt skipped, a.exe is the only file left and the
  // share falls from 0.5 to 0.
  EXPECT_TRUE(is_hybrid_dir(windows_file_system(), root.path(), {"NOTES"}));
  // An existing path matches only that very entry.
  const std::string notes = path_text(root / "notes.txt");
  EXPECT_TRUE(is_hybrid_dir(windows_file_system(), root.path(), {notes}));
  // An empty entry (no configuration file) matches nothing.
  EXPECT_FALSE(is_hybrid_dir(windows_file_system(), root.path(), {""}));
}

TEST(FolderTests, NameParts) {
  EXPECT_EQ(lower_extension_of("A.EXE"), "exe");
  // The dot in the folder name x.y is ignored, and only the part after the last dot of the file
  // name counts.
  EXPECT_EQ(lower_extension_of("D:\\x.y\\archive.tar.GZ"), "gz");
  EXPECT_EQ(lower_extension_of(".config"), "");
  EXPECT_EQ(lower_extension_of("name."), "");
  EXPECT_EQ(lower_extension_of("noext"), "");
  // An extension that is not valid UTF-16 gives nullopt, which differs from the empty text for no
  // extension. A broken character in the stem, as in the next check, does no harm.
  EXPECT_EQ(lower_extension_of(std::wstring(L"ok.e") + wchar_t(0xD800)), std::nullopt);
  EXPECT_EQ(lower_extension_of(std::wstring(L"bad") + wchar_t(0xD800) + L".EXE"), "exe");
  EXPECT_EQ(file_stem("README.md"), "README");
  EXPECT_EQ(file_stem(".config"), ".config");
  EXPECT_EQ(file_stem("a.tar.gz"), "a.tar");
}

}  // namespace
}  // namespace pinwright
