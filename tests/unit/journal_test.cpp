#include "shortcut/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pinwright {

void PrintTo(const JournalRecord& record, std::ostream* out) {
  *out << "{intent " << record.intent.id << " " << record.intent.entry.shortcut << "}";
}

namespace {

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
  for (const char* name : {".pinwright-1.tmp", ".pinwright-4294967295.tmp"}) {
    EXPECT_TRUE(is_temporary_shortcut_name(name)) << name;
  }
  for (const char* name : {".pinwright-.tmp", ".pinwright-12a.tmp", ".pinwright-1.tmp.lnk", "pinwright-1.tmp",
                           ".pinwright-12345678901.tmp", ".pinwright.json.tmp", ".PINWRIGHT-1.TMP"}) {
    EXPECT_FALSE(is_temporary_shortcut_name(name)) << name;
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
      {{.written = true, .file_as_written = true}, AbsorbDecision::RecordAsWritten},
      {{.written = true, .file_as_written = false}, AbsorbDecision::LeaveUntracked},
      // Changed since, even if it still reads like what was intended.
      {{.written = true, .file_as_written = false, .reads_as_intended = true}, AbsorbDecision::LeaveUntracked},
      {{.written = false, .reads_as_intended = true}, AbsorbDecision::RecordAsRead},
      // Killed before the move: the old file, or another's, is there.
      {{.written = false, .reads_as_intended = false}, AbsorbDecision::LeaveUntracked},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide_absorb(c.facts), c.expected)
        << c.facts.written << c.facts.file_as_written << c.facts.reads_as_intended;
  }
}

}  // namespace
}  // namespace pinwright
