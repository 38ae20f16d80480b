#include "shortcut/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pinwright {

// GoogleTest finds this by argument-dependent lookup, so it must stand in pinwright itself, not in
// the unnamed namespace below. It prints the intent's number and shortcut but no fingerprint, so
// two records that differ only there print alike.
void PrintTo(const JournalRecord& record, std::ostream* out) {
  *out << "{intent " << record.intent.id << " " << record.intent.entry.shortcut << "}";
}

namespace {

// The default parts agree with each other: the created folder, the made folder and the temporary
// file all belong to Editor, where the shortcut lies. A test that passes a shortcut from another
// folder has to change those parts too, or the line is refused for them.
JournalIntent intent(std::uint64_t id, std::string shortcut = "Editor\\Tool.lnk") {
  JournalIntent made;
  made.id = id;
  made.entry.shortcut = std::move(shortcut);
  made.entry.target = "D:\\Green\\Editor\\edit.exe";
  made.entry.source = TreeSource{"..\\Green", "D:\\Green", "Editor\\edit.exe"};
  made.entry.created_folder = "Editor";
  made.entry.fields_hash = 0x5eed;
  made.temporary = "Editor\\.pinwright-4242.tmp";
  made.made_folders = {"Editor"};
  return made;
}

// The hash uses all 64 bits, so a reader that took it through a double would not give it back
// unchanged.
const FileFingerprint kWritten{1234, 133'500'000'000'000'000, 0xfeedfacecafebeef};

TEST(Journal, ReadsBackWhatItWrote) {
  JournalIntent second = intent(2, "Other.lnk");
  second.entry.source = ConfigSource{"D:\\menu.toml", "%CurDir%\\other.exe"};
  second.entry.created_folder.reset();
  second.temporary = ".pinwright-7.tmp";
  second.made_folders.clear();
  const std::string text =
      journal_intent_line(intent(1)) + journal_intent_line(second) + journal_written_line(1, kWritten);
  const std::vector<JournalRecord> expected{{intent(1), kWritten, {}}, {second, std::nullopt, {}}};
  EXPECT_EQ(parse_journal(text), expected);
  // One record a line, each line one JSON object.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

// A killed run may leave its last line cut anywhere; an edit may leave
// anything. Whatever the journal cannot vouch for is passed over, and the
// rest is read as it stands.
TEST(Journal, PassesOverTornUnknownAndUnsoundLines) {
  const std::string first = journal_intent_line(intent(1));
  const std::string written = journal_written_line(1, kWritten);
  JournalIntent climbing = intent(5, "..\\victim.lnk");
  climbing.entry.created_folder.reset();
  climbing.made_folders.clear();
  climbing.temporary = ".pinwright-1.tmp";
  JournalIntent foreign_temporary = intent(6);
  foreign_temporary.temporary = "Editor\\notes.txt";
  JournalIntent temporary_elsewhere = intent(7);
  temporary_elsewhere.temporary = ".pinwright-1.tmp";
  JournalIntent made_elsewhere = intent(8);
  made_elsewhere.made_folders = {"Other"};
  struct Case {
    const char* what;
    std::string text;
    std::vector<JournalRecord> expected;
  };
  const Case cases[] = {
      {"a last line cut short", first + written.substr(0, written.size() - 5), {{intent(1), std::nullopt, {}}}},
      {"a last line without its line break",
       first + written.substr(0, written.size() - 1),
       {{intent(1), std::nullopt, {}}}},
      {"an intent cut short", first.substr(0, first.size() / 2), {}},
      {"a torn line mended by a later line break",
       first.substr(0, 40) + "\n" + first + written,
       {{intent(1), kWritten, {}}}},
      {"an empty line and lines that are no records",
       "\n[1,2]\n\"x\"\nnot json\n" + first,
       {{intent(1), std::nullopt, {}}}},
      {"a record of an unknown kind",
       R"({"deleted": 1})"
       "\n" +
           first + written,
       {{intent(1), kWritten, {}}}},
      {"a completion of no intent", journal_written_line(9, kWritten) + first, {{intent(1), std::nullopt, {}}}},
      {"a completion before its intent", written + first, {{intent(1), std::nullopt, {}}}},
      {"an intent number given twice", first + first + written, {}},
      {"a shortcut that climbs out", journal_intent_line(climbing) + first, {{intent(1), std::nullopt, {}}}},
      {"a temporary file that is not one", journal_intent_line(foreign_temporary), {}},
      {"a temporary file in another folder", journal_intent_line(temporary_elsewhere), {}},
      {"a made folder that does not hold the shortcut", journal_intent_line(made_elsewhere), {}},
      {"an intent with a field missing",
       R"({"intent": 3, "made_folders": [], "entry": {}})"
       "\n",
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_journal(c.text), c.expected) << c.what;
}

TEST(Journal, TemporaryShortcutNames) {
  EXPECT_EQ(temporary_shortcut_name(0x00c0ffee12345678), ".pinwright-00c0ffee12345678.tmp");
  EXPECT_EQ(temporary_shortcut_name(~std::uint64_t{0}), ".pinwright-ffffffffffffffff.tmp");
  // Each name: a temporary shortcut name at all, and one drawn from a token.
  struct Case {
    const char* name;
    bool temporary;
    bool drawn;
  };
  const Case cases[] = {
      {".pinwright-00c0ffee12345678.tmp", true, true},
      {".pinwright-1234567890123456.tmp", true, true},  // a token of digits alone
      {".pinwright-1.tmp", true, false},                // a process number, as older runs wrote
      {".pinwright-4294967295.tmp", true, false},
      {".pinwright-00C0FFEE12345678.tmp", false, false},  // never written in capitals
      {".pinwright-00c0ffee1234567.tmp", false, false},   // a digit short
      {".pinwright-00c0ffee123456789.tmp", false, false},
      {".pinwright-00c0ffee1234567g.tmp", false, false},
      {".pinwright-.tmp", false, false},
      {".pinwright-12a.tmp", false, false},
      {".pinwright-1.tmp.lnk", false, false},
      {"pinwright-1.tmp", false, false},
      {".pinwright-12345678901.tmp", false, false},
      {".pinwright.json.tmp", false, false},
      {".PINWRIGHT-1.TMP", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_temporary_shortcut_name(c.name), c.temporary) << c.name;
    EXPECT_EQ(is_drawn_temporary_name(c.name), c.drawn) << c.name;
  }
}

TEST(Journal, ATemporaryFileIsRemovedOnlyWhenProvenTheTools) {
  struct Case {
    const char* what;
    TemporaryFacts facts;
    bool removed;
  };
  const Case cases[] = {
      {"recorded, under a process number", {true, false, false, false}, true},
      {"recorded, and saved into since", {true, true, false, false}, true},
      {"a drawn name, empty: killed before it was recorded", {false, true, true, false}, true},
      {"a drawn name, the intended shortcut", {false, true, false, true}, true},
      {"a drawn name, something else", {false, true, false, false}, false},
      {"a process number, empty", {false, false, true, false}, false},
      {"a process number, the intended shortcut", {false, false, false, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(may_remove_temporary(c.facts), c.removed) << c.what;
}

// A run records who its temporary file and its folders are once it has made
// them; only those records, of the intent's own paths, prove anything.
TEST(Journal, MadeRecordsProveOnlyTheIntentsOwnPaths) {
  const FileIdentity temporary{0x5a000000, 0xa7259f};
  const FileIdentity folder{0x5a000000, 0xa725a0};
  const std::string first = journal_intent_line(intent(1));
  const std::string made_temporary = journal_made_line(1, "Editor\\.pinwright-4242.tmp", temporary);
  const std::string made_folder = journal_made_line(1, "Editor", folder);
  JournalRecord both{intent(1), std::nullopt, {{"Editor\\.pinwright-4242.tmp", temporary}, {"Editor", folder}}};
  const std::vector<JournalRecord> read = parse_journal(first + made_folder + made_temporary);
  EXPECT_EQ(read, std::vector<JournalRecord>{both});
  EXPECT_TRUE(journal_proves_made(read, "Editor", folder));
  EXPECT_TRUE(journal_proves_made(read, "Editor\\.pinwright-4242.tmp", temporary));
  // Another file at the name, or the right file under another name.
  EXPECT_FALSE(journal_proves_made(read, "Editor", temporary));
  EXPECT_FALSE(journal_proves_made(read, "Editor\\.pinwright-4243.tmp", temporary));
  // An old journal, without such records, proves nothing made.
  EXPECT_FALSE(journal_proves_made(parse_journal(first), "Editor", folder));

  struct Case {
    const char* what;
    std::string text;
  };
  const Case passed_over[] = {
      {"a record of no intent", journal_made_line(2, "Editor", folder) + first},
      {"a record before its intent", made_folder + first},
      {"a path the intent does not name", first + journal_made_line(1, "Other", folder)},
      {"a shortcut the intent names", first + journal_made_line(1, "Editor\\Tool.lnk", folder)},
      {"a number that is no whole number", first + R"({"made": 1, "path": "Editor", "volume": 1.5, "file": 2})"
                                                   "\n"},
      {"a number too large for one", first + R"({"made": 1e21, "path": "Editor", "volume": 1, "file": 2})"
                                             "\n"},
      {"a negative number", first + R"({"made": 1, "path": "Editor", "volume": -1, "file": 2})"
                                    "\n"},
      {"a field missing", first + R"({"made": 1, "path": "Editor", "volume": 1})"
                                  "\n"},
  };
  for (const Case& c : passed_over) {
    EXPECT_EQ(parse_journal(c.text), (std::vector<JournalRecord>{{intent(1), std::nullopt, {}}})) << c.what;
  }
}

// Only a shortcut the journal proves to be as the tool made it is listed;
// nothing is listed (or deleted) on the journal's word alone.
TEST(Journal, AbsorbDecision) {
  struct Case {
    AbsorbFacts facts;
    AbsorbDecision expected;
  };
  const Case cases[] = {
      {{.written = true, .file_as_written = true, .made_by_tool = true}, AbsorbDecision::RecordAsWritten},
      {{.written = true, .file_as_written = false, .made_by_tool = true}, AbsorbDecision::LeaveUntracked},
      // Changed since, even if it still reads like what was intended.
      {{.written = true, .file_as_written = false, .reads_as_intended = true, .made_by_tool = true},
       AbsorbDecision::LeaveUntracked},
      {{.written = false, .reads_as_intended = true, .made_by_tool = true}, AbsorbDecision::RecordAsRead},
      // Killed before the move: the old file, or another's, is there.
      {{.written = false, .reads_as_intended = false, .made_by_tool = true}, AbsorbDecision::LeaveUntracked},
      // Not the file the tool made, however well it matches what the
      // journal says: a file of the user's that a journal names.
      {{.written = true, .file_as_written = true}, AbsorbDecision::LeaveUntracked},
      {{.written = false, .reads_as_intended = true}, AbsorbDecision::LeaveUntracked},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide_absorb(c.facts), c.expected)
        << c.facts.written << c.facts.file_as_written << c.facts.reads_as_intended;
  }
}

}  // namespace
}  // namespace pinwright
