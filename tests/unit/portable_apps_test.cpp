// PortableApps.com folders over trees held in memory: when a description is
// taken, why one is ignored, what each launcher is named and shown with, and
// that such a folder makes its parent a category.
#include "discovery/portable_apps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discovery/folder_facts.h"
#include "discovery/portable_apps_program.h"
#include "executable/memory_file_system.h"
#include "utils/ini.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Tests expect launcher paths relative to this folder; its parent, /Apps, is the first place that
// counts as outside.
const fs::path kFolder = "/Apps/FooPortable";

// Puts the control lines last, each bringing its own line break, so a caller can append more text
// after them. Passing another format line replaces the one that marks the description as a
// PortableApps.com one.
std::string described(const std::string& control, const std::string& format = "Type=PortableApps.comFormat") {
  return "[Format]\n" + format + "\n[Details]\nName=Foo Portable\n[Control]\n" + control;
}

struct LayoutCase {
  std::string_view name;
  // Raw bytes, so a row can also hold a byte order mark or a nul character.
  std::string info;  // the appinfo.ini text
  PortableAppsStatus status;
  // Either the key that has no usable value, such as Start2, or the start value exactly as the
  // description spells it, backslashes included. It is compared in every row and is empty for the
  // other outcomes.
  std::string detail;                  // expected, when ignored
  std::vector<std::string> launchers;  // expected, relative to the folder, when recognised
};

// Builds a new tree for each call, so rows cannot affect one another. Other.exe really exists
// beside the folder: a start of ..\Other.exe is thus refused for where it leads and not because
// nothing is there. App/Folder.exe is a folder with a program's name, for the row that must not
// take it as a launcher.
PortableAppsLayout layout_of(const std::string& info) {
  InMemoryFileSystem disk;
  disk.add_file(kFolder / "FooPortable.exe");
  disk.add_file(kFolder / "FooPortable2.exe");
  disk.add_file(kFolder / "App" / "Foo" / "foo.exe");
  disk.add_folder(kFolder / "App" / "Folder.exe");
  disk.add_file("/Apps/Other.exe");
  disk.add_text_file(portable_apps_info_file(kFolder), info);
  return read_portable_apps_layout(disk, kFolder);
}

// With Icons=2 the launchers come from Start1 and Start2, and a gap or a missing file in either
// one rejects the whole description. With Icons absent, 1 or not a number, only Start is read, so
// Icons=two ignores Start1. Two starts that name the same file give one launcher.
TEST(PortableAppsLayout, DecidesOverTheDescription) {
  using S = PortableAppsStatus;
  // App\..\..\Other.exe climbs from App to the folder and from there to /Apps, so it is outside
  // although it begins inside. The rows with a nul character need the s suffix, since a plain
  // literal would end at the nul when turned into a string. The too large row appends kMaxIniBytes
  // semicolons to a valid description, which puts it over the limit by the length of that
  // description.
  const LayoutCase cases[] = {
      {"one launcher", described("Start=FooPortable.exe\n"), S::Recognized, "", {"FooPortable.exe"}},
      {"a launcher below the folder", described("Start=App\\Foo\\foo.exe\n"), S::Recognized, "", {"App/Foo/foo.exe"}},
      {"forward slashes and dots", described("Start=./App/./Foo//foo.exe\n"), S::Recognized, "", {"App/Foo/foo.exe"}},
      {"type in another case",
       described("Start=FooPortable.exe\n", "type=portableapps.comformat"),
       S::Recognized,
       "",
       {"FooPortable.exe"}},
      {"two icons",
       described("Icons=2\nStart1=FooPortable.exe\nName1=Foo\nStart2=FooPortable2.exe\nName2=Bar\n"),
       S::Recognized,
       "",
       {"FooPortable.exe", "FooPortable2.exe"}},
      {"two icons, one launcher",
       described("Icons=2\nStart1=FooPortable.exe\nStart2=FooPortable.exe\n"),
       S::Recognized,
       "",
       {"FooPortable.exe"}},
      {"icons not a number",
       described("Icons=two\nStart=FooPortable.exe\nStart1=FooPortable2.exe\n"),
       S::Recognized,
       "",
       {"FooPortable.exe"}},
      {"icons of one", described("Icons=1\nStart=FooPortable.exe\n"), S::Recognized, "", {"FooPortable.exe"}},
      {"another format", described("Start=FooPortable.exe\n", "Type=Other"), S::NotFormat, "", {}},
      {"no format section", "[Control]\nStart=FooPortable.exe\n", S::NotFormat, "", {}},
      {"no start", described("Icons=1\n"), S::NoLauncher, "Start", {}},
      {"empty start", described("Start=  \n"), S::NoLauncher, "Start", {}},
      {"second start missing", described("Icons=2\nStart1=FooPortable.exe\n"), S::NoLauncher, "Start2", {}},
      {"launcher not there", described("Start=Missing.exe\n"), S::LauncherMissing, "Missing.exe", {}},
      {"launcher is a folder", described("Start=App\\Folder.exe\n"), S::LauncherMissing, "App\\Folder.exe", {}},
      {"second launcher not there",
       described("Icons=2\nStart1=FooPortable.exe\nStart2=Missing.exe\n"),
       S::LauncherMissing,
       "Missing.exe",
       {}},
      {"parent folder", described("Start=..\\Other.exe\n"), S::LauncherOutside, "..\\Other.exe", {}},
      {"parent folder later",
       described("Start=App\\..\\..\\Other.exe\n"),
       S::LauncherOutside,
       "App\\..\\..\\Other.exe",
       {}},
      {"dots Windows reads as parent", described("Start=.. \\Other.exe\n"), S::LauncherOutside, ".. \\Other.exe", {}},
      {"drive path", described("Start=C:\\Apps\\Other.exe\n"), S::LauncherOutside, "C:\\Apps\\Other.exe", {}},
      {"drive-relative path", described("Start=C:Other.exe\n"), S::LauncherOutside, "C:Other.exe", {}},
      {"rooted path", described("Start=\\Apps\\Other.exe\n"), S::LauncherOutside, "\\Apps\\Other.exe", {}},
      {"unc path", described("Start=\\\\server\\share\\x.exe\n"), S::LauncherOutside, "\\\\server\\share\\x.exe", {}},
      {"posix root", described("Start=/Apps/Other.exe\n"), S::LauncherOutside, "/Apps/Other.exe", {}},
      {"device", described("Start=App\\nul.exe\n"), S::LauncherOutside, "App\\nul.exe", {}},
      {"nul inside the name",
       described("Start=FooPortable.exe\0..\\x\n"s),
       S::LauncherMissing,
       "FooPortable.exe\0..\\x"s,
       {}},
      {"too large", described("Start=FooPortable.exe\n") + std::string(kMaxIniBytes, ';'), S::TooLarge, "", {}},
      {"utf-16 big-endian", "\xFE\xFF"s, S::NotText, "", {}},
  };
  for (const LayoutCase& c : cases) {
    const PortableAppsLayout layout = layout_of(c.info);
    EXPECT_EQ(layout.status, c.status) << c.name;
    EXPECT_EQ(layout.detail, c.detail) << c.name;
    std::vector<std::string> launchers;
    for (const PortableLauncher& launcher : layout.launchers) {
      // Works on the path text alone and gives forward slashes on every platform, so one expected
      // spelling such as App/Foo/foo.exe is enough.
      launchers.push_back(launcher.path.lexically_relative(kFolder).generic_string());
    }
    EXPECT_EQ(launchers, c.launchers) << c.name;
  }
}

TEST(PortableAppsLayout, FolderWithoutDescriptionOrWithAnUnreadableOne) {
  InMemoryFileSystem disk;
  disk.add_file(kFolder / "FooPortable.exe");
  EXPECT_EQ(read_portable_apps_layout(disk, kFolder).status, PortableAppsStatus::Absent);
  disk.add_text_file(portable_apps_info_file(kFolder), described("Start=FooPortable.exe\n"));
  // The description is valid and its launcher exists, so being unreadable is all that separates
  // this from a recognised folder.
  disk.make_unreadable(portable_apps_info_file(kFolder));
  const PortableAppsLayout layout = read_portable_apps_layout(disk, kFolder);
  EXPECT_EQ(layout.status, PortableAppsStatus::Unreadable);
  // Only asks that some reason is given, without fixing its wording.
  EXPECT_FALSE(layout.detail.empty());
}

TEST(PortableAppsLayout, NamesAndIconFromTheDescription) {
  InMemoryFileSystem disk;
  disk.add_file(kFolder / "FooPortable.exe");
  // Both starts name the same file and only the first has a name. The single launcher that remains
  // keeps the name of the first entry.
  disk.add_text_file(portable_apps_info_file(kFolder),
                     described("Icons=2\nStart1=FooPortable.exe\nName1=Foo Editor\nStart2=FooPortable.exe\n"));
  PortableAppsLayout layout = read_portable_apps_layout(disk, kFolder);
  ASSERT_EQ(layout.status, PortableAppsStatus::Recognized);
  EXPECT_EQ(layout.details_name, "Foo Portable");
  // The icon is reported only when its file exists, and none has been added yet.
  EXPECT_EQ(layout.app_icon, std::nullopt);
  ASSERT_EQ(layout.launchers.size(), 1u);
  EXPECT_EQ(layout.launchers[0].name, "Foo Editor");

  // The icon is looked for beside the description. Reading the layout again picks up the new file,
  // while the layout read earlier would still have none.
  disk.add_file(layout.app_info.parent_path() / "appicon.ico");
  layout = read_portable_apps_layout(disk, kFolder);
  EXPECT_EQ(layout.app_icon, layout.app_info.parent_path() / "appicon.ico");
}

// Which name and icon a launcher's shortcut is given, by what the launcher
// itself says.
TEST(PortableAppsLayout, LauncherHints) {
  // Never added to the disk: the hint passes on the path found in the layout and does not look for
  // the file again.
  const fs::path icon = kFolder / "App" / "AppInfo" / "appicon.ico";
  struct Case {
    std::string_view name;
    std::optional<std::string> own_name;  // NameN
    std::optional<std::string> details_name;
    ExecutableFacts facts;
    std::optional<std::string> hint_name;
    // Whether the hinted name goes ahead of the one from the launcher's version resource. It is
    // true for a usable NameN, or when the launcher has no usable version name; a details name
    // next to a usable version name is only a fallback.
    bool preferred;
    // Whether the layout's icon is hinted, which happens when the launcher has no icon of its own,
    // whatever becomes of the name.
    bool icon;
  };
  // Has both a version name and an icon, so its rows expect no icon hint, and the details name
  // stays a fallback.
  ExecutableFacts versioned;
  versioned.product_name = "Foo";
  versioned.icon_count = 1;
  ExecutableFacts original_only;
  original_only.original_filename = "foo.exe";
  ExecutableFacts boilerplate;  // a description the cleaning leaves nothing of
  boilerplate.file_description = "http://example.com";
  // A name has to be usable as a Windows file name. Foo: Editor fails for its colon and the
  // details name takes over; a/b fails for its slash and CON as a reserved device name, which
  // leaves no name to hint.
  const Case cases[] = {
      {"NameN first", "Foo Editor", "Foo Portable", versioned, "Foo Editor", true, false},
      {"version name first, details as fallback", std::nullopt, "Foo Portable", versioned, "Foo Portable", false,
       false},
      {"an original file name is a version name", std::nullopt, "Foo Portable", original_only, "Foo Portable", false,
       true},
      {"no version name", std::nullopt, "Foo Portable", ExecutableFacts{}, "Foo Portable", true, true},
      {"a description that cleans to nothing", std::nullopt, "Foo Portable", boilerplate, "Foo Portable", true, true},
      {"NameN not a file name", "Foo: Editor", "Foo Portable", ExecutableFacts{}, "Foo Portable", true, true},
      {"no usable name at all", "a/b", "CON", ExecutableFacts{}, std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    InMemoryFileSystem disk;
    disk.add_file(kFolder / "FooPortable.exe", 100, c.facts);
    // The launcher's version facts and icon count reach launcher_hints through these records, over
    // a disk that holds this one file.
    ExecutableRecords records(disk);
    PortableAppsLayout layout;
    layout.status = PortableAppsStatus::Recognized;
    layout.details_name = c.details_name;
    layout.app_icon = icon;
    const PortableLauncher launcher{kFolder / "FooPortable.exe", c.own_name};
    const ShortcutHints hints = launcher_hints(layout, launcher, records);
    EXPECT_EQ(hints.name, c.hint_name) << c.name;
    // Without a name there is nothing to prefer, so the flag is compared only when a name was
    // hinted.
    if (hints.name) {
      EXPECT_EQ(hints.preferred, c.preferred) << c.name;
    }
    EXPECT_EQ(hints.icon.has_value(), c.icon) << c.name;
  }
}

// A fresh PortableApps.com folder holds its launcher and App folder but no
// Data folder yet, so the folder tests alone would not take it for a
// program: its description does, and its parent is a category.
TEST(PortableAppsLayout, MakesItsParentACategory) {
  InMemoryFileSystem disk;
  disk.add_file(kFolder / "FooPortable.exe");
  disk.add_file(kFolder / "help.html");
  disk.add_file(kFolder / "App" / "Foo" / "foo.exe");
  FolderFacts without(disk);
  // The question is put to the parent, since holding a program folder is what makes a category.
  EXPECT_FALSE(without.holds_program_folders("/Apps"));
  disk.add_text_file(portable_apps_info_file(kFolder), described("Start=FooPortable.exe\n"));
  // Made anew after the description was added, so the answer cannot rest on anything the first
  // object learned about the folder.
  FolderFacts with(disk);
  EXPECT_TRUE(with.holds_program_folders("/Apps"));
}

}  // namespace
}  // namespace pinwright
