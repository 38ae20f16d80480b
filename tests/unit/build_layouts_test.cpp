// Builds of one program for several processors and updaters' version
// folders, over trees held in memory: which build or version is the
// program, and what gives way to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discovery/arch_folders.h"
#include "discovery/folder_facts.h"
#include "discovery/recognition.h"
#include "discovery/twin_builds.h"
#include "discovery/twin_choice.h"
#include "discovery/updater_layout.h"
#include "executable/memory_file_system.h"
#include "executable/pe_image.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

// Facts of a windowed program with one icon. Unless a test passes other strings, each program gets
// the same product and description, so two files made with the defaults look like builds of one
// program and differ by machine alone.
ExecutableFacts program_for(std::uint16_t machine, const char* product = "Suite", const char* description = "Viewer") {
  ExecutableFacts facts;
  facts.gui = true;
  facts.machine = machine;
  facts.icon_count = 1;
  facts.product_name = product;
  facts.file_description = description;
  return facts;
}

// A file or folder (ending in "/") of a test tree, and the machine of an
// executable.
struct Entry {
  const char* path;
  // An entry that names no machine is an x64 build, whatever its folder is called:
  // "/T/App/win32/app.exe" below stands for an x64 executable.
  std::uint16_t machine = kMachineX64;
};

// The ending of the path decides what is added: "/" gives a folder, ".exe" a program with default
// facts for the entry's machine, anything else a plain file of 10 bytes. The machine counts for
// the ".exe" entries only, so a ".dll" carries no facts. The test is case-sensitive; write the
// ending in lower case.
void add(InMemoryFileSystem& disk, const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    const std::string path = entry.path;
    if (path.ends_with("/")) {
      disk.add_folder(path);
    } else if (path.ends_with(".exe")) {
      disk.add_file(path, 100, program_for(entry.machine));
    } else {
      disk.add_file(path, 10);
    }
  }
}

// Each case builds a small tree and asks which of the sibling folders holds the build for the
// given processor. The same tree can give different answers: with ia32, x64 and arm64 present, x64
// is native on an AMD64 processor and arm64 on an ARM64 one, and the remaining two become the
// others.
TEST(ArchFolders, TheNativeBuildOfSiblingFolders) {
  struct Case {
    const char* what;
    std::vector<Entry> tree;
    std::uint16_t processor;
    std::optional<const char*> native;  // nothing: no such layout
    // Compared as a list, so the order counts as well as the contents. It stays empty where no
    // layout is expected.
    std::vector<const char*> others;
  };
  // The first entry of each tree must be a file directly inside one of the build folders, because
  // the loop derives the folder under test from it.
  const std::vector<Case> cases = {
      {"x86 and x64 beside a readme",
       {{"/T/App/x86/app.exe", kMachineX86}, {"/T/App/x64/app.exe"}, {"/T/App/readme.txt"}},
       kProcessorAmd64,
       "/T/App/x64",
       {"/T/App/x86"}},
      {"ia32, x64 and arm64 on x64",
       {{"/T/7za/ia32/7za.exe", kMachineX86}, {"/T/7za/x64/7za.exe"}, {"/T/7za/arm64/7za.exe", kMachineArm64}},
       kProcessorAmd64,
       "/T/7za/x64",
       {"/T/7za/ia32", "/T/7za/arm64"}},
      {"ia32, x64 and arm64 on ARM64",
       {{"/T/7za/ia32/7za.exe", kMachineX86}, {"/T/7za/x64/7za.exe"}, {"/T/7za/arm64/7za.exe", kMachineArm64}},
       kProcessorArm64,
       "/T/7za/arm64",
       {"/T/7za/ia32", "/T/7za/x64"}},
      {"the headers, not the name, tell the processor",
       {{"/T/App/win32/app.exe"}, {"/T/App/x86/app.exe", kMachineX86}},
       kProcessorAmd64,
       "/T/App/win32",
       {"/T/App/x86"}},
      {"green builds",
       {{"/T/App/x86/app.exe", kMachineX86}, {"/T/App/x86/app.dll"}, {"/T/App/X64/app.exe"}, {"/T/App/X64/app.dll"}},
       kProcessorAmd64,
       "/T/App/X64",
       {"/T/App/x86"}},
      {"one build folder is no layout",
       {{"/T/Suite/bin/suite.exe"}, {"/T/Suite/x64/other.exe"}},
       kProcessorAmd64,
       {},
       {}},
      {"a variant beside the builds: the folder without a qualifier",
       {{"/T/Game/x64Vk/game.exe"}, {"/T/Game/x64/game.exe"}, {"/T/Game/x86/game.exe", kMachineX86}},
       kProcessorAmd64,
       "/T/Game/x64",
       {"/T/Game/x86", "/T/Game/x64Vk"}},
      {"variants in folders of any name",
       {{"/T/Box/Release SDL2/box.exe"}, {"/T/Box/Release/box.exe"}},
       kProcessorAmd64,
       "/T/Box/Release",
       {"/T/Box/Release SDL2"}},
      {"arch folders without executables",
       {{"/T/App/x86/readme.txt"}, {"/T/App/x64/readme.txt"}},
       kProcessorAmd64,
       {},
       {}},
      {"a program folder beside them keeps the category",
       {{"/T/Tools/x86/a.exe", kMachineX86},
        {"/T/Tools/x64/a.exe"},
        {"/T/Tools/Editor/editor.exe"},
        {"/T/Tools/Editor/editor.dll"}},
       kProcessorAmd64,
       {},
       {}},
      {"a plain folder beside them",
       {{"/T/App/x86/app.exe", kMachineX86}, {"/T/App/x64/app.exe"}, {"/T/App/docs/manual.html"}},
       kProcessorAmd64,
       "/T/App/x64",
       {"/T/App/x86"}},
      {"no build the computer runs",
       {{"/T/App/x64/app.exe"}, {"/T/App/arm64/app.exe", kMachineArm64}},
       kProcessorIntel,
       {},
       {}},
  };
  for (const Case& c : cases) {
    // Each case needs a disk and fact readers of its own: several trees use the same paths, such
    // as "/T/App/x64/app.exe", and would run into each other on a shared disk.
    InMemoryFileSystem disk;
    add(disk, c.tree);
    FolderFacts folders(disk);
    ExecutableRecords records(disk);
    // Two steps up from the first file: "/T/App/x86/app.exe" gives "/T/App/x86", then "/T/App",
    // the folder whose children are compared.
    const fs::path folder = fs::path(c.tree.front().path).parent_path().parent_path();
    const auto layout = find_arch_folders(disk, folders, records, folder, c.processor);
    // An assertion that ends the test, not an expectation, because the lines after it dereference
    // both optionals. Once they agree, checking the layout alone is enough to skip the cases that
    // expect none.
    ASSERT_EQ(layout.has_value(), c.native.has_value()) << c.what;
    if (!layout) continue;
    EXPECT_EQ(layout->native, fs::path(*c.native)) << c.what;
    EXPECT_EQ(layout->others, std::vector<fs::path>(c.others.begin(), c.others.end())) << c.what;
  }
}

TEST(UpdaterLayout, VersionFolderNames) {
  struct Case {
    const char* name;
    // Nothing means that the name is not a version folder at all. The prefix matches in any case
    // and one number is enough, but an empty part ("1..2", "1.2."), a part that is no number or an
    // empty suffix after the last dash rejects the whole name.
    std::optional<std::vector<std::uint64_t>> numbers;
    bool prerelease = false;
  };
  const std::vector<Case> cases = {
      {"app-1.4.0", std::vector<std::uint64_t>{1, 4, 0}},
      {"App-10", std::vector<std::uint64_t>{10}},
      {"app-2.0.0-beta1", std::vector<std::uint64_t>{2, 0, 0}, true},
      {"app-", {}},
      {"app-1..2", {}},
      {"app-1.2.", {}},
      {"app-1.x", {}},
      {"app-1.0-", {}},
      {"apps-1.0", {}},
      {"packages", {}},
  };
  for (const Case& c : cases) {
    const auto version = app_folder_version(c.name);
    ASSERT_EQ(version.has_value(), c.numbers.has_value()) << c.name;
    if (!version) continue;
    EXPECT_EQ(version->numbers, *c.numbers) << c.name;
    EXPECT_EQ(version->prerelease, c.prerelease) << c.name;
  }
  // Dereferences without a check, so it may be given only names that parse as version folders.
  const auto v = [](const char* name) { return *app_folder_version(name); };
  EXPECT_TRUE(is_newer(v("app-1.10.0"), v("app-1.9.2")));  // numerically, not as text
  EXPECT_FALSE(is_newer(v("app-1.9.2"), v("app-1.10.0")));
  EXPECT_TRUE(is_newer(v("app-1.5.0.1"), v("app-1.5")));
  EXPECT_FALSE(is_newer(v("app-1.5.0"), v("app-1.5")));  // equal
  EXPECT_FALSE(is_newer(v("app-1.5"), v("app-1.5.0")));
  EXPECT_TRUE(is_newer(v("app-2.0.0"), v("app-2.0.0-beta1")));
  EXPECT_FALSE(is_newer(v("app-2.0.0-beta1"), v("app-2.0.0")));
}

// An updater's folder holds an update program and version folders with the real program. The cases
// check the three parts of the answer: the launcher at the top, if there is one, the newest
// version folder, and everything that must not be taken for a program of its own.
TEST(UpdaterLayout, TheProgramAndWhatGivesWay) {
  struct Case {
    const char* what;
    std::vector<Entry> tree;  // under /T/Chat
    // May be nothing although a layout is found: a folder with an updater and versions needs no
    // launcher at the top.
    std::optional<const char*> stub;
    std::optional<const char*> newest;  // nothing: no such layout
    // Order matters here too: the updater comes first, then other executables at the top or older
    // version folders. A version folder without executables, like app-3.0.0 below, is not listed.
    std::vector<const char*> passed_over;
  };
  const std::vector<Case> cases = {
      {"a stub at the top",
       {{"/T/Chat/Update.exe"}, {"/T/Chat/Chat.exe"}, {"/T/Chat/app-1.4.0/Chat.exe"}, {"/T/Chat/app-1.5.0/Chat.exe"}},
       "/T/Chat/Chat.exe",
       "/T/Chat/app-1.5.0",
       {"/T/Chat/Update.exe", "/T/Chat/app-1.4.0"}},
      {"no stub: the newest version, compared by numbers",
       {{"/T/Chat/app-1.10.0/chat.exe"}, {"/T/Chat/update.exe"}, {"/T/Chat/app-1.9.2/chat.exe"}, {"/T/Chat/packages/"}},
       {},
       "/T/Chat/app-1.10.0",
       {"/T/Chat/update.exe", "/T/Chat/app-1.9.2"}},
      {"the stub named like the program among others",
       {{"/T/Chat/Update.exe"}, {"/T/Chat/helper.exe"}, {"/T/Chat/chat.exe"}, {"/T/Chat/app-2.0/Chat.exe"}},
       "/T/Chat/chat.exe",
       "/T/Chat/app-2.0",
       {"/T/Chat/Update.exe", "/T/Chat/helper.exe"}},
      {"a version folder without executables is none",
       {{"/T/Chat/Update.exe"}, {"/T/Chat/app-3.0.0/readme.txt"}, {"/T/Chat/app-2.0.0/chat.exe"}},
       {},
       "/T/Chat/app-2.0.0",
       {"/T/Chat/Update.exe"}},
      {"no updater", {{"/T/Chat/chat.exe"}, {"/T/Chat/app-1.0.0/chat.exe"}}, {}, {}, {}},
      {"no version folder", {{"/T/Chat/Update.exe"}, {"/T/Chat/app/chat.exe"}}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    InMemoryFileSystem disk;
    add(disk, c.tree);
    FolderFacts folders(disk);
    const auto layout = find_updater_layout(disk, folders, "/T/Chat");
    // Whether a layout is expected is read from the newest folder, not from the stub, since a
    // valid layout can lack a stub.
    ASSERT_EQ(layout.has_value(), c.newest.has_value()) << c.what;
    if (!layout) continue;
    EXPECT_EQ(layout->stub, c.stub ? std::optional<fs::path>(*c.stub) : std::nullopt) << c.what;
    EXPECT_EQ(layout->newest, fs::path(*c.newest)) << c.what;
    EXPECT_EQ(layout->passed_over, std::vector<fs::path>(c.passed_over.begin(), c.passed_over.end())) << c.what;
  }
}

// A green folder's executables and the one recognition chooses.
struct GreenTwins {
  InMemoryFileSystem disk;
  // Recognition gets a pointer to this list, so an entry added between two calls takes effect in
  // the next one.
  std::vector<Lnk> shortcuts;

  // The records and folder facts are created anew for each call, so nothing learned for one
  // processor carries over to the next. Only the disk and the shortcuts persist between calls.
  RecognitionDecision recognise(const fs::path& folder, std::uint16_t processor) {
    ExecutableRecords records(disk);
    FolderFacts folders(disk);
    const RecognitionInput input{"/T", 119, &shortcuts, nullptr, processor, true};
    return recognise_green_folder(input, folder, disk, records, folders);
  }
};

TEST(TwinBuilds, AGreenFolderNeverChoosesABuildOverItsNativeTwin) {
  GreenTwins g;
  // The x86 build is signed and large and outscores its x64 twin.
  ExecutableFacts x86 = program_for(kMachineX86);
  x86.certificate_table = true;
  g.disk.add_file("/T/Tool/tool.exe", 20 * 1024 * 1024, x86);
  // Product and description differ from those of tool.exe on purpose: only the file names tool,
  // tool64 and tool-arm64 are left to show that these are builds of one program.
  g.disk.add_file("/T/Tool/tool64.exe", 100, program_for(kMachineX64, "Other", "Names"));
  g.disk.add_file("/T/Tool/tool-arm64.exe", 100, program_for(kMachineArm64, "Other", "Names"));
  g.disk.add_file("/T/Tool/tool.dll", 10);
  const RecognitionDecision on_x64 = g.recognise("/T/Tool", kProcessorAmd64);
  ASSERT_TRUE(on_x64.chosen);
  EXPECT_EQ(on_x64.best()->path, fs::path("/T/Tool/tool64.exe"));
  // Holds an index into the candidates, not a path, and must be present before the next lines use
  // it.
  ASSERT_TRUE(on_x64.passed_over_twin);
  EXPECT_EQ(on_x64.candidates[*on_x64.passed_over_twin].path, fs::path("/T/Tool/tool.exe"));
  // The scores themselves are as before: the choice changes, not the points.
  EXPECT_GT(on_x64.candidates[*on_x64.passed_over_twin].score(), on_x64.best()->score());
  EXPECT_EQ(on_x64.root, fs::path("/T/Tool"));

  const RecognitionDecision on_arm64 = g.recognise("/T/Tool", kProcessorArm64);
  EXPECT_EQ(on_arm64.best()->path, fs::path("/T/Tool/tool-arm64.exe"));

  // On this processor tool.exe is itself the native build, so it wins without any twin being
  // passed over.
  const RecognitionDecision on_x86 = g.recognise("/T/Tool", kProcessorIntel);
  EXPECT_EQ(on_x86.best()->path, fs::path("/T/Tool/tool.exe"));
  EXPECT_FALSE(on_x86.passed_over_twin);

  // A build the configuration names is kept.
  g.shortcuts.push_back(Lnk{});
  g.shortcuts.back().exec = "tool.exe";
  // The processor is that of the first call, which chose tool64.exe; the configured entry is the
  // only difference.
  const RecognitionDecision configured = g.recognise("/T/Tool", kProcessorAmd64);
  EXPECT_EQ(configured.best()->path, fs::path("/T/Tool/tool.exe"));
  EXPECT_FALSE(configured.passed_over_twin);
}

TEST(TwinBuilds, AGreenFolderKeepsBuildsThatAreNoTwins) {
  GreenTwins g;
  ExecutableFacts x86 = program_for(kMachineX86, "Viewer", "Fast viewer");
  x86.certificate_table = true;
  g.disk.add_file("/T/View/view.exe", 100, x86);
  g.disk.add_file("/T/View/view.dll", 10);
  // A native helper of another name and version strings, and a native build
  // of the same name in a sub-folder: neither is a twin in its folder.
  g.disk.add_file("/T/View/convert.exe", 100, program_for(kMachineX64, "Viewer", "Converter"));
  // Name, product and description all equal those of the x86 build, so the folder alone keeps this
  // one from being its twin.
  g.disk.add_file("/T/View/sub/view.exe", 100, program_for(kMachineX64, "Viewer", "Fast viewer"));
  const RecognitionDecision decision = g.recognise("/T/View", kProcessorAmd64);
  EXPECT_EQ(decision.best()->path, fs::path("/T/View/view.exe"));
  EXPECT_FALSE(decision.passed_over_twin);
}

TEST(TwinBuilds, LooseExecutablesGiveWayToTheirNativeTwins) {
  InMemoryFileSystem disk;
  // Facts without product or description, so that files carrying them can be paired by their names
  // only.
  ExecutableFacts unnamed_x86;
  unnamed_x86.machine = kMachineX86;
  ExecutableFacts unnamed_x64;
  unnamed_x64.machine = kMachineX64;
  disk.add_file("/T/Bin/notifu.exe", 10, unnamed_x86);
  disk.add_file("/T/Bin/notifu64.exe", 10, unnamed_x64);
  // The opposite pair: the names fv and viewer have nothing in common, but both files carry the
  // default product and description.
  disk.add_file("/T/Bin/fv.exe", 10, program_for(kMachineX86));
  disk.add_file("/T/Bin/viewer.exe", 10, program_for(kMachineX64));
  disk.add_file("/T/Bin/pinned-x86.exe", 10, unnamed_x86);
  disk.add_file("/T/Bin/pinned-x64.exe", 10, unnamed_x64);
  // The order is part of the test, because the result refers to executables by their position in
  // this list.
  const std::vector<fs::path> executables = {"/T/Bin/notifu.exe", "/T/Bin/notifu64.exe",   "/T/Bin/fv.exe",
                                             "/T/Bin/viewer.exe", "/T/Bin/pinned-x86.exe", "/T/Bin/pinned-x64.exe"};
  ExecutableRecords records(disk);
  const auto pinned = [](const fs::path& path) { return path.filename() == "pinned-x86.exe"; };
  // One result for each executable: the index of the native twin it gives way to, or nothing.
  // notifu.exe (0) yields to notifu64.exe (1) by name and fv.exe (2) to viewer.exe (3) by version
  // strings, while pinned-x86.exe (4) stays because the predicate holds it.
  EXPECT_EQ(twins_giving_way(executables, records, kProcessorAmd64, pinned),
            (std::vector<std::optional<std::size_t>>{1, std::nullopt, 3, std::nullopt, std::nullopt, std::nullopt}));

  // Builds for one processor alone: no version resource is read.
  InMemoryFileSystem same;
  // The two files share their version strings and would look alike if these were compared. They
  // are on a disk of their own so that its read count is not mixed with the reads made for the
  // files above.
  same.add_file("/T/Same/a.exe", 10, program_for(kMachineX64));
  same.add_file("/T/Same/b.exe", 10, program_for(kMachineX64));
  ExecutableRecords same_records(same);
  const std::vector<fs::path> pair = {"/T/Same/a.exe", "/T/Same/b.exe"};
  EXPECT_EQ(twins_giving_way(pair, same_records, kProcessorAmd64, {}),
            (std::vector<std::optional<std::size_t>>{std::nullopt, std::nullopt}));
  EXPECT_EQ(same.dear_reads(), 0u);
}

}  // namespace
}  // namespace pinwright
