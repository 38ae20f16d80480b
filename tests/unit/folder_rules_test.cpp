// Whole trees held in memory, scanned as a run scans them: for each folder
// the rule that decided, the kind it gave, and the programs acted on; and
// the tree a list run draws of them. The rules' precedence is the table's
// order, and these trees pin it down.
#include "discovery/folder_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "discovery/folder_vocabulary.h"
#include "discovery/scan_tree.h"
#include "executable/memory_file_system.h"
#include "executable/pe_image.h"
#include "main/tree_reporter.h"
#include "report/catalogue.h"
#include "utils/path_text.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

// Makes x64 the native build in these tests whatever machine they run on.
constexpr std::uint16_t kAmd64 = 9;  // PROCESSOR_ARCHITECTURE_AMD64
// Root of every tree here. Files are given relative to it and the recorded lines are made relative
// to it again, so the root itself appears as a dot.
const fs::path kTree = "/Green";

// A GUI program with an icon, built for the processor its folder is named
// for (x64 unless it lies in an x86 folder).
ExecutableFacts program_facts_for(const fs::path& path) {
  ExecutableFacts facts;
  facts.gui = true;
  facts.icon_count = 1;
  // Only the direct parent's name counts, and it must be exactly x86: Kit/x86/kit.exe is an x86
  // build, while Kit/x64/kit.exe and Editor/editor.exe are x64.
  facts.machine = path.parent_path().filename() == "x86" ? kMachineX86 : kMachineX64;
  // Gives each program a description of its own, editor for editor.exe, unless the caller replaces
  // it.
  facts.file_description = path.stem().string();
  return facts;
}

// Start names the launcher that must exist in the folder. Foo holds FooPortable.exe and is taken
// as portable_apps; Bar has this same text but only bar.exe, so it must fall through to the other
// rules.
constexpr std::string_view kAppInfo =
    "[Format]\nType=PortableApps.comFormat\n[Details]\nName=Foo Portable\n[Control]\nStart=FooPortable.exe\n";

// Makes the files of `files`, relative to the tree: executables with the
// facts of a program ("name.exe|Text" says Text as its product and
// description), appinfo.ini with a description of FooPortable.exe, and the
// others small files; a name ending in "/" is an empty folder, and
// "name -> target" a link to the folder `target` beside it.
void make_tree(InMemoryFileSystem& disk, const std::vector<std::string_view>& files) {
  // The root is added first, so it exists even when the list of files is empty.
  disk.add_folder(kTree);
  for (std::string_view file : files) {
    std::string_view said;
    // The text after the bar is cut off before the path is looked at, or the extension would not
    // be .exe. For Code/current/code.exe|Code, said becomes Code and file becomes
    // Code/current/code.exe.
    if (const auto bar = file.find('|'); bar != std::string_view::npos) {
      said = file.substr(bar + 1);
      file = file.substr(0, bar);
    }
    // The arrow with its spaces is four characters long. 7zip/current -> 24.07 makes the link
    // /Green/7zip/current with the target text 24.07, and no file is added for the entry.
    if (const auto arrow = file.find(" -> "); arrow != std::string_view::npos) {
      disk.add_link(kTree / fs::path(std::string(file.substr(0, arrow))), std::string(file.substr(arrow + 4)));
      continue;
    }
    const fs::path path = kTree / fs::path(std::string(file));
    // Needed for folders without files, such as Suite/data/; the others are implied by the paths
    // of the files in them.
    if (file.ends_with('/')) {
      disk.add_folder(path);
    } else if (path.extension() == ".exe") {
      ExecutableFacts facts = program_facts_for(path);
      // Sets both texts to the same value, so two copies of a program can be recognised as one
      // product, as for Code/1.91.1 and Code/current. Without a bar only the description is set,
      // to the file's stem.
      if (!said.empty()) facts.product_name = facts.file_description = std::string(said);
      // All executables made here have the same size, so size cannot favour one candidate over
      // another.
      disk.add_file(path, 1024 * 1024, std::move(facts));
    } else if (path.filename() == "appinfo.ini") {
      // This file needs real content because its Start line is read; for the other plain files the
      // name and a size are enough.
      disk.add_text_file(path, std::string(kAppInfo));
    } else {
      disk.add_file(path, 10);
    }
  }
}

// Writes what the scan decided and did, a line each: "Folder: rule kind"
// for a verdict, "+ program" for a program acted on.
class RecordingSink final : public ScanSink {
 public:
  // Filled in the order the scan calls the sink, so comparing it with an expected list checks the
  // order of decisions and actions as well as their content.
  std::vector<std::string> lines;

  // Rule and kind are written separately because one rule can give different kinds: single_file
  // gives single_file for Tools but green for WordPad, which is named for one of its programs.
  void decided(const FolderVerdict& verdict) override {
    lines.push_back(relative(verdict.folder) + ": " + std::string(verdict.rule) + " " +
                    std::string(folder_kind_name(verdict.kind)));
  }
  void run_install_scripts(const fs::path&) override {}
  // Origin, hints and folder index are dropped; only which program was chosen, and when, is
  // recorded.
  void act_on_program(const fs::path& executable, ProgramOrigin, const ShortcutHints&,
                      std::optional<std::size_t>) override {
    lines.push_back("+ " + relative(executable));
  }
  // Leaves no line, so a program the scan could not settle shows up in these tests only as a
  // missing plus line.
  void unsettled(const fs::path&, std::string) override {}

 private:
  // Works on the text of the paths alone, since the tree exists only in memory, and writes forward
  // slashes on every platform so the expected lines can be plain literals.
  static std::string relative(const fs::path& path) { return path.lexically_relative(kTree).generic_string(); }
};

// The plan of a list run over the tree.
RunPlan list_plan() {
  RunPlan plan;
  plan.tree = kTree.string();
  plan.switches.list = true;
  plan.walk_lines = false;
  // The drawn tree prints this number next to the score, as in score 206 > 119, so changing it
  // changes the expected drawing too.
  plan.score_threshold = 119;
  // Decides the architecture folders: with this value the x64 build of App and Kit is the native
  // one and the x86 build gives no line.
  plan.processor_architecture = kAmd64;
  return plan;
}

// Takes a finished disk, for tests that need facts make_tree cannot express, such as a product
// that differs from the description. Records and scan must read the same disk.
std::vector<std::string> scan_lines(InMemoryFileSystem& disk) {
  ExecutableRecords records(disk);
  const RunPlan plan = list_plan();
  RecordingSink sink;
  scan_tree({disk, records, plan, silent_reporter(), false}, sink);
  return sink.lines;
}

// Shorthand for trees that a list of file names describes fully; each call gets a fresh disk, so
// cases cannot affect each other.
std::vector<std::string> scan_lines(const std::vector<std::string_view>& files) {
  InMemoryFileSystem disk;
  make_tree(disk, files);
  return scan_lines(disk);
}

// Gives the reporter each program acted on, with the decision it belongs
// to, as a list run does; its shortcut is named like its file.
class FactsSink final : public ScanSink {
 public:
  // Does not override decided: the folder decisions reach the drawing through the reporter handed
  // to scan_tree, and this sink adds only the programs. The reporter is held by reference and must
  // outlive the sink.
  explicit FactsSink(Reporter& reporter) : reporter_(reporter) {}
  void run_install_scripts(const fs::path&) override {}
  void act_on_program(const fs::path& executable, ProgramOrigin, const ShortcutHints&,
                      std::optional<std::size_t> folder) override {
    ProgramFacts facts;
    facts.path = executable;
    facts.shortcut_name = executable.stem().string();
    // Ties the program to the folder decision it came from, which lets the drawing put it on that
    // folder's line or below it. It may be empty.
    facts.folder = folder;
    reporter_.program_found(facts);
  }
  void unsettled(const fs::path&, std::string) override {}

 private:
  Reporter& reporter_;
};

// The tree a list run over `files` draws.
std::string drawn_tree(const std::vector<std::string_view>& files) {
  InMemoryFileSystem disk;
  make_tree(disk, files);
  ExecutableRecords records(disk);
  const RunPlan plan = list_plan();
  std::string drawn;
  // The first callback appends to drawn and, through the comma operator, returns true; the text
  // given to the second is dropped. Both drawn and the disk are locals that outlive the reporter's
  // use of them.
  TreeReporter tree([&](std::string_view text) { return drawn += text, true; }, [](std::string_view) { return true; },
                    [] { return false; }, std::nullopt);
  RunSettings settings;
  settings.tree = kTree;
  // The settings, with the root to draw from, are given before the scan reports anything.
  tree.run_settings(settings);
  FactsSink sink(tree);
  // The same reporter goes in twice, directly for the folders and inside the sink for the
  // programs.
  scan_tree({disk, records, plan, tree, false}, sink);
  // Must come before drawn is returned, so that whatever the reporter writes at the end is part of
  // the result.
  tree.finished(0);
  return drawn;
}

// One tree and the exact lines its scan must give, the root's verdict first.
struct TreeCase {
  std::string_view name;
  std::vector<std::string_view> files;
  std::vector<std::string> expected;
};

TEST(FolderRules, WholeTrees) {
  // A folder without a line was not classified on its own. Editor/tools/helper.exe gives neither a
  // verdict nor a program, because Editor as a whole was taken as green; below a category or a
  // hybrid, the sub-folders get verdicts of their own.
  const std::vector<TreeCase> cases = {
      {"a green folder, its main program chosen",
       {"Editor/editor.exe", "Editor/core.dll", "Editor/tools/helper.exe"},
       {".: category category", "Editor: green green", "+ Editor/editor.exe"}},
      {"a folder of loose executables, each a program",
       {"Tools/a-tool.exe", "Tools/b-tool.exe", "Tools/b-tool.ico"},
       {".: category category", "Tools: single_file single_file", "+ Tools/a-tool.exe", "+ Tools/b-tool.exe"}},
      {"a folder of loose executables named for one of them: that program's",
       {"WordPad/wordpad.exe", "WordPad/write.exe"},
       {".: category category", "WordPad: single_file green", "+ WordPad/wordpad.exe"}},
      {"a folder of loose executables named like two of them: each a program",
       {"PuTTY/putty.exe", "PuTTY/puttygen.exe", "PuTTY/pageant.exe"},
       {".: category category", "PuTTY: single_file single_file", "+ PuTTY/putty.exe", "+ PuTTY/puttygen.exe",
        "+ PuTTY/pageant.exe"}},
      {"nested categories above a program folder",
       {"Office/Viewer/viewer.exe", "Office/Viewer/viewer.ini"},
       {".: category category", "Office: category category", "Office/Viewer: green green",
        "+ Office/Viewer/viewer.exe"}},
      {"builds for two processors: the native one, as the program of the folder above",
       {"App/x86/app.exe", "App/x64/app.exe", "App/x64/app.dll", "App/x86/app.dll"},
       {".: category category", "App: arch_folders green", "+ App/x64/app.exe"}},
      {"builds of loose executables for two processors",
       {"Kit/x86/kit.exe", "Kit/x64/kit.exe"},
       {".: category category", "Kit: arch_folders green", "+ Kit/x64/kit.exe"}},
      {"an updater's layout inside a category: the newest version's program",
       {"Chat/Update.exe", "Chat/app-1.0.0/chat.exe", "Chat/app-1.2.0/chat.exe", "Chat/app-1.2.0/chat.dll"},
       {".: category category", "Chat: updater_layout green", "+ Chat/app-1.2.0/chat.exe"}},
      {"an updater's stub at the top is the program",
       {"Chat/Update.exe", "Chat/chat.exe", "Chat/app-1.2.0/chat.exe"},
       {".: category category", "Chat: updater_layout green", "+ Chat/chat.exe"}},
      {"the newest live version: one holding a dead marker is given up, however high its number",
       {"Chat/Update.exe", "Chat/app-1.1.0/chat.exe", "Chat/app-1.2.0/chat.exe", "Chat/app-1.2.0/.dead"},
       {".: category category", "Chat: updater_layout green", "+ Chat/app-1.1.0/chat.exe"}},
      {"the updater's own copy in a version folder is never its program",
       {"Chat/Update.exe|Update", "Chat/app-1.2.0/Squirrel.exe|Update", "Chat/app-1.2.0/chat.exe"},
       {".: category category", "Chat: updater_layout green", "+ Chat/app-1.2.0/chat.exe"}},
      {"versions beside a link to the newest: one program, through the link",
       {"7zip/24.06/7zFM.exe", "7zip/24.06/7z.dll", "7zip/24.07/7zFM.exe", "7zip/24.07/7z.dll",
        "7zip/current -> 24.07"},
       {".: category category", "7zip: version_pointer green", "+ 7zip/current/7zFM.exe"}},
      {"a link to a version of loose executables",
       {"rg/14.1.0/rg.exe", "rg/current -> 14.1.0"},
       {".: category category", "rg: version_pointer green", "+ rg/current/rg.exe"}},
      {"versions beside a copy of the newest: one program, through the copy",
       {"Code/1.91.1/code.exe|Code", "Code/1.91.1/code.dll", "Code/current/code.exe|Code", "Code/current/code.dll"},
       {".: category category", "Code: version_pointer green", "+ Code/current/code.exe"}},
      {"a folder named current that is another program than the versions beside it is a program of its own",
       {"Odd/1.0/one.exe|One", "Odd/1.0/one.dll", "Odd/current/two.exe|Two", "Odd/current/two.dll"},
       {".: category category", "Odd: category category", "Odd/1.0: green green", "+ Odd/1.0/one.exe",
        "Odd/current: green green", "+ Odd/current/two.exe"}},
      {"a PortableApps.com folder kept up to date by an updater is a PortableApps.com folder",
       {"Foo/FooPortable.exe", "Foo/App/AppInfo/appinfo.ini", "Foo/Update.exe", "Foo/app-1.0/foo.exe"},
       {".: category category", "Foo: portable_apps portable_apps", "+ Foo/FooPortable.exe"}},
      {"a PortableApps.com folder inside architecture folders wins over them",
       {"Foo/FooPortable.exe", "Foo/App/AppInfo/appinfo.ini", "Foo/App/x86/foo.exe", "Foo/App/x64/foo.exe"},
       {".: category category", "Foo: portable_apps portable_apps", "+ Foo/FooPortable.exe"}},
      {"architecture folders whose builds describe themselves: one program, the native build's",
       {"Foo/x86/FooPortable.exe", "Foo/x86/App/AppInfo/appinfo.ini", "Foo/x64/FooPortable.exe",
        "Foo/x64/App/AppInfo/appinfo.ini"},
       {".: category category", "Foo: arch_folders green", "+ Foo/x64/FooPortable.exe"}},
      {"a PortableApps.com folder that names a missing launcher is classified as any other",
       {"Bar/App/AppInfo/appinfo.ini", "Bar/bar.exe", "Bar/bar.ini"},
       {".: category category", "Bar: green green", "+ Bar/bar.exe"}},
      {"a hybrid beside a category: its sub-folders are classified in turn",
       {"Mixed/launcher.exe", "Mixed/Other/viewer.exe", "Mixed/Other/viewer.ini", "Games/Chess/chess.exe",
        "Games/Chess/chess.dat"},
       {".: category category", "Mixed: hybrid hybrid", "+ Mixed/launcher.exe", "Mixed/Other: green green",
        "+ Mixed/Other/viewer.exe", "Games: category category", "Games/Chess: green green", "+ Games/Chess/chess.exe"}},
      {"a loose program and its settings beside programs of their own: each is a program",
       {"Utilities/rufus-4.5p.exe", "Utilities/rufus.ini", "Utilities/CPU-Z/cpuz_x64.exe", "Utilities/CPU-Z/cpuz.ini",
        "Utilities/HWiNFO/HWiNFO64.exe", "Utilities/HWiNFO/HWiNFO64.INI"},
       {".: category category", "Utilities: programs_beside hybrid", "+ Utilities/rufus-4.5p.exe",
        "Utilities/CPU-Z: green green", "+ Utilities/CPU-Z/cpuz_x64.exe", "Utilities/HWiNFO: green green",
        "+ Utilities/HWiNFO/HWiNFO64.exe"}},
      {"a program's tree: its parts are never programs of their own",
       {"GIMP/bin/gimp.exe", "GIMP/bin/gimp.dll", "GIMP/lib/gimp/plug-ins/blur/blur.exe",
        "GIMP/lib/gimp/plug-ins/blur/blur.dll", "GIMP/share/gimp/tips.xml", "GIMP/jbr/bin/javaw.exe",
        "GIMP/jbr/bin/jvm.dll"},
       {".: category category", "GIMP: program_tree green", "+ GIMP/bin/gimp.exe"}},
      {"a category named like a part, its programs too deep for a tree's, is a category",
       {"Media/VLC/vlc.exe", "Media/VLC/vlc.dll"},
       {".: category category", "Media: category category", "Media/VLC: green green", "+ Media/VLC/vlc.exe"}},
      {"a program named like its folder beside program folders is that folder's own",
       {"Suite/suite.exe", "Suite/data/", "Suite/Engine/engine.exe", "Suite/Engine/engine.dll"},
       {".: category category", "Suite: own_program green", "+ Suite/suite.exe"}},
      {"a folder no rule describes is searched all the same, but groups nothing",
       {"Odd/odd.exe", "Odd/notes.docx"},
       {".: other green", "+ Odd/odd.exe"}},
  };
  // Compares whole lists, so an extra verdict or program fails a case just as a missing one does.
  for (const TreeCase& c : cases) EXPECT_EQ(scan_lines(c.files), c.expected) << c.name;
}

// All cases use one folder, Tools, whose rule stays green; only names and products change, and
// with them how many programs are acted on.
TEST(FolderRules, SeveralProgramsInOneFolder) {
  struct Case {
    const char* what;
    // The order matters: it sets the sizes below and is the order in which the programs are
    // expected.
    std::vector<std::pair<const char*, const char*>> executables;  // file name, product (none: "")
    std::vector<std::string> lines;
  };
  // The first two cases show what separates tools from a side tool: three different products give
  // three programs, while 7zFM.exe and 7zG.exe share 7-Zip and give only the first. A name equal
  // to the folder's, as with tools.exe, makes the folder that program's even though portview.exe
  // has its own product.
  const std::vector<Case> cases = {
      {"a folder named for none of its tools, each of its own product",
       {{"hashfiles.exe", "HashFiles"}, {"portview.exe", "PortView"}, {"screens.exe", "Screens"}},
       {".: category category", "Tools: green green", "+ Tools/hashfiles.exe", "+ Tools/portview.exe",
        "+ Tools/screens.exe"}},
      {"a program with a side tool of its own product",
       {{"7zFM.exe", "7-Zip"}, {"7zG.exe", "7-Zip"}},
       {".: category category", "Tools: green green", "+ Tools/7zFM.exe"}},
      {"one of them named like the folder: its folder",
       {{"tools.exe", "Tools"}, {"portview.exe", "PortView"}},
       {".: category category", "Tools: green green", "+ Tools/tools.exe"}},
      {"a tool without a product of its own is no program beside them",
       {{"hashfiles.exe", "HashFiles"}, {"portview.exe", "PortView"}, {"screens.exe", ""}},
       {".: category category", "Tools: green green", "+ Tools/hashfiles.exe", "+ Tools/portview.exe"}},
  };
  for (const Case& c : cases) {
    InMemoryFileSystem disk;
    // Creates the root and one file that is no program; the executables are added directly,
    // because their product must differ from their description.
    make_tree(disk, {"Tools/readme.txt"});
    std::uint64_t size = 2 * 1024 * 1024;
    for (const auto& [name, product] : c.executables) {
      const fs::path path = kTree / "Tools" / name;
      ExecutableFacts facts = program_facts_for(path);
      // An empty product leaves product_name unset. screens.exe then still describes itself as
      // screens, but that does not make it a program beside the others.
      if (*product != '\0') facts.product_name = product;
      // The size is lowered before it is used: 2096128 bytes for the first executable, 2095104 for
      // the second, and so on.
      disk.add_file(path, size -= 1024, facts);  // the first is the largest
    }
    EXPECT_EQ(scan_lines(disk), c.lines) << c.what;
  }
}

// An executable of a toolbox case: a GUI program or a command-line tool,
// and its version description.
struct BoxExecutable {
  // Relative to the tree. A path that does not end in .exe becomes a small plain file, and the
  // other fields are ignored for it.
  std::string_view path;
  bool gui;
  std::string_view description;
  // Left out in most rows; an empty value leaves the product unset.
  std::string_view product = {};
};

// A GUI program among command-line tools is passed over when several of the tools carry its
// description. The cases cover that rule and its limits.
TEST(FolderRules, AToolboxsGuiToolsThatDescribeThemselvesAsItsToolsDoAreNoPrograms) {
  // Shared by the GUI and the console tools of both JDK cases, which is what makes them one box of
  // tools.
  constexpr std::string_view kJdk = "OpenJDK Platform binary";
  struct Case {
    std::string_view name;
    std::vector<BoxExecutable> executables;
    std::vector<std::string> expected;
  };
  // The spaces and capitals in the description of jaccessinspector.exe must not save it, so
  // descriptions are compared without regard to either. App is kept because only one console tool
  // shares its description. soffice.exe is kept although two tools share LibreOffice, because
  // there the description is just the product's name. In the JDK tree the folder still gets its
  // green verdict, but no program line follows.
  const std::vector<Case> cases = {
      {"a JDK's tools unpacked loose: its GUI tools describe themselves as its tools do",
       {{"Tools/java.exe", false, kJdk},
        {"Tools/javac.exe", false, kJdk},
        {"Tools/jconsole.exe", true, kJdk},
        {"Tools/jaccessinspector.exe", true, "  openjdk platform BINARY "}},
       {".: category category", "Tools: single_file single_file"}},
      {"a JDK's tree: the best of its scores is a tool of the box, and the tree holds no program",
       {{"jdk/bin/java.exe", false, kJdk},
        {"jdk/bin/javac.exe", false, kJdk},
        {"jdk/bin/jar.exe", false, kJdk},
        {"jdk/bin/jaccessinspector.exe", true, kJdk},
        {"jdk/bin/jli.dll", false, {}},
        {"jdk/lib/modules", false, {}}},
       {".: category category", "jdk: program_tree green"}},
      {"CMake's bin: its GUI describes itself",
       {{"cmake/bin/cmake.exe", false, "CMake"},
        {"cmake/bin/ctest.exe", false, "CTest"},
        {"cmake/bin/cpack.exe", false, "CPack"},
        {"cmake/bin/cmake-gui.exe", true, "CMake GUI"},
        {"cmake/share/cmake/Modules/x.cmake", false, {}}},
       {".: category category", "cmake: program_tree green", "+ cmake/bin/cmake-gui.exe"}},
      {"a program beside its own console build and a tool: one tool alone shares its description",
       {{"Box/app.exe", true, "App"}, {"Box/app-cli.exe", false, "App"}, {"Box/tool.exe", false, "Tool"}},
       {".: category category", "Box: single_file single_file", "+ Box/app.exe"}},
      {"GUI programs of their own beside tools of one description",
       {{"Box/putty.exe", true, "SSH client"},
        {"Box/puttygen.exe", true, "Key generator"},
        {"Box/plink.exe", false, "Command-line connection utility"},
        {"Box/pscp.exe", false, "Command-line connection utility"}},
       {".: category category", "Box: single_file single_file", "+ Box/putty.exe", "+ Box/puttygen.exe"}},
      {"a suite's program described by its product's name, as its tools are",
       {{"Suite/soffice.exe", true, "LibreOffice", "LibreOffice"},
        {"Suite/python.exe", false, "LibreOffice", "LibreOffice"},
        {"Suite/regview.exe", false, "LibreOffice", "LibreOffice"}},
       {".: category category", "Suite: single_file single_file", "+ Suite/soffice.exe"}},
  };
  for (const Case& c : cases) {
    InMemoryFileSystem disk;
    disk.add_folder(kTree);
    for (const BoxExecutable& executable : c.executables) {
      const fs::path path = kTree / fs::path(std::string(executable.path));
      // Files such as jli.dll and lib/modules only give the tree its shape and need no version
      // facts.
      if (path.extension() != ".exe") {
        disk.add_file(path, 10);
        continue;
      }
      ExecutableFacts facts;
      facts.gui = executable.gui;
      facts.icon_count = 1;
      // Fixed for all rows, so no executable is favoured or dropped for its processor.
      facts.machine = kMachineX64;
      facts.file_description = std::string(executable.description);
      if (!executable.product.empty()) facts.product_name = std::string(executable.product);
      // One size for all, which leaves the subsystem, names and descriptions to decide.
      disk.add_file(path, 1024 * 1024, facts);
    }
    ExecutableRecords records(disk);
    const RunPlan plan = list_plan();
    RecordingSink sink;
    scan_tree({disk, records, plan, silent_reporter(), false}, sink);
    EXPECT_EQ(sink.lines, c.expected) << c.name;
  }
}

// Checks the vocabulary by itself, so a change to it fails here by name and not only as a changed
// verdict in some tree.
TEST(FolderRules, NamesOfAProgramsParts) {
  // Covers plain names such as bin and share as well as compound ones such as Game_Data and
  // CdiResource.
  for (const char* name : {"bin", "Plugins", "CdiResource", "Game_Data", "jbr", "MonoBleedingEdge", "share"}) {
    EXPECT_TRUE(is_part_folder_name(name)) << name;
  }
  // Ordinary names for folders of programs must not count as parts. Release SDL2 and x64Vk only
  // begin like build folders, so a familiar beginning is not enough.
  for (const char* name : {"Adventures", "Tools", "CPU-Z", "Release SDL2", "x64Vk", "Media"}) {
    EXPECT_FALSE(is_part_folder_name(name)) << name;
  }
}

// Asks about single folders without a scan. Four different layouts must count: a program with its
// settings, a lone executable, an updater's layout and a PortableApps.com folder.
TEST(FolderRules, AProgramFolderIsWhatTheFirstRuleOnItsOwnContentsSays) {
  InMemoryFileSystem disk;
  // The slash after Empty makes make_tree add a folder and not a file of that name.
  make_tree(disk, {"Green/green.exe", "Green/green.ini", "Loose/loose.exe", "Odd/odd.exe", "Odd/notes.docx",
                   "Chat/Update.exe", "Chat/app-1.0/chat.exe", "Foo/FooPortable.exe", "Foo/App/AppInfo/appinfo.ini",
                   "Empty/"});
  FolderFacts folders(disk);
  for (const auto* folder : {"Green", "Loose", "Chat", "Foo"}) {
    EXPECT_TRUE(folders.is_program_folder(kTree / folder)) << folder;
  }
  // Odd holds a program, but next to a document that no rule on its contents accounts for, so it
  // is no program folder; an empty folder is none either.
  for (const auto* folder : {"Odd", "Empty"}) EXPECT_FALSE(folders.is_program_folder(kTree / folder)) << folder;
}

// The drawn tree hangs each folder below the one the scan walked through to
// reach it, and each program on the line of the folder that chose it or
// below the folder it was met in: a hybrid's own program beside the program
// folder inside it, a program found in its tree's bin folder, and the native
// build of loose executables.
TEST(FolderRules, TheTreeIsDrawnFromTheDecisions) {
  // The expected text contains translated words such as category and score, so the language is set
  // before anything is drawn.
  Catalogue::set_locale("en");
  // The drawing uses the platform's own separator inside a program's path, a backslash on Windows.
  // It is needed once below, in the path of kit.exe under x64.
  const std::string separator = path_text(fs::path("/").make_preferred());
  // Siblings appear in the order their files are listed here, Mixed before Games, not sorted by
  // name. A program chosen by score stands on its folder's line with that score, as chess.exe
  // does, while launcher.exe and kit.exe get lines of their own without one. The name after the
  // arrow is the file's stem, set by FactsSink.
  EXPECT_EQ(drawn_tree({"Mixed/launcher.exe", "Mixed/Viewer/viewer.exe", "Mixed/Viewer/viewer.ini",
                        "Games/Chess/chess.exe", "Games/Chess/chess.dat", "Tool/bin/tool.exe", "Tool/bin/tool.dll",
                        "Tool/tool.ini", "Kit/x86/kit.exe", "Kit/x64/kit.exe"}),
            "/Green  [category]\n"
            "├── Mixed  [hybrid]\n"
            "│   ├── launcher.exe  → launcher\n"
            "│   └── Viewer  [green]  viewer.exe, score 206 > 119  → viewer\n"
            "├── Games  [category]\n"
            "│   └── Chess  [green]  chess.exe, score 206 > 119  → chess\n"
            "├── Tool  [green]  tool.exe, score 206 > 119  → tool\n"
            "└── Kit  [green]\n"
            "    └── x64" +
                separator + "kit.exe  → kit\n");
}

}  // namespace
}  // namespace pinwright
