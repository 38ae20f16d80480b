// The output forms beside the console: the JSON document and the drawn tree.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "main/json_reporter.h"
#include "main/tree_reporter.h"
#include "report/catalogue.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

// Widths count terminal columns rather than bytes or code points, so the tree's box-drawing
// characters, three bytes each in UTF-8, count as one: "├── └──" is 3 + 1 + 3 = 7.
TEST(TreeText, WidthsCutsAndVisibleNames) {
  EXPECT_EQ(display_width("Viewer"), 6);
  EXPECT_EQ(display_width("工具 x"), 6);     // wide characters take two columns
  EXPECT_EQ(display_width("e\xCC\x81"), 1);  // a combining accent takes none
  EXPECT_EQ(display_width("├── └──"), 7);

  struct Cut {
    std::string text;
    int width;
    std::string cut;
  };
  // The ellipsis takes one of the allowed columns. "Viewer" at 5 keeps four letters plus the mark,
  // and "工具箱" at 5 keeps 2 + 2 columns plus the mark. A text that already fits is left whole, and
  // width 0 has no room even for the mark.
  const Cut cuts[] = {
      {"Viewer", 6, "Viewer"},
      {"Viewer", 5, "View…"},
      {"Viewer", 1, "…"},
      {"Viewer", 0, ""},
      {"工具箱", 5, "工具…"},
      {"工具箱", 4, "工…"},  // a wide character never half fits
      {"", 3, ""},
  };
  for (const Cut& c : cuts) {
    EXPECT_EQ(cut_to_width(c.text, c.width), c.cut) << c.text << " " << c.width;
    // An upper bound, not equality: "工具箱" cut to 4 gives "工…", which is only 3 columns wide.
    EXPECT_LE(display_width(cut_to_width(c.text, c.width)), c.width);
  }

  // The literal is broken after \x01 because a hex escape takes every hex digit that follows;
  // joined up, "\x01b" would be the single character 0x1B. Control codes are shown as 0x2400 plus
  // their value, so tab (0x09) becomes U+2409, while 0x7F has its own picture at U+2421.
  EXPECT_EQ(visible_name("a\x01"
                         "b\tc\nd\x7f"),
            "a\u2401b\u2409c\u240Ad\u2421");
  EXPECT_EQ(visible_name("工具"), "工具");
}

TEST(ExactPathText, KeepsWhatTextCannot) {
  EXPECT_EQ(utf16_to_escaped_utf8(u"D:\\Green\\x.exe"), "D:\\\\Green\\\\x.exe");
  // A high surrogate with no low one after it has no UTF-8 form, so its unit is spelled out in
  // hex. The next line does the same for a low surrogate with no high one before it.
  EXPECT_EQ(utf16_to_escaped_utf8(u"a\xD800z"), "a\\uD800z");
  EXPECT_EQ(utf16_to_escaped_utf8(u"a\xDFFF"), "a\\uDFFF");
  // 0xD83D and 0xDE00 combine to U+1F600, which is written as ordinary UTF-8 and not as two
  // escapes.
  EXPECT_EQ(utf16_to_escaped_utf8(u"\xD83D\xDE00"), "😀");  // a pair is a character
  // A name that holds the escape's own text is told apart by its backslash.
  EXPECT_NE(utf16_to_escaped_utf8(u"a\\uD800z"), utf16_to_escaped_utf8(u"a\xD800z"));
}

// A reporter's output, written to strings.
struct Written {
  std::string out;
  std::string err;
};

// The decision numbered `number` on `folder`, met in the decision `above`.
FolderDecision decided(std::size_t number, std::optional<std::size_t> above, const fs::path& folder, FolderKind kind) {
  // The scores are left unset here; callers that need them fill them in afterwards. The link
  // upwards is the number of another decision, so a test must keep its numbers and links
  // consistent by hand.
  FolderDecision decision;
  decision.number = number;
  decision.above = above;
  decision.folder = folder;
  decision.kind = kind;
  return decision;
}

// Office\Viewer, a green folder whose Viewer.exe was chosen.
FolderDecision viewer_decided(const fs::path& root, std::size_t number, std::optional<std::size_t> above) {
  FolderDecision decision = decided(number, above, root / "Office" / "Viewer", FolderKind::Green);
  FolderScores& scores = decision.scores.emplace();
  // Scores are given directly and are not summed from the points: Viewer.exe has 205 beside points
  // of 50 and 40.
  scores.candidates = {{decision.folder / "setup.exe", 10, {{"gui_penalty", -30}, {"name_parent_match", 40}}},
                       {decision.folder / "Viewer.exe", 205, {{"gui", 50}, {"icon", 40}}}};
  // Both are indexes into the candidates, so 1 means Viewer.exe. Reordering the list above without
  // changing them would make setup.exe the choice.
  scores.chosen = 1;
  scores.best = 1;
  scores.root = decision.folder;
  scores.threshold = 119;
  decision.programs = {decision.folder / "Viewer.exe"};
  return decision;
}

RunSettings list_settings(const fs::path& root) {
  RunSettings settings;
  settings.mode = "discovery";
  settings.tree = root;
  settings.list = true;
  return settings;
}

TEST(TreeReporter, DrawsTheClassifiedFoldersAndWhatTheyHold) {
  Catalogue::set_locale("en");
  Written written;
  // The comma operator appends the text and then returns true, telling the reporter that the write
  // succeeded. The third callback answers whether to use colour, and the last argument is the line
  // width, where nullopt means lines are not cut.
  TreeReporter tree([&](std::string_view text) { return written.out += text, true; },
                    [&](std::string_view text) { return written.err += text, true; }, [] { return false; },
                    std::nullopt);
  const fs::path root = to_path("Green");
  tree.run_settings(list_settings(root));
  tree.folder_decided(decided(0, std::nullopt, root, FolderKind::Category));
  tree.folder_decided(decided(1, 0, root / "Office", FolderKind::Category));
  tree.folder_decided(viewer_decided(root, 2, 1));
  ProgramFacts viewer;
  viewer.path = root / "Office" / "Viewer" / "Viewer.exe";
  viewer.shortcut_name = "Viewer";
  // Ties the program to decision number 2, the Viewer folder, so its shortcut name lands on that
  // folder's line after the arrow.
  viewer.folder = 2;
  tree.program_found(viewer);
  // A green folder below folders the walk did not decide.
  FolderDecision legacy = decided(3, 0, root / "Old" / "Legacy", FolderKind::Green);
  // Nothing was chosen, so the best candidate, index 0, is reported instead. The score must exceed
  // the threshold, not just reach it: from 10 it takes 110 more to get to 120, past 119.
  legacy.scores = FolderScores{{{legacy.folder / "legacy.exe", 10, {}}}, std::nullopt, 0, 110, std::nullopt, 119};
  tree.folder_decided(legacy);
  // Warnings are listed below the finished tree; the Info message that follows must leave no trace
  // in the output.
  tree.message(Level::Warning, "scan.main_not_recognized", {{"path", "D:\\Green\\Old\\Legacy"}});
  tree.message(Level::Info, "directory.green", {{"path", "not shown"}});
  tree.folder_decided(decided(4, 0, root / "Loose", FolderKind::SingleFile));
  ProgramFacts loose;
  loose.path = root / "Loose" / "ping\x01.exe";
  loose.shortcut_name = "ping";
  loose.folder = 4;
  tree.program_found(loose);
  // A toolbox's command-line tool, which gets no shortcut.
  tree.executable_passed_over({root / "Loose" / "trace.exe", "command_line_tool", 4});
  EXPECT_EQ(written.out, "");  // nothing until the run is over
  // Drawing has to wait for the end because a branch's shape depends on what comes after it: Old
  // gets "├──" only because Loose, decided later, is its sibling.
  tree.finished(0);
  // Old was never decided, so it has no line of its own and is joined to Legacy with the
  // platform's separator, a backslash on Windows.
  const std::string separator = path_text(fs::path("/").make_preferred());
  EXPECT_EQ(written.out,
            "Green  [category]\n"
            "├── Office  [category]\n"
            "│   └── Viewer  [green]  Viewer.exe, score 205 > 119  → Viewer\n"
            "├── Old" +
                separator +
                "Legacy  [green]  not recognised: best legacy.exe, score 10 ≤ 119, 110 short\n"
                "└── Loose  [single]\n"
                "    ├── ping\u2401.exe  → ping\n"
                "    └── trace.exe  command-line tool among others, no shortcut\n"
                "  Warning      [Main program not recognized] D:\\Green\\Old\\Legacy\n");
  // The warning belongs to the drawn output, so the error stream stays empty.
  EXPECT_EQ(written.err, "");
}

TEST(TreeReporter, ColoursKindsAndCutsLongLinesWithoutWrapping) {
  Catalogue::set_locale("en");
  const fs::path root = to_path("Green");
  for (const bool colour : {true, false}) {
    Written written;
    TreeReporter tree([&](std::string_view text) { return written.out += text, true; },
                      [&](std::string_view text) { return written.err += text, true; }, [colour] { return colour; },
                      32);
    tree.run_settings(list_settings(root));
    // The root itself is not decided here, so it is drawn as a bare "Green" with no kind after it.
    tree.folder_decided(decided(0, std::nullopt, root / "Office", FolderKind::Category));
    tree.folder_decided(viewer_decided(root, 1, 0));
    tree.run_failed("Configuration file parsing failed");
    // At width 32 the Viewer line is cut to exactly 4 + 4 + 6 + 2 + 7 + 2 + 7 columns, the
    // ellipsis included. The Office line needs only 22 and is left whole.
    tree.finished(1);
    // Short lines keep their colour; long ones are cut, plain.
    EXPECT_EQ(written.out, std::string("Green\n") + "└── Office" +
                               (colour ? "\x1b[36m  [category]\x1b[0m" : "  [category]") + "\n" +
                               "    └── Viewer  [green]  Viewer…\n");
    // A failed run reports its error on the error stream, and the tree is still drawn.
    EXPECT_EQ(written.err, "Error: Configuration file parsing failed\n");
  }
}

TEST(JsonReporter, OneDocumentWithEveryFactWhenTheRunIsOver) {
  Catalogue::set_locale("en");
  std::string out;
  JsonReporter json([&](std::string_view text) { return out += text, true; }, "9.9.9");
  const fs::path root = to_path("D:\\Green");
  RunSettings settings = list_settings(root);
  settings.list = false;
  settings.shortcut_folder = to_path("C:\\Menu");
  json.run_settings(settings);
  json.score_threshold(0.3f, 119);
  json.folder_decided(viewer_decided(root, 0, std::nullopt));
  json.folder_decided(decided(1, std::nullopt, root / "Tools", FolderKind::SingleFile));
  json.executable_passed_over({root / "Tools" / "trace.exe", "command_line_tool", 1});
  // Outside every decided folder, it has no place in the document.
  json.executable_passed_over({root / "trace.exe", "command_line_tool", std::nullopt});
  ProgramFacts viewer;
  viewer.path = root / "Office" / "Viewer" / "Viewer.exe";
  viewer.product = "Fixture Suite";
  viewer.size = 17408;
  json.program_found(viewer);
  json.message(Level::Success, "shortcut.create_success", {{"name", "Viewer"}, {"path", "D:\\Green\\Viewer.exe"}});
  // The outcome is matched to the program found earlier by its path text, so it must be spelled as
  // path_text spells it to join the facts in the first entry.
  json.shortcut_settled({path_text(viewer.path), "created", false, "Viewer", "C:\\Menu\\Viewer.lnk"});
  json.shortcut_settled({"D:\\Green\\gone.exe", "failed", false, {}, {}});
  json.shortcut_deleted(to_path("C:\\Menu\\Old.lnk"), true);
  json.process_started(ProcessKind::InstallScript, root / "setup.cmd", false, false);
  json.run_failed("Some items failed: 1 shortcuts, 1 install scripts, 0 program starts");
  EXPECT_EQ(out, "");
  json.finished(3);

  // Parsing throws on malformed text and on anything after the first value, so this also checks
  // that exactly one document was written.
  const auto doc = nlohmann::json::parse(out);
  EXPECT_EQ(doc["schema"], 1);
  EXPECT_EQ(doc["version"], "9.9.9");
  // Widening 0.3f to double gives about 0.3000000119, which would not equal 0.3 here.
  EXPECT_EQ(doc["settings"]["score_ratio"], 0.3);  // the ratio's shortest decimal
  EXPECT_EQ(doc["settings"]["threshold"], 119);
  EXPECT_EQ(doc["settings"]["shortcut_folder"], "C:\\Menu");
  // The document is const, so operator[] may be used only for keys that exist; a key that may be
  // absent has to be asked for with contains.
  const auto& folder = doc["folders"][0];
  EXPECT_EQ(folder["kind"], "green");
  EXPECT_EQ(folder["chosen"], path_text(root / "Office" / "Viewer" / "Viewer.exe"));
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces. A braced list of pairs that each start with a string becomes a JSON object, not an
  // array.
  EXPECT_EQ(folder["candidates"][0]["points"], (nlohmann::json{{"gui_penalty", -30}, {"name_parent_match", 40}}));
  // A folder with nothing passed over leaves the key out, whereas a missing program fact, such as
  // the description below, is written as null.
  EXPECT_FALSE(folder.contains("passed_over"));
  EXPECT_EQ(
      doc["folders"][1]["passed_over"],
      (nlohmann::json::array({{{"path", path_text(root / "Tools" / "trace.exe")}, {"reason", "command_line_tool"}}})));
  const auto& program = doc["programs"][0];
  EXPECT_EQ(program["facts"]["product"], "Fixture Suite");
  EXPECT_TRUE(program["facts"]["description"].is_null());
  EXPECT_EQ(program["shortcut"]["action"], "created");
  EXPECT_EQ(program["shortcut"]["path"], "C:\\Menu\\Viewer.lnk");
  // A program whose facts never came still gets its outcome.
  EXPECT_EQ(doc["programs"][1]["path"], "D:\\Green\\gone.exe");
  EXPECT_EQ(doc["programs"][1]["shortcut"]["action"], "failed");
  EXPECT_EQ(doc["deleted"][0], (nlohmann::json{{"path", "C:\\Menu\\Old.lnk"}, {"planned", true}}));
  EXPECT_EQ(doc["processes"][0]["started"], false);
  EXPECT_EQ(doc["messages"][0]["values"]["name"], "Viewer");
  EXPECT_EQ(doc["messages"][0]["text"], "[Create Shortcut] Viewer => D:\\Green\\Viewer.exe");
  EXPECT_EQ(doc["outcome"],
            (nlohmann::json{{"exit_code", 3},
                            {"error", "Some items failed: 1 shortcuts, 1 install scripts, 0 program starts"}}));
}

TEST(JsonReporter, NamesThatAreNotUnicodeAreKeptExactly) {
  std::string out;
  JsonReporter json([&](std::string_view text) { return out += text, true; }, "1");
  // Two names that differ only where neither is valid.
  const auto path_of = [](std::initializer_list<unsigned> units) {
    fs::path::string_type text;
    for (const unsigned unit : units) text.push_back(static_cast<fs::path::value_type>(unit));
    return fs::path(text);
  };
  // Unpaired surrogates in Windows' UTF-16, bytes that are not UTF-8
  // elsewhere.
  const bool utf16 = sizeof(fs::path::value_type) == sizeof(char16_t);
  // The byte values 0xFF and 0xFE never occur in UTF-8, and a surrogate followed by '.' is
  // unpaired, so the name is invalid on either kind of platform.
  const fs::path first = path_of({'a', utf16 ? 0xD800u : 0xFFu, '.', 'e', 'x', 'e'});
  const fs::path second = path_of({'a', utf16 ? 0xDC00u : 0xFEu, '.', 'e', 'x', 'e'});
  ProgramFacts facts;
  facts.path = first;
  json.program_found(facts);
  // The same object is reused with a new path, so the reporter must have kept the first path for
  // itself. It must also tell programs apart by more than their shown text, or the two would merge
  // into one entry.
  facts.path = second;
  json.program_found(facts);
  json.shortcut_deleted(to_path("C:\\plain.lnk"), false);
  json.finished(0);
  const auto doc = nlohmann::json::parse(out);
  const auto& a = doc["programs"][0];
  const auto& b = doc["programs"][1];
  EXPECT_EQ(a["path"], b["path"]);  // both show U+FFFD
  EXPECT_EQ(a["path"], "a\uFFFD.exe");
  EXPECT_NE(a["path_exact"], b["path_exact"]);
  EXPECT_EQ(a["path_exact"], exact_path_text(first));
  // The exact form is added only where the shown text loses something, which a plain name does
  // not.
  EXPECT_FALSE(doc["deleted"][0].contains("path_exact"));
}

TEST(JsonReporter, AReaderThatHasGoneIsNoFault) {
  int writes = 0;
  // Counts the attempt and then reports failure, as a closed pipe would. The count must stay at 1,
  // so a failed write is neither retried at once nor repeated by the second call.
  JsonReporter json([&](std::string_view) { return ++writes, false; }, "1");
  json.finished(0);
  json.finished(0);  // the document is written once
  EXPECT_EQ(writes, 1);
}

}  // namespace
}  // namespace pinwright
