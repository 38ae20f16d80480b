/*
 * Tests the ledger in memory and its JSON text: the hash, the exact layout serialize_ledger
 * writes, what parse_ledger takes and refuses, and how Ledger orders, finds, replaces and erases
 * entries. The refusal tests start from a valid file or entry, change one thing and look for a
 * part of the error message, so a reworded message has to be changed here too. Insertion and
 * parsing share their rules, which is why what a Ledger holds can be written and read back.
 * Nothing here touches the disk.
 */
#include "shortcut/ledger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utils/fnv1a.h"

namespace pinwright {

// Readable failure output for entries and ledgers.
void PrintTo(const LedgerEntry& entry, std::ostream* out) { *out << "{shortcut " << entry.shortcut << "}"; }
// googletest finds PrintTo through the namespace of the argument's type, so both overloads stand
// in pinwright itself, outside the unnamed namespace below.
void PrintTo(const Ledger& ledger, std::ostream* out) { *out << serialize_ledger(ledger); }

namespace {

using namespace std::string_view_literals;

// The length comes from the view and not from a closing NUL, so NUL bytes inside the text are
// hashed too.
std::span<const std::byte> bytes_of(std::string_view text) { return std::as_bytes(std::span(text)); }

LedgerEntry tree_entry(std::string shortcut, std::string program = "Editor\\edit.exe") {
  LedgerEntry entry;
  entry.shortcut = std::move(shortcut);
  // Built before the next line moves `program` away; the other way round, the target would lose
  // its file name.
  entry.target = "D:\\Green\\" + program;
  entry.source = TreeSource{"..\\Green", "D:\\Green", std::move(program)};
  // Short values, so that the layout test shows the padding to 16 hex digits.
  entry.fields_hash = 0x5eed;
  entry.fingerprint = {1234, 133'500'000'000'000'000, 0xff};
  return entry;
}

LedgerEntry config_entry(std::string shortcut) {
  LedgerEntry entry;
  entry.shortcut = std::move(shortcut);
  entry.target = "C:\\Tools\\工具.exe";
  entry.source = ConfigSource{"C:\\Tools\\shortcuts.toml", "%CurDir%\\工具.exe"};
  // The size is the largest 64-bit value, which a signed or floating-point number on the way to
  // the file and back would spoil. `fields_hash` is left at its default.
  entry.fingerprint = {std::numeric_limits<std::uint64_t>::max(), 0, 0x0123456789abcdef};
  return entry;
}

Ledger ledger_of(std::vector<LedgerEntry> entries) {
  Ledger ledger;
  for (LedgerEntry& entry : entries) {
    // Copied because the entry is moved from on the next line, and a failure message still has to
    // name it.
    const std::string shortcut = entry.shortcut;
    const Result<void> added = ledger.insert_or_replace(std::move(entry));
    EXPECT_TRUE(added.ok()) << shortcut << ": " << added.error().message;
  }
  return ledger;
}

std::vector<std::string> shortcuts_of(const Ledger& ledger) {
  std::vector<std::string> shortcuts;
  // Gives the ledger's own order and the stored spelling, so one comparison checks both.
  for (const LedgerEntry& entry : ledger.entries()) shortcuts.push_back(entry.shortcut);
  return shortcuts;
}

TEST(Fnv1a64, KnownValues) {
  // Known results of 64-bit FNV-1a. The empty text gives the starting value itself, as no byte has
  // been mixed in.
  const std::pair<std::string_view, std::uint64_t> cases[] = {
      {"", 0xcbf29ce484222325},
      {"a", 0xaf63dc4c8601ec8c},
      {"foobar", 0x85944171f73967e8},
  };
  for (const auto& [text, hash] : cases) EXPECT_EQ(fnv1a64(bytes_of(text)), hash) << text;
}

TEST(Fnv1a64, PiecesHashLikeTheWhole) {
  // The sv suffix takes the literal's full length; made from a plain char pointer, the view would
  // end after "L", at the first NUL.
  const std::string_view text = "L\0\0\0 a shortcut's bytes, with NULs"sv;
  Fnv1a64 pieces;
  pieces.add(bytes_of(text.substr(0, 3)));
  // An empty piece between the two others must leave the running hash as it is.
  pieces.add(bytes_of(text.substr(3, 0)));
  pieces.add(bytes_of(text.substr(3)));
  EXPECT_EQ(pieces.value(), fnv1a64(bytes_of(text)));
  // One changed byte changes the hash.
  std::string changed(text);
  // Byte 10 is the "r" of "shortcut's"; flipping its lowest bit makes it an "s". Each FNV-1a step
  // can be undone, so a difference in one byte never cancels out over the equal bytes after it.
  changed[10] ^= 1;
  EXPECT_NE(fnv1a64(bytes_of(changed)), fnv1a64(bytes_of(text)));
}

// The file's exact text: later versions and other runs read it, so its
// layout is fixed here.
TEST(SerializeLedger, WritesTheKnownLayout) {
  LedgerEntry with_folder = tree_entry("Editor\\Tool.lnk");
  with_folder.created_folder = "Editor";
  // Handed over in the wrong order on purpose: the text below lists them sorted.
  const Ledger ledger = ledger_of({config_entry("工具.lnk"), with_folder});
  EXPECT_EQ(serialize_ledger(ledger), R"({
  "schema": 1,
  "shortcuts": [
    {
      "shortcut": "Editor\\Tool.lnk",
      "target": "D:\\Green\\Editor\\edit.exe",
      "tree": "..\\Green",
      "tree_absolute": "D:\\Green",
      "program": "Editor\\edit.exe",
      "created_folder": "Editor",
      "fields_hash": "fnv1a64:0000000000005eed",
      "fingerprint": {
        "size": 1234,
        "last_write_time": 133500000000000000,
        "hash": "fnv1a64:00000000000000ff"
      }
    },
    {
      "shortcut": "工具.lnk",
      "target": "C:\\Tools\\工具.exe",
      "config": "C:\\Tools\\shortcuts.toml",
      "exec": "%CurDir%\\工具.exe",
      "fields_hash": "fnv1a64:0000000000000000",
      "fingerprint": {
        "size": 18446744073709551615,
        "last_write_time": 0,
        "hash": "fnv1a64:0123456789abcdef"
      }
    }
  ]
}
)");
}

TEST(SerializeLedger, EmptyLedger) {
  // The empty list is still written out, since parse_ledger refuses a file without "shortcuts".
  EXPECT_EQ(serialize_ledger(Ledger()), "{\n  \"schema\": 1,\n  \"shortcuts\": []\n}\n");
}

TEST(ParseLedger, RoundTrips) {
  LedgerEntry odd_texts = tree_entry("a\\b\\c d\\Ünïcödé 😀.lnk", "x y\\Ω.exe");
  // Quotes and backslashes must be escaped on the way out and restored on the way in. The
  // character 0x7f is allowed in a target, unlike the tab refused further down.
  odd_texts.target = "\\\\server\\share\\x y\\Ω.exe \"quoted\" \x7f";
  odd_texts.created_folder = "a\\b";
  // std::get throws if the source is not a TreeSource, which tree_entry makes sure it is.
  std::get<TreeSource>(odd_texts.source).tree = "\\\\server\\share";
  // A network share counts as an absolute path, just as one with a drive does.
  std::get<TreeSource>(odd_texts.source).tree_absolute = "\\\\server\\share";
  // No entries, one, and several that have to be sorted. A name that is nothing but ".lnk" is
  // accepted as well.
  const std::vector<Ledger> ledgers = {
      Ledger(),
      ledger_of({tree_entry("Tool.lnk")}),
      ledger_of({config_entry("工具.lnk"), tree_entry("Editor\\Tool.lnk"), odd_texts, tree_entry(".lnk")}),
  };
  for (const Ledger& ledger : ledgers) {
    const std::string text = serialize_ledger(ledger);
    const Result<Ledger> parsed = parse_ledger(text);
    ASSERT_TRUE(parsed.ok()) << text << parsed.error().message;
    EXPECT_EQ(*parsed, ledger);
    // Equal ledgers alone would allow two spellings of one file; equal text shows that writing
    // after reading changes nothing.
    EXPECT_EQ(serialize_ledger(*parsed), text);
  }
}

TEST(ParseLedger, AcceptsAnyOrderSpacingAndAByteOrderMark) {
  const Ledger expected = ledger_of({tree_entry("a.lnk"), tree_entry("B.lnk"), tree_entry("c.lnk")});
  // The raw string holds a real line break, which is allowed between JSON fields. The hash comes
  // before the size here, unlike in the written layout.
  const std::string fingerprint = R"("fingerprint":{"hash":"fnv1a64:00000000000000ff","size":1234,
                                     "last_write_time":133500000000000000},"fields_hash":"fnv1a64:0000000000005eed")";
  const auto entry = [&](std::string_view shortcut) {
    return R"({"program":"Editor\\edit.exe","tree_absolute":"D:\\Green","tree":"..\\Green",)" + fingerprint +
           R"(,"target":"D:\\Green\\Editor\\edit.exe","shortcut":")" + std::string(shortcut) + "\"}";
  };
  // The entries are out of order and "schema" comes last, so the parser has to find it wherever it
  // stands and sort the entries itself.
  const std::string text =
      "{\"shortcuts\":[" + entry("c.lnk") + ",\r\n" + entry("a.lnk") + ",\t" + entry("B.lnk") + "],\"schema\":1}";
  // The second text begins with the UTF-8 byte order mark, the bytes EF BB BF, which must be
  // skipped and not taken for broken JSON.
  for (const std::string& file : {text, "\xEF\xBB\xBF" + text}) {
    const Result<Ledger> parsed = parse_ledger(file);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(*parsed, expected);
  }
}

// Files that must not be read, each with a part of the error that names the
// fault and where it is.
TEST(ParseLedger, RefusesMalformedFiles) {
  const std::string entry =
      R"({"shortcut":"Tool.lnk","target":"D:\\Green\\t.exe","tree":"D:\\Green","tree_absolute":"D:\\Green",)"
      R"("program":"t.exe","fields_hash":"fnv1a64:0000000000000004",)"
      R"("fingerprint":{"size":1,"last_write_time":2,"hash":"fnv1a64:0000000000000003"}})";
  const auto renamed = [&](std::string_view shortcut) {
    // The search finds the quote that closes the shortcut's value, so everything from there on is
    // kept and only the name changes: "Tool.lnk" becomes, say, "TOOL.LNK".
    return std::string(R"({"shortcut":")") + std::string(shortcut) + entry.substr(entry.find("\",\"target\""));
  };
  const std::string other_entry = renamed("Other.lnk");
  // Differs from the first entry in case only. In the table it stands third, behind an entry of
  // another name, so comparing neighbours in the file would not find the duplicate.
  const std::string shouting_entry = renamed("TOOL.LNK");
  const auto with_entries = [](const std::string& entries) {
    return R"({"schema": 1, "shortcuts": [)" + entries + "]}";
  };
  // The unchanged entries must parse, or the refusals below would prove nothing.
  ASSERT_TRUE(parse_ledger(with_entries(entry + ", " + other_entry)).ok());

  struct Case {
    std::string text;
    std::string fault;
  };
  const Case cases[] = {
      {"{\"schema\": 1, \"shortcuts\": [], \"x\": \"\xC3\x28\"}", "not UTF-8"},
      {"{\"schema\": 1, \"shortcuts\": [], \"x\": \"\xED\xA0\x80\"}", "not UTF-8"},  // an encoded surrogate
      {"", "not JSON"},
      {"{\"schema\": 1, \"shortcuts\": [", "not JSON"},
      {"{\"schema\": 1, \"shortcuts\": []} {}", "not JSON"},
      {"{\"schema\": 1, \"shortcuts\": []} // note", "not JSON"},
      {"{\"schema\": 1, \"shortcuts\": [], \"x\": \"\\ud800\"}", "not JSON"},
      {"{'schema': 1, 'shortcuts': []}", "not JSON"},
      {"[]", "not a JSON object"},
      {"null", "not a JSON object"},
      {R"({"shortcuts": []})", "\"schema\" is missing"},
      {R"({"schema": "1", "shortcuts": []})", "\"schema\" must be a whole number"},
      {R"({"schema": 1.0, "shortcuts": []})", "\"schema\" must be a whole number"},
      {R"({"schema": -1, "shortcuts": []})", "\"schema\" must be a whole number"},
      {R"({"schema": 2, "shortcuts": []})", "schema 2 is newer"},
      {R"({"schema": 2, "entries": {}})", "schema 2 is newer"},  // checked before the rest
      {R"({"schema": 0, "shortcuts": []})", "schema 0 is unknown"},
      {R"({"schema": 1})", "\"shortcuts\" is missing"},
      {R"({"schema": 1, "shortcuts": {}})", "\"shortcuts\" must be an array"},
      {R"({"schema": 1, "shortcuts": [], "comment": "mine"})", "the ledger: unknown field \"comment\""},
      {R"({"schema": 1, "shortcuts": [], "schema": 1})", "names the field \"schema\" twice"},
      {with_entries("1"), "shortcuts[0]: must be an object"},
      {with_entries(entry + ", " + entry),
       "shortcuts[1] (Tool.lnk) lists the same shortcut as shortcuts[0] (Tool.lnk)"},
      {with_entries(entry + ", " + other_entry + ", " + shouting_entry),
       "shortcuts[2] (TOOL.LNK) lists the same shortcut as shortcuts[0] (Tool.lnk)"},
  };
  for (const Case& c : cases) {
    const Result<Ledger> parsed = parse_ledger(c.text);
    // Stops the test at the first text that is accepted, as there is then no error message to
    // search.
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_NE(parsed.error().message.find(c.fault), std::string::npos) << c.text << "\n" << parsed.error().message;
  }
}

// One field of an otherwise valid entry set to a JSON value, or removed
// (nothing), and the fault the error must name.
struct FieldCase {
  std::string key;
  // Raw JSON put in as it stands, so a string value brings its own quotes.
  std::optional<std::string> value;
  std::string fault;
};

// The file with one entry: a valid one with `change` made.
std::string file_with_changed_entry(const FieldCase& change) {
  // Kept as a list of pairs, so the fields stay in this order and nothing stops a name from
  // appearing twice in the text.
  std::vector<std::pair<std::string, std::string>> fields = {
      {"shortcut", R"("Editor\\Tool.lnk")"},
      {"target", R"("D:\\Green\\Editor\\edit.exe")"},
      {"tree", R"("D:\\Green")"},
      {"tree_absolute", R"("D:\\Green")"},
      {"program", R"("Editor\\edit.exe")"},
      {"created_folder", R"("Editor")"},
      {"fields_hash", R"("fnv1a64:0000000000000004")"},
      {"fingerprint", R"({"size": 1, "last_write_time": 2, "hash": "fnv1a64:0000000000000003"})"},
  };
  auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& field) { return field.first == change.key; });
  // An unknown key is added at the end, which is how "shortcutt" or "config" joins an otherwise
  // valid entry.
  if (found == fields.end()) found = fields.insert(fields.end(), {change.key, ""});
  if (change.value) {
    // The value may hold more than one field: `"a", "target": "b"` closes the first "target" and
    // adds a second.
    found->second = *change.value;
  } else {
    fields.erase(found);
  }
  std::string entry;
  // The first field opens the object and each later one puts a comma before itself; the closing
  // brace follows in the return line.
  for (const auto& [key, value] : fields) entry += (entry.empty() ? "{\"" : ", \"") + key + "\": " + value;
  return R"({"schema": 1, "shortcuts": [)" + entry + "}]}";
}

// Numbers have to be whole as written and fit 64 bits: 1e3 is refused although it is 1000, and
// 18446744073709551616 is one more than the largest value. A hash needs its prefix and exactly 16
// lower-case hex digits, so a final "A" is refused.
TEST(ParseLedger, RefusesMalformedEntries) {
  // Sets "tree" to the value it already has, which gives the unchanged file: proof that the base
  // entry is valid.
  ASSERT_TRUE(parse_ledger(file_with_changed_entry({"tree", R"("D:\\Green")", ""})).ok());

  // Errors name the entry by index and shortcut. When the shortcut itself is missing or not a
  // string there is no name to show, so those rows expect the index alone.
  const std::string where = "shortcuts[0] (Editor\\Tool.lnk): ";
  // A shortcut must have one spelling only, relative to the ledger's folder, hence no "/", no
  // empty or "." component and no name ending in a dot or a space. `Editor\..\..\Tool.lnk` goes
  // down one level and up two, so it leaves the folder. A created folder must match whole
  // components: "Edit" begins the text `Editor\Tool.lnk` but is no folder above it, and the
  // shortcut's own path is none either. "D:Green" has a drive but no root, so it is not absolute.
  const FieldCase cases[] = {
      // Missing, mistyped and unknown fields.
      {"shortcut", std::nullopt, "shortcuts[0]: \"shortcut\" is missing"},
      {"shortcut", "7", "shortcuts[0]: \"shortcut\" must be a string"},
      {"target", std::nullopt, where + "\"target\" is missing"},
      {"target", "[\"a\"]", where + "\"target\" must be a string"},
      {"program", std::nullopt, where + "\"program\" is missing"},
      {"tree_absolute", "null", where + "\"tree_absolute\" must be a string"},
      {"created_folder", "null", where + "\"created_folder\" must be a string"},
      {"fields_hash", std::nullopt, where + "\"fields_hash\" is missing"},
      {"fields_hash", "4", where + "\"fields_hash\" must be a string"},
      {"fields_hash", R"("fnv1a64:4")", where + "\"fields_hash\" must be \"fnv1a64:\" and 16"},
      {"fingerprint", std::nullopt, where + "\"fingerprint\" is missing"},
      {"fingerprint", "\"fnv1a64:0000000000000003\"", where + "\"fingerprint\": must be an object"},
      {"shortcutt", "\"Tool.lnk\"", where + "unknown field \"shortcutt\""},
      {"target", "\"a\", \"target\": \"b\"", "names the field \"target\" twice"},
      // The source: a tree or a configuration, whole.
      {"config", R"("C:\\shortcuts.toml")", where + "has the fields of both a tree"},
      {"exec", R"("edit.exe")", where + "has the fields of both a tree"},
      // The fingerprint's numbers and hash.
      {"fingerprint", R"({"size": -1, "last_write_time": 2, "hash": "fnv1a64:0000000000000003"})",
       "\"fingerprint\": \"size\" must be a whole number"},
      {"fingerprint", R"({"size": 1.5, "last_write_time": 2, "hash": "fnv1a64:0000000000000003"})",
       "\"size\" must be a whole number"},
      {"fingerprint", R"({"size": "1", "last_write_time": 2, "hash": "fnv1a64:0000000000000003"})",
       "\"size\" must be a whole number"},
      {"fingerprint", R"({"size": 18446744073709551616, "last_write_time": 2, "hash": "fnv1a64:0000000000000003"})",
       "\"size\" must be a whole number"},
      {"fingerprint", R"({"size": 1, "last_write_time": 1e3, "hash": "fnv1a64:0000000000000003"})",
       "\"last_write_time\" must be a whole number"},
      {"fingerprint", R"({"size": 1, "hash": "fnv1a64:0000000000000003"})", "\"last_write_time\" is missing"},
      {"fingerprint", R"({"size": 1, "last_write_time": 2, "hash": "fnv1a64:000000000000000A"})",
       "\"hash\" must be \"fnv1a64:\" and 16"},
      {"fingerprint", R"({"size": 1, "last_write_time": 2, "hash": "fnv1a64:003"})", "\"hash\" must be"},
      {"fingerprint", R"({"size": 1, "last_write_time": 2, "hash": "sha1:0000000000000003"})", "\"hash\" must be"},
      {"fingerprint", R"({"size": 1, "last_write_time": 2, "hash": 3})", "\"hash\" must be a string"},
      {"fingerprint", R"({"size": 1, "last_write_time": 2, "hash": "fnv1a64:0000000000000003", "mtime": 2})",
       "\"fingerprint\": unknown field \"mtime\""},
      // Paths that leave the folder or name a file in more than one way.
      {"shortcut", R"("..\\Tool.lnk")", "\"shortcut\" (..\\Tool.lnk) climbs out of the ledger's folder"},
      {"shortcut", R"("Editor\\..\\..\\Tool.lnk")", "climbs out of the ledger's folder"},
      {"shortcut", R"("C:\\Tool.lnk")", "\"shortcut\" (C:\\Tool.lnk) begins with a drive"},
      {"shortcut", R"("C:Tool.lnk")", "begins with a drive"},
      {"shortcut", R"("\\Tool.lnk")", "begins with a backslash"},
      {"shortcut", R"("\\\\server\\share\\Tool.lnk")", "begins with a backslash"},
      {"shortcut", R"("Editor/Tool.lnk")", "contains \"/\""},
      {"shortcut", R"("Tool.lnk:stream.lnk")", "contains a character that Windows file names cannot hold"},
      {"shortcut", R"("Tool?.lnk")", "contains a character that Windows file names cannot hold"},
      {"shortcut", R"("Editor\\\\Tool.lnk")", "has an empty name"},
      {"shortcut", R"(".\\Tool.lnk")", "has a \".\" component"},
      {"shortcut", R"("Editor.\\Tool.lnk")", "has a name ending in a dot or a space"},
      {"shortcut", R"("Editor \\Tool.lnk")", "has a name ending in a dot or a space"},
      {"shortcut", R"("Editor\\CON.lnk")", "has a name that Windows takes for a device"},
      {"shortcut", R"("")", "\"shortcut\" is empty"},
      {"shortcut", R"("Tool\u0000.lnk")", "contains a control character"},
      {"shortcut", R"("Tool\n.lnk")", "contains a control character"},
      // Only shortcuts, and only inside their created folder.
      {"shortcut", R"("Editor\\Tool.exe")", "\"shortcut\" (Editor\\Tool.exe) is not a .lnk file"},
      {"shortcut", R"("Editor\\Tool.lnk\\")", "has an empty name"},
      {"created_folder", R"("Other")", "\"created_folder\" (Other) does not contain the shortcut"},
      {"created_folder", R"("Edit")", "does not contain the shortcut"},
      {"created_folder", R"("Editor\\Tool.lnk")", "does not contain the shortcut"},
      {"created_folder", R"("..")", "\"created_folder\" (..) climbs out"},
      {"created_folder", R"("")", "\"created_folder\" is empty"},
      // The other fields.
      {"program", R"("..\\edit.exe")", "\"program\" (..\\edit.exe) climbs out"},
      {"program", R"("D:\\Green\\edit.exe")", "\"program\" (D:\\Green\\edit.exe) begins with a drive"},
      {"tree_absolute", R"("Green")", "\"tree_absolute\" (Green) is not an absolute path"},
      {"tree_absolute", R"("D:Green")", "is not an absolute path"},
      {"tree", R"("")", "\"tree\" is empty"},
      {"target", R"("")", "\"target\" is empty"},
      {"target", R"("D:\\edit.exe\t")", "\"target\" contains a control character"},
  };
  for (const FieldCase& c : cases) {
    const std::string text = file_with_changed_entry(c);
    const Result<Ledger> parsed = parse_ledger(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_NE(parsed.error().message.find(c.fault), std::string::npos) << text << "\n" << parsed.error().message;
  }
}

TEST(ParseLedger, ConfigurationSourcesNeedBothFields) {
  const std::string fingerprint =
      R"("fields_hash": "fnv1a64:0000000000000004", )"
      R"("fingerprint": {"size": 1, "last_write_time": 2, "hash": "fnv1a64:0000000000000003"})";
  const auto file = [&](const std::string& source) {
    return R"({"schema": 1, "shortcuts": [{"shortcut": "Tool.lnk", "target": "C:\\t.exe", )" + source + ", " +
           fingerprint + "}]}";
  };
  // An empty fault means that the file must parse. The last row has an unknown field as well, but
  // the missing source is what gets reported.
  const std::pair<std::string, std::string> cases[] = {
      {R"("config": "C:\\s.toml", "exec": "t.exe")", ""},
      {R"("config": "C:\\s.toml")", "\"exec\" is missing"},
      {R"("exec": "t.exe")", "\"config\" is missing"},
      {R"("config": "s.toml", "exec": "t.exe")", "\"config\" (s.toml) is not an absolute path"},
      {R"("config": "C:\\s.toml", "exec": "")", "\"exec\" is empty"},
      {R"("note": "")", "has no source"},
  };
  for (const auto& [source, fault] : cases) {
    const Result<Ledger> parsed = parse_ledger(file(source));
    if (fault.empty()) {
      EXPECT_TRUE(parsed.ok()) << source << "\n" << parsed.error().message;
    } else {
      ASSERT_FALSE(parsed.ok()) << source;
      EXPECT_NE(parsed.error().message.find(fault), std::string::npos) << source << "\n" << parsed.error().message;
    }
  }
}

TEST(Ledger, EntriesAreOrderedByShortcutAsWindowsComparesNames) {
  const Ledger forwards = ledger_of(
      {tree_entry("a.lnk"), tree_entry("_.lnk"), tree_entry("B.lnk"), tree_entry("b\\c.lnk"), tree_entry("É.lnk")});
  // The same five entries the other way round: order of insertion must leave no trace, neither in
  // the list nor in the text.
  const Ledger backwards = ledger_of(
      {tree_entry("É.lnk"), tree_entry("b\\c.lnk"), tree_entry("B.lnk"), tree_entry("_.lnk"), tree_entry("a.lnk")});
  // As their lower-case text: "_" before "a", "." before "\", and É after
  // every ASCII letter.
  const std::vector<std::string> expected = {"_.lnk", "a.lnk", "B.lnk", "b\\c.lnk", "É.lnk"};
  // Lower case matters for "_" (0x5F): it comes before "a" (0x61) but would come after "A" (0x41).
  // B.lnk and b\c.lnk agree in their first letter, so "." (0x2E) against "\" (0x5C) decides.
  EXPECT_EQ(shortcuts_of(forwards), expected);
  EXPECT_EQ(shortcuts_of(backwards), expected);
  EXPECT_EQ(serialize_ledger(forwards), serialize_ledger(backwards));
}

TEST(Ledger, FindsShortcutsAsWindowsComparesNames) {
  const Ledger ledger = ledger_of({tree_entry("Editor\\Tool.lnk"), tree_entry("Ärger.lnk"), tree_entry("Tool.lnk")});
  // Lookup is more lenient than storage: "/" and a trailing space are refused in a stored
  // shortcut, but here they still find the file Windows would open. A path without its extension,
  // or one that goes on below the shortcut, finds nothing.
  const std::pair<std::string_view, const char*> cases[] = {
      {"Editor\\Tool.lnk", "Editor\\Tool.lnk"},
      {"EDITOR\\tool.LNK", "Editor\\Tool.lnk"},
      {"tool.lnk", "Tool.lnk"},
      {"Ärger.lnk", "Ärger.lnk"},
      {"äRGER.lnk", "Ärger.lnk"},
      {"Editor/Tool.lnk", "Editor\\Tool.lnk"},
      {"Editor\\Tool", nullptr},
      {"Tool.lnk ", "Tool.lnk"},
      {"Editor\\Tool.lnk\\x.lnk", nullptr},
      {"", nullptr},
  };
  for (const auto& [key, found] : cases) {
    const LedgerEntry* entry = ledger.find(key);
    // Handled apart, because a null `found` cannot be compared with a string.
    if (found == nullptr) {
      EXPECT_EQ(entry, nullptr) << key;
    } else {
      ASSERT_NE(entry, nullptr) << key;
      EXPECT_EQ(entry->shortcut, found) << key;
    }
  }
  EXPECT_EQ(Ledger().find("Tool.lnk"), nullptr);
}

TEST(Ledger, InsertReplacesTheEntryOfTheSameShortcut) {
  Ledger ledger = ledger_of({tree_entry("Tool.lnk"), tree_entry("Zeta.lnk")});
  // Another spelling of a stored shortcut, with another program, so the test can tell whether both
  // were replaced or just the source.
  LedgerEntry moved = tree_entry("TOOL.lnk", "Moved\\tool.exe");
  ASSERT_TRUE(ledger.insert_or_replace(moved).ok());
  // Still two entries: names that differ only in case share one place.
  ASSERT_EQ(ledger.size(), 2u);
  EXPECT_EQ(*ledger.find("tool.lnk"), moved);  // the new spelling with the new source
  EXPECT_EQ(shortcuts_of(ledger), (std::vector<std::string>{"TOOL.lnk", "Zeta.lnk"}));
}

TEST(Ledger, EraseRemovesOnlyTheNamedEntry) {
  Ledger ledger = ledger_of({tree_entry("a.lnk"), tree_entry("b.lnk"), tree_entry("c.lnk")});
  EXPECT_TRUE(ledger.erase("B.LNK"));
  // The result says whether an entry was removed, so erasing the same file a second time gives
  // false.
  EXPECT_FALSE(ledger.erase("b.lnk"));
  EXPECT_FALSE(ledger.erase("d.lnk"));
  EXPECT_EQ(shortcuts_of(ledger), (std::vector<std::string>{"a.lnk", "c.lnk"}));
  EXPECT_TRUE(ledger.erase("a.lnk"));
  EXPECT_TRUE(ledger.erase("c.lnk"));
  EXPECT_TRUE(ledger.empty());
}

TEST(Ledger, EraseAllRemovesEachNamedFileOnceAndKeepsTheOrderOfTheRest) {
  Ledger ledger = ledger_of({tree_entry("a.lnk"), tree_entry("Editor\\Tool.lnk"), tree_entry("É.lnk"),
                             tree_entry("m.lnk"), tree_entry("Ω.lnk"), tree_entry("z.lnk")});
  // Other spellings of the same files, one file named twice, and paths
  // without an entry.
  const std::string_view gone[] = {"EDITOR/tool.LNK", "é.lnk", "Z.lnk", "z.lnk ", "missing.lnk", "Editor"};
  // Three are removed: the tool in its folder, É and z. The second spelling of z finds nothing
  // more and is not counted, "missing.lnk" has no entry, and "Editor" names a folder, which does
  // not take the entries below it along.
  EXPECT_EQ(ledger.erase_all(gone), 3u);
  EXPECT_EQ(shortcuts_of(ledger), (std::vector<std::string>{"a.lnk", "m.lnk", "Ω.lnk"}));
  EXPECT_EQ(ledger.find("É.lnk"), nullptr);
  // Lookup must still work on what is left, case folding beyond ASCII included.
  EXPECT_NE(ledger.find("ω.LNK"), nullptr);
  EXPECT_EQ(ledger.erase_all(gone), 0u);
  EXPECT_EQ(ledger.erase_all({}), 0u);
  EXPECT_EQ(ledger.size(), 3u);
}

// What the ledger would refuse to read back, it refuses to hold.
TEST(Ledger, InsertRefusesEntriesThatWouldNotReadBack) {
  // Applies one change to a valid entry, so each row fails for that change alone.
  const auto with = [](auto change) {
    LedgerEntry entry = tree_entry("Tool.lnk");
    change(entry);
    return entry;
  };
  // The target with a NUL is given its length, 10, because a plain C string would end after
  // `C:\a`. The byte FF never occurs in UTF-8.
  const std::pair<LedgerEntry, std::string> cases[] = {
      {tree_entry("..\\Tool.lnk"), "climbs out"},
      {tree_entry("Tool.txt"), "is not a .lnk file"},
      {tree_entry("Tool\xFF.lnk"), "\"shortcut\" is not valid UTF-8"},
      {with([](LedgerEntry& e) { e.target = std::string("C:\\a\0b.exe", 10); }), "\"target\" contains a control"},
      {with([](LedgerEntry& e) { e.created_folder = "Editor"; }), "does not contain the shortcut"},
      {with([](LedgerEntry& e) {
         e.source = TreeSource{"x", "x", "x.exe"};
       }),
       "\"tree_absolute\" (x) is not"},
      {with([](LedgerEntry& e) {
         e.source = ConfigSource{"C:\\s.toml", ""};
       }),
       "\"exec\" is empty"},
  };
  Ledger ledger = ledger_of({tree_entry("Tool.lnk")});
  // The ledger already holds Tool.lnk, the very shortcut several of these entries would replace.
  // Comparing with this copy shows that a refused entry leaves the old one in place, so the checks
  // must come before any change.
  const Ledger before = ledger;
  for (const auto& [entry, fault] : cases) {
    const Result<void> added = ledger.insert_or_replace(entry);
    ASSERT_FALSE(added.ok()) << entry.shortcut;
    EXPECT_NE(added.error().message.find(fault), std::string::npos) << added.error().message;
    EXPECT_EQ(ledger, before);
  }
}

}  // namespace
}  // namespace pinwright
