// Recognition over trees held in memory: which executable of a green folder
// is the program, what each candidate scored, where the program's root is,
// and how little of each executable had to be read to decide.
#include "discovery/recognition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discovery/folder_facts.h"
#include "executable/memory_file_system.h"
#include "executable/pe_image.h"
#include "main/console.h"
#include "report/catalogue.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

// Passed to recognition as the processor of the machine, so an x64 executable earns arch+45 and an
// x86 one earns nothing for its architecture, whatever machine runs the tests.
constexpr std::uint16_t kAmd64 = 9;  // PROCESSOR_ARCHITECTURE_AMD64
constexpr std::uint64_t kMiB = 1024 * 1024;

// The facts of a typical GUI program: x64, icons, a description, signed.
ExecutableFacts gui_program() {
  // In a file of 100 bytes these facts score gui 50 + icon 40 + description 30 + arch 45 +
  // signature 60 = 225, and 265 when the file is also named like its folder. Many expectations
  // below rest on these sums, so changing a fact here shifts them.
  ExecutableFacts facts;
  facts.gui = true;
  facts.machine = kMachineX64;
  // The presence of a certificate table is what earns signature+60; no certificate is supplied or
  // verified here.
  facts.certificate_table = true;
  facts.icon_count = 2;
  facts.file_description = "Editor";
  return facts;
}

// With no icon, description or signature this scores gui_penalty-30 and arch+45, 15 points in all,
// when built for x64, and -30 when built for x86.
ExecutableFacts console_tool(std::uint16_t machine = kMachineX64) {
  ExecutableFacts facts;
  facts.gui = false;
  facts.machine = machine;
  return facts;
}

// The setting shared by the tests that recognise a whole folder. A test fills the disk, adjusts
// the fields it cares about and then calls recognise, possibly several times on the same disk.
struct Recognition {
  InMemoryFileSystem disk;
  // The top of the scanned tree. A program's root may be climbed to from below but does not reach
  // this folder itself.
  fs::path target = "/Green";
  // The full marks are 395: config match 100, name 40, gui 50, icon 40, description 30, arch 45,
  // signature 60 and size 30. Three tenths of that is 118.5, rounded up to 119.
  int threshold = 119;
  // When true, all evidence is gathered so that the score lines are complete. When false, icons
  // and version resources are read just where they can still change the decision, and the details
  // of a candidate may then lack some entries.
  bool full_scores = true;
  std::vector<Lnk> shortcuts;

  RecognitionDecision recognise(const fs::path& folder) {
    // Records and folder facts are made anew for each call, because they remember what they have
    // read. Files added to the disk between two calls are therefore seen. The disk's own counters
    // live on and add up over the calls.
    ExecutableRecords records(disk);
    FolderFacts folders(disk);
    const RecognitionInput input{target, threshold, &shortcuts, nullptr, kAmd64, full_scores};
    return recognise_green_folder(input, folder, disk, records, folders);
  }
};

// The Debug lines of the candidates, as the console prints them.
std::vector<std::string> score_lines(const RecognitionDecision& decision) {
  // The expected lines are English text from the catalogue, so the locale has to be set before any
  // text is fetched.
  Catalogue::set_locale("en");
  std::vector<std::string> lines;
  for (const ScoredCandidate& candidate : decision.candidates) {
    const ScoreLine line = score_line(candidate);
    lines.push_back(format_console_line(Level::Debug, Catalogue::text("scan.score_calculation", line.args()), false));
  }
  return lines;
}

TEST(Recognition, ScoreLinesOfRealShapedFolders) {
  Recognition r;
  // A console program for x86, named like its folder, with its settings:
  // too little evidence for a program.
  r.disk.add_file("/Green/App/app.exe", 200 * 1024, console_tool(kMachineX86));
  r.disk.add_file("/Green/App/app.ini", 10);
  const RecognitionDecision app = r.recognise("/Green/App");
  EXPECT_EQ(
      score_lines(app),
      std::vector<std::string>{"  Debug        [Score] app.exe => 10 points (name_parent_match+40, gui_penalty-30)\n"});
  EXPECT_FALSE(app.chosen);
  EXPECT_FALSE(app.root);

  // An editor with a helper tool beside it and one in a tools folder; the
  // helper, named so, never outscores a program.
  r.disk.add_file("/Green/Editor/editor.exe", 50 * kMiB, gui_program());
  r.disk.add_file("/Green/Editor/editor.dll", 10);
  r.disk.add_file("/Green/Editor/tools/helper.exe", 3 * kMiB - 1, console_tool());
  r.disk.add_file("/Green/Editor/tools/deep/x/too_deep.exe", 10, gui_program());
  const RecognitionDecision editor = r.recognise("/Green/Editor");
  EXPECT_EQ(
      score_lines(editor),
      (std::vector<std::string>{
          "  Debug        [Score] editor.exe => 295 points (name_parent_match+40, gui+50, icon+40, description+30, "
          "arch+45, signature+60, size+30)\n",
          "  Debug        [Score] helper.exe => -378 points (gui_penalty-30, arch+45, size+2, helper-395)\n"}));
  EXPECT_EQ(editor.chosen, 0u);
  EXPECT_EQ(editor.root, fs::path("/Green/Editor"));

  // A program in a bin folder belongs to the folder above it, and is named
  // like that folder.
  r.disk.add_file("/Green/Suite/bin/suite.exe", 2 * kMiB, gui_program());
  r.disk.add_file("/Green/Suite/bin/suite.dll", 10);
  const RecognitionDecision suite = r.recognise("/Green/Suite/bin");
  EXPECT_EQ(score_lines(suite),
            std::vector<std::string>{"  Debug        [Score] suite.exe => 267 points (name_parent_match+40, gui+50, "
                                     "icon+40, description+30, arch+45, signature+60, size+2)\n"});
  EXPECT_EQ(suite.root, fs::path("/Green/Suite"));
}

TEST(Recognition, DecisionTable) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, ExecutableFacts>> executables;  // under /Green/Tool
    int threshold;
    std::optional<std::size_t> chosen;
    std::vector<std::uint64_t> sizes = {};  // of each executable; 100 bytes when not given
  };
  ExecutableFacts unnamed_gui = gui_program();
  // A suite whose every executable describes itself by the suite's name.
  ExecutableFacts suite_member = gui_program();
  suite_member.product_name = "LibreOffice";
  suite_member.file_description = "LibreOffice";
  const std::vector<Case> cases = {
      {"no executable", {}, 119, std::nullopt},
      {"the best of two", {{"helper.exe", console_tool()}, {"tool.exe", gui_program()}}, 119, 1},
      {"equal scores, equal sizes: the first by name", {{"a.exe", unnamed_gui}, {"b.exe", unnamed_gui}}, 119, 0},
      {"equal scores: the larger file", {{"a.exe", unnamed_gui}, {"b.exe", unnamed_gui}}, 119, 1, {100, 200}},
      {"a suite of files of one size: the name most like the product's",
       {{"quickstart.exe", suite_member}, {"soffice.exe", suite_member}, {"swriter.exe", suite_member}},
       119,
       1,
       {40 * 1024, 40 * 1024, 40 * 1024}},
      {"a ratio of 1: nothing passes", {{"tool.exe", gui_program()}}, 395, std::nullopt},
      {"a ratio of 0: a score of 0 never passes", {{"x.exe", {}}}, 0, std::nullopt},
      {"a ratio of 0: any positive score passes", {{"x.exe", console_tool()}}, 0, 0},
      {"unreadable headers score nothing", {{"tool.exe", {}}}, 0, 0},  // only the name matches
  };
  for (const Case& c : cases) {
    Recognition r;
    r.threshold = c.threshold;
    r.disk.add_folder("/Green/Tool");
    for (std::size_t i = 0; i < c.executables.size(); ++i) {
      const auto& [name, facts] = c.executables[i];
      r.disk.add_file(fs::path("/Green/Tool") / name, i < c.sizes.size() ? c.sizes[i] : 100, facts);
    }
    EXPECT_EQ(r.recognise("/Green/Tool").chosen, c.chosen) << c.what;
  }
}

TEST(Recognition, ConfiguredTargetsAndWhatTheWalkPassesOver) {
  Recognition r;
  r.shortcuts.push_back(Lnk{});
  // The configuration names the program by its bare file name, and that is enough for
  // config_match+100 on the helper inside the folder.
  r.shortcuts.back().exec = "helper.exe";
  r.disk.add_file("/Green/Tool/tool.exe", 100, gui_program());
  r.disk.add_file("/Green/Tool/COM1.exe", 100, gui_program());
  r.disk.add_file("/Green/Tool/helper.exe", 100, console_tool());
  r.disk.add_folder("/Green/Tool/locked");
  r.disk.make_unreadable("/Green/Tool/locked");
  // A link whose target does not exist is neither a candidate nor worth a note: the expected list
  // below does not mention it.
  r.disk.add_link("/Green/Tool/broken.exe", "/nowhere.exe");
  const RecognitionDecision decision = r.recognise("/Green/Tool");
  using Kind = RecognitionNote::Kind;
  std::vector<std::pair<Kind, std::string>> notes;
  // Notes are compared in order, which on this disk is the order of adding. Bare file names keep
  // the expectation independent of how the paths are joined.
  for (const RecognitionNote& note : decision.notes) notes.emplace_back(note.kind, note.path.filename().string());
  EXPECT_EQ(notes, (std::vector<std::pair<Kind, std::string>>{{Kind::Candidate, "tool.exe"},
                                                              {Kind::DeviceName, "COM1.exe"},
                                                              {Kind::Candidate, "helper.exe"},
                                                              {Kind::Unreadable, "locked"}}));
  // Index 1 is helper.exe, since COM1.exe bears a reserved Windows device name and is noted
  // without becoming a candidate. Its score is 100 - 30 + 45 = 115, so even a configured target
  // does not win by that alone.
  EXPECT_EQ(format_score_details(decision.candidates[1].details()), "config_match+100, gui_penalty-30, arch+45");
  EXPECT_EQ(decision.chosen, 0u);  // 265 against 115
}

TEST(Recognition, DearEvidenceIsReadOnlyForCandidatesThatCouldWin) {
  Recognition r;
  r.full_scores = false;
  r.disk.add_file("/Green/Tool/tool.exe", 100, gui_program());     // 195 by its cheap evidence
  r.disk.add_file("/Green/Tool/helper.exe", 100, console_tool());  // 15, at most 125, or 205 by its links
  r.disk.add_file("/Green/Tool/other.exe", 100, console_tool());
  const RecognitionDecision lone = r.recognise("/Green/Tool");
  EXPECT_EQ(lone.chosen, 0u);
  // A sole contender already above the threshold, named like its folder,
  // once the console tools' links, which alone could make them rivals,
  // name no GUI framework: only those are read.
  EXPECT_EQ(r.disk.dear_reads(), 2u);
  EXPECT_FALSE(lone.candidates[0].complete);
  EXPECT_TRUE(lone.candidates[1].links_read);
  EXPECT_FALSE(lone.candidates[1].version_read);

  // Two rivals alike by their cheap evidence: both are read, each part once,
  // and a GUI program's links not at all.
  r.disk.add_file("/Green/Pair/a.exe", 100, gui_program());
  r.disk.add_file("/Green/Pair/b.exe", 100, gui_program());
  const RecognitionDecision pair = r.recognise("/Green/Pair");
  EXPECT_EQ(r.disk.dear_reads(), 2u + 4u);
  EXPECT_EQ(pair.chosen, 0u);
}

// The role penalty equals the full marks of 395, so no sum of other evidence can lift a penalised
// candidate above zero. The exceptions are a file named like its folder, whose description is not
// consulted, and one named by the configuration.
TEST(Recognition, InstallersUninstallersAndUpdatersAreNeverChosen) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, ExecutableFacts>> executables;  // under /Green/Tool
    std::optional<std::size_t> chosen;
    std::string details;  // of the first executable
  };
  ExecutableFacts installer = gui_program();
  installer.file_description = "Tool Installer";
  ExecutableFacts big_installer = installer;  // beats the program by its cheap evidence alone
  // This earns the full size+30, giving gui 50 + arch 45 + signature 60 + size 30 = 185 before any
  // resource is read. The installer thus leads until its description is read, and then falls to
  // -140.
  big_installer.size = 30 * kMiB;
  ExecutableFacts uninstaller = gui_program();
  uninstaller.file_description = "Setup/Uninstall";
  ExecutableFacts compiler = gui_program();
  compiler.product_name = "Tool Setup";
  compiler.file_description = "Tool Setup Compiler";
  ExecutableFacts program = gui_program();
  // Unsigned, tool.exe reaches 205, less than the 225 unins000.exe would have without its penalty.
  // The first row therefore fails if the penalty is lost.
  program.certificate_table = false;
  ExecutableFacts x86_program = program;
  // Without arch points app.exe gets 50 + 40 + 30 = 120, one point above the threshold. Taking
  // away any further evidence would leave that row with no program chosen.
  x86_program.machine = kMachineX86;
  const std::vector<Case> cases = {
      {"an uninstaller by its name",
       {{"unins000.exe", gui_program()}, {"tool.exe", program}},
       1,
       "gui+50, icon+40, description+30, arch+45, signature+60, uninstaller-395"},
      {"an installer by its description, read because it seemed to win",
       {{"download.exe", big_installer}, {"app.exe", x86_program}},
       1,
       // Its icons are never read: once its version resource is, it cannot win.
       "gui+50, description+30, arch+45, signature+60, size+30, name_version_match+40, installer-395"},
      {"named like its folder: its description is not asked",
       {{"tool.exe", installer}},
       0,
       "name_parent_match+40, gui+50, arch+45, signature+60"},
      {"only an uninstaller: nothing", {{"uninstall.exe", uninstaller}}, std::nullopt, ""},
      {"a description's word from the product name is no role",
       {{"compil32.exe", compiler}},
       0,
       "gui+50, description+30, arch+45, signature+60, name_version_match+40"},
      {"the configuration names it", {{"setup.exe", gui_program()}}, 0, "config_match+100, gui+50"},
  };
  for (const Case& c : cases) {
    Recognition r;
    r.full_scores = false;
    r.disk.add_folder("/Green/Tool");
    // The shortcut is tied to its row by the label text. Whoever rewords that label must change it
    // here too, or setup.exe loses its configured match.
    if (std::string(c.what) == "the configuration names it") {
      r.shortcuts.push_back(Lnk{});
      r.shortcuts.back().exec = "setup.exe";
    }
    for (const auto& [name, facts] : c.executables) {
      // The size in the facts, where given, also becomes the size of the file on the disk; the
      // rest get 100 bytes, too few for a size point.
      r.disk.add_file(fs::path("/Green/Tool") / name, facts.size.value_or(100), facts);
    }
    const RecognitionDecision decision = r.recognise("/Green/Tool");
    EXPECT_EQ(decision.chosen, c.chosen) << c.what;
    if (!c.details.empty()) {
      // Just the opening part of the details is compared, as long as the expected text. A row may
      // therefore stop early, as the configured setup.exe does, and entries after that point go
      // unchecked.
      EXPECT_EQ(format_score_details(decision.candidates[0].details()).substr(0, c.details.size()), c.details)
          << c.what;
    }
  }
}

TEST(Recognition, NameLikenessThroughTheVersionResource) {
  Recognition r;
  // The folder is named for the product; the programs are not.
  ExecutableFacts ide = gui_program();
  // The word Setup in the description does not mark an installer here, because the product name
  // contains it too. The product name is also part of the folder name, which earns
  // name_version_match+40.
  ide.product_name = "Foo Setup";
  ide.file_description = "Foo Setup Compiler";
  ExecutableFacts helper = gui_program();
  helper.product_name = "LZMA";
  r.disk.add_file("/Green/Foo Setup 6/Compil32.exe", 5 * kMiB, ide);
  r.disk.add_file("/Green/Foo Setup 6/lzma64.exe", 5 * kMiB, helper);
  const RecognitionDecision decision = r.recognise("/Green/Foo Setup 6");
  EXPECT_EQ(format_score_details(decision.candidates[0].details()),
            "gui+50, icon+40, description+30, arch+45, signature+60, size+5, name_version_match+40");
  // The scores are 270 against 230; the 40 points for the product name make the whole difference.
  EXPECT_EQ(decision.chosen, 0u);
  // Too short a product name is part of too many folder names.
  EXPECT_FALSE(version_name_matches("Go", "Google Tools"));
  EXPECT_TRUE(version_name_matches("7-Zip", "7-Zip 24.08"));
  // A name of white space alone has no text to compare, so it must not count as part of the folder
  // name.
  EXPECT_FALSE(version_name_matches("   ", "Tools"));
}

// A described x64 console program named like its folder has 40 - 30 + 30 + 45 = 85 points, short
// of 119. The bonus only_program+40 lifts it to 125. It is withheld if another program lies beside
// it, if it has no description, or if its name does not match.
TEST(Recognition, AConsoleProgramAloneInItsFolder) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, ExecutableFacts>> executables;  // under /Green/Tool
    std::string details;                                               // of the first
    std::optional<std::size_t> chosen;
  };
  ExecutableFacts described = console_tool();
  described.file_description = "Tool command line";
  ExecutableFacts unnamed = console_tool();
  // The folder name Tool does not occur in this text, so the description gives no name match
  // either and cli.exe stays at 45 points.
  unnamed.file_description = "Command line";
  // An x86 build of the same program is not a rival: tool-x64.exe and tool.exe differ by an
  // architecture tag, so the bonus survives. The x64 build wins through its arch+45.
  ExecutableFacts described_x86 = console_tool(kMachineX86);
  described_x86.file_description = "Tool command line";
  const std::vector<Case> cases = {
      {"described, named like its folder",
       {{"tool.exe", described}},
       "name_parent_match+40, gui_penalty-30, description+30, arch+45, only_program+40",
       0},
      {"beside its own x86 build",
       {{"tool-x64.exe", described}, {"tool.exe", described_x86}},
       "name_parent_match+40, gui_penalty-30, description+30, arch+45, only_program+40",
       0},
      {"beside another program", {{"tool.exe", described}, {"other.exe", console_tool()}}, "", std::nullopt},
      {"without a description", {{"tool.exe", console_tool()}}, "name_parent_match+40, gui_penalty-30, arch+45", {}},
      {"not named like its folder", {{"cli.exe", unnamed}}, "gui_penalty-30, description+30, arch+45", std::nullopt},
  };
  for (const Case& c : cases) {
    Recognition r;
    r.disk.add_folder("/Green/Tool");
    for (const auto& [name, facts] : c.executables) r.disk.add_file(fs::path("/Green/Tool") / name, 100, facts);
    const RecognitionDecision decision = r.recognise("/Green/Tool");
    if (!c.details.empty()) {
      EXPECT_EQ(format_score_details(decision.candidates[0].details()), c.details) << c.what;
    }
    EXPECT_EQ(decision.chosen, c.chosen) << c.what;
  }
}

// A console program that links a GUI framework is scored as the GUI
// program it is; a GUI program is scored by its subsystem alone.
TEST(Recognition, ConsoleProgramsThatLinkAGuiFramework) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, ExecutableFacts>> executables;  // under /Green/Tool
    std::string details;                                               // of the first
    std::optional<std::size_t> chosen;
  };
  const ExecutableLinks gtk{{"mscoree.dll"}, {}, {"mscorlib", "glib-sharp", "gtk-sharp"}};
  ExecutableFacts gtk_program = console_tool();
  gtk_program.links = gtk;
  ExecutableFacts glib_tool = console_tool();
  glib_tool.links = ExecutableLinks{{"mscoree.dll"}, {}, {"mscorlib", "glib-sharp"}};
  ExecutableFacts gtk_gui = gtk_program;
  gtk_gui.gui = true;
  ExecutableFacts described_gtk = gtk_program;  // 205 whole, 55 by its cheap evidence
  described_gtk.icon_count = 1;
  described_gtk.file_description = "Tool";
  ExecutableFacts plain_gui;  // 155 by its cheap evidence, and no more
  plain_gui.gui = true;
  plain_gui.machine = kMachineX64;
  plain_gui.certificate_table = true;
  const std::vector<Case> cases = {
      {"a GTK# program", {{"tool.exe", gtk_program}}, "name_parent_match+40, gui_penalty-30, arch+45, gui_links+80", 0},
      {"GLib alone", {{"tool.exe", glib_tool}}, "name_parent_match+40, gui_penalty-30, arch+45", std::nullopt},
      {"a GUI program", {{"tool.exe", gtk_gui}}, "name_parent_match+40, gui+50, arch+45", 0},
      {"outscoring a GUI program by its links alone",
       {{"tool.exe", described_gtk}, {"viewer.exe", plain_gui}},
       "name_parent_match+40, gui_penalty-30, icon+40, description+30, arch+45, gui_links+80",
       0},
  };
  for (const bool full_scores : {true, false}) {
    for (const Case& c : cases) {
      Recognition r;
      r.full_scores = full_scores;
      r.disk.add_folder("/Green/Tool");
      for (const auto& [name, facts] : c.executables) r.disk.add_file(fs::path("/Green/Tool") / name, 100, facts);
      const RecognitionDecision decision = r.recognise("/Green/Tool");
      EXPECT_EQ(decision.chosen, c.chosen) << c.what;
      if (full_scores) {
        EXPECT_EQ(format_score_details(decision.candidates[0].details()), c.details) << c.what;
      }
    }
  }
}

TEST(Recognition, RootClimb) {
  struct Case {
    const char* executable;
    std::vector<const char*> markers;  // files or folders (ending in "/") beside the climb
    const char* root;
  };
  // In the last row the climb starts at win64 and goes up to bin, x64 and the outer bin. That uses
  // up three levels, so it ends there although a bin folder would otherwise lead on to /Green/A.
  const std::vector<Case> cases = {
      {"/Green/Tool/app.exe", {}, "/Green/Tool"},
      // A category's data folder is no root marker for the programs in it;
      // a bin folder still leads into the folder above it.
      {"/Green/Cat/Alpha/alpha.exe", {"/Green/Cat/data/"}, "/Green/Cat/Alpha"},
      {"/Green/Cat/bin/tool.exe", {}, "/Green/Cat"},
      {"/Green/Cat/bin/tool.exe", {"/Green/Cat/Other/other.exe"}, "/Green/Cat/bin"},
      {"/Green/Tool/bin/app.exe", {}, "/Green/Tool"},                        // pass-through name
      {"/Green/Tool/App/app.exe", {"/Green/Tool/core.dll"}, "/Green/Tool"},  // marker file above
      {"/Green/Tool/App/app.exe", {"/Green/Tool/Data/"}, "/Green/Tool"},     // marker folder above
      {"/Green/Tool/App/app.exe", {"/Green/Tool/notes.txt"}, "/Green/Tool/App"},
      {"/Green/bin/app.exe", {}, "/Green/bin"},                    // never onto the target
      {"/Green/A/bin/x64/bin/win64/app.exe", {}, "/Green/A/bin"},  // at most three levels
  };
  for (const Case& c : cases) {
    InMemoryFileSystem disk;
    disk.add_file(c.executable, 10);
    for (const std::string marker : c.markers) {
      if (marker.back() == '/') {
        disk.add_folder(marker);
      } else {
        disk.add_file(marker, 10);
      }
    }
    // The tree is filled before any question is asked, because folder facts keep what they have
    // learnt and would not notice later additions.
    FolderFacts folders(disk);
    // The mark is set for each row but matters just to those under /Green/Cat. With another
    // program folder beside it, bin stays the root; otherwise the whole category would become one
    // program's root.
    folders.mark_category("/Green/Cat");
    EXPECT_EQ(find_root("/Green", c.executable, folders), fs::path(c.root)) << c.executable;
  }
}

TEST(Recognition, FolderTestsOnAnInMemoryTree) {
  InMemoryFileSystem disk;
  disk.add_file("/Green/Office/Viewer/view.exe", 10);
  disk.add_file("/Green/Office/Viewer/view.dll", 10);
  disk.add_file("/Green/Loose/a.exe", 10);
  disk.add_file("/Green/Loose/a.ico", 10);
  disk.add_file("/Green/Mixed/a.exe", 10);
  disk.add_file("/Green/Mixed/b.exe", 10);
  disk.add_file("/Green/Mixed/Sub/x.exe", 10);
  disk.add_file("/Green/Mixed/Sub/x.ini", 10);
  FolderFacts folders(disk);
  EXPECT_TRUE(folders.holds_program_folders("/Green"));
  EXPECT_TRUE(folders.holds_program_folders("/Green/Office"));
  EXPECT_TRUE(folders.is_green("/Green/Office/Viewer"));
  EXPECT_TRUE(folders.is_single_file("/Green/Loose"));
  EXPECT_TRUE(folders.is_hybrid("/Green/Mixed"));
  EXPECT_FALSE(folders.is_hybrid("/Green/Office/Viewer"));
  // What is learnt of a folder is kept: asking again reads nothing.
  const std::size_t listings = disk.listings();
  EXPECT_TRUE(folders.is_green("/Green/Office/Viewer"));
  EXPECT_TRUE(folders.holds_program_folders("/Green/Office"));
  EXPECT_EQ(disk.listings(), listings + 1);  // its own folder is listed again, the rest is known
}

}  // namespace
}  // namespace pinwright
