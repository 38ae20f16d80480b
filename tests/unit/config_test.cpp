/*
 * Checks how a configuration text becomes a ConfigInfo, mostly through decode and load, with the
 * texts written inline. A text is first scanned for escape mode; outside that mode backslashes
 * between double quotes are doubled before the TOML reader sees them, and faults are mapped back
 * to the file as written. Shortcut entries are then combined with the per-field tables, and string
 * values pass through a path expander that each test can inject. The tests follow these steps in
 * turn, together with the default name template that a configuration without its own name uses.
 */
#include "config/config.h"

#include <gtest/gtest.h>

#include <cmath>

#include "config/path_variables.h"
#include "template/template.h"
#include "template/template_context.h"
#include "utils/unicode.h"

namespace pinwright {

// Readable failure output for entries.
void PrintTo(const Lnk& lnk, std::ostream* out) {
  *out << "{exec " << testing::PrintToString(lnk.exec);
  // The table of fields holds a member pointer for each, so a field added there is printed without
  // a change here. Unset fields are left out while empty ones show as "", which keeps the two
  // apart in a failure message.
  for (const LnkField& field : kLnkFields) {
    if (const auto& value = lnk.*field.entry) *out << ", " << field.key << " " << testing::PrintToString(*value);
  }
  *out << "}";
}

// GoogleTest finds this by argument-dependent lookup in the namespace of the type. Inside the
// unnamed namespace below it would not be found, and failures would print raw bytes.
void PrintTo(const ConfigFault& fault, std::ostream* out) {
  *out << "line " << fault.line << ", column " << fault.column << ": " << testing::PrintToString(fault.reason);
}

namespace {

// The default expander returns its input, so tests that are not about variables see values such as
// "%Programs%" exactly as written.
std::string unchanged(std::string_view text) { return std::string(text); }

// Returns the whole decoding, failed or not, for tests that look at the fault or the escape mode;
// load is for texts that must succeed.
ConfigDecoding decode(std::string_view text, const PathExpander& expand = unchanged) {
  return decode_config(text, expand);
}

// The record for `text`, failing the test when it does not load.
ConfigInfo load(std::string_view text, const PathExpander& expand = unchanged) {
  ConfigDecoding decoded = decode(text, expand);
  // A function that returns a value cannot use ASSERT, so the failure is recorded and the test
  // goes on. The error is read just when there is one.
  EXPECT_TRUE(decoded.config.ok()) << text << "\n" << (decoded.config ? "" : decoded.config.error().message);
  // After a failed load the caller gets a default record, so its own comparisons still run without
  // touching a missing value.
  return decoded.config ? std::move(*decoded.config) : ConfigInfo{};
}

// Leaves every optional field unset, which is not the same as empty: tests then set just the
// fields they expect.
Lnk entry(std::string exec) {
  Lnk lnk;
  lnk.exec = std::move(exec);
  return lnk;
}

// The mode is found by scanning the text, not by parsing TOML. That is why the words count inside
// a string or after a value, and why a line is skipped only when a comment sign comes first, after
// white space.
TEST(ConfigEscapeMode, DetectedFromTheTextLineByLine) {
  struct Case {
    std::string_view text;
    bool escape;
  };
  const Case cases[] = {
      {"enable_escape = true", true},
      {"enable_escape   =   true\n", true},
      {"a = 1\r\nenable_escape=true\r\n", true},
      {"enable_escape\t=\ttrue", false},
      {"# enable_escape = true", false},
      {"  \t# enable_escape = true", false},
      {"\xE3\x80\x80# enable_escape = true", false},  // ideographic space before the comment sign
      {"x = 1 # enable_escape = true", true},
      {"[template]\ncomment = \"enable_escape=true\"", true},
      {"\xEF\xBB\xBF# enable_escape=true\n", true},  // the byte-order mark hides the comment sign
      {"enable_escape = false", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escape_mode_declared(c.text), c.escape) << c.text;
    // decode must report the same answer as the scan, even for a text that does not load: an
    // ideographic space outside a string is a syntax error, yet the mode is still given.
    EXPECT_EQ(decode(c.text).escape_mode, c.escape) << c.text;
  }
}

// The scan accepts spaces but not tabs around the equals sign, while TOML accepts both. So
// escape_mode, which governs the backslashes, can be false while the decoded enable_escape is
// true; the single backslash in the path loads because of the former.
TEST(ConfigEscapeMode, TabsAroundTheEqualsSignStillDecodeTheKey) {
  const ConfigDecoding decoded = decode("enable_escape\t=\ttrue\nicon_test = \"D:\\Icons\"");
  ASSERT_TRUE(decoded.config.ok());
  EXPECT_FALSE(decoded.escape_mode);
  EXPECT_TRUE(decoded.config->enable_escape);
}

// With escape mode on, "\I" reaches the TOML reader as it is and is no valid escape, so the file
// fails. The mode must survive that failure.
TEST(ConfigEscapeMode, ReportedAlsoWhenTheFileFails) {
  const ConfigDecoding decoded = decode("enable_escape = true\n[template]\nicon = \"D:\\Icons\\a.ico\"");
  EXPECT_FALSE(decoded.config.ok());
  EXPECT_TRUE(decoded.escape_mode);
}

// The pass works on the bare text and toggles at each double quote, without knowing comments or
// escapes. In the comment row the backslash between the two quoted parts stays single. In the last
// row the doubled backslash no longer protects the quote after it, which now closes the string.
TEST(ConfigBackslashes, DoubledOnlyBetweenDoubleQuotes) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {R"(k = "C:\a")", R"(k = "C:\\a")"},
      {R"(k = 'C:\a')", R"(k = 'C:\a')"},
      {R"(# "x" \ "y\")", R"(# "x" \ "y\\")"},
      {"k = \"\xE8\xB7\xAF\\\xE5\xBE\x84\"", "k = \"\xE8\xB7\xAF\\\\\xE5\xBE\x84\""},
      {R"(a = "\"b")", R"(a = "\\"b")"},
  };
  for (const auto& c : cases) EXPECT_EQ(double_quoted_backslashes(c.text), c.expected) << c.text;
}

TEST(ConfigBackslashes, WindowsPathsDecodeUnlessEscapeModeIsOn) {
  const std::string_view plain = "[template]\nicon = \"D:\\Icons\\a.ico\"\n";
  EXPECT_EQ(load(plain).template_.icon, "D:\\Icons\\a.ico");

  // The line lands inside [template], where it is no top-level setting, but the text scan still
  // finds it. The single backslashes are then left alone and "\I" is refused.
  EXPECT_FALSE(decode(std::string(plain) + "enable_escape = true\n").config.ok());
  EXPECT_EQ(load("enable_escape = true\n[template]\nicon = \"D:\\\\Icons\\\\a.ico\"").template_.icon,
            "D:\\Icons\\a.ico");
  EXPECT_EQ(load("enable_escape = true\n[template]\ncomment = \"caf\\u00e9\"").template_.comment, "caf\xC3\xA9");

  // A literal string is left alone while the double quotes before it are balanced.
  EXPECT_EQ(load("[template]\nname = \"n\"\ndest = 'C:\\x'").template_.dest, "C:\\x");
  // A double quote after a backslash now ends the string early.
  EXPECT_FALSE(decode("[template]\nname = \"a\\\"b\"").config.ok());
}

TEST(ConfigDecode, EmptyFileAndByteOrderMark) {
  const ConfigInfo empty = load("");
  // A file without content must equal a default-constructed record, so defaults belong in
  // ConfigInfo and not in the decoder.
  EXPECT_EQ(empty, ConfigInfo{});
  EXPECT_EQ(empty.template_.name, kDefaultNameTemplate);
  EXPECT_FALSE(empty.score_ratio.has_value());
  EXPECT_TRUE(empty.shortcut.empty());

  // The mark is dropped before reading; left in place it would become part of the first key or a
  // syntax error.
  const ConfigInfo with_mark = load("\xEF\xBB\xBFuse_filename = true\n");
  EXPECT_TRUE(with_mark.use_filename);
}

// Without a configured template a shortcut is named after the product,
// else the file description, else the original file name, else the file
// stem; a text that cleans to nothing counts as missing.
TEST(DefaultNameTemplate, FallsBackFromProductToStem) {
  const std::optional<std::string> none;
  const struct {
    const char* what;
    std::optional<std::string> product;
    std::optional<std::string> description;
    std::optional<std::string> original;
    const char* name;
  } cases[] = {
      {"everything", "Fixture Suite", "Fixture Viewer", "viewer.exe", "Fixture Suite"},
      {"only a product", "Fixture Suite", none, none, "Fixture Suite"},
      {"no product", none, "Fixture Viewer", "viewer.exe", "Fixture Viewer"},
      {"an empty product", "", "Fixture Viewer", "viewer.exe", "Fixture Viewer"},
      {"a product that cleans to nothing", "https://example.com", "Fixture Viewer", none, "Fixture Viewer"},
      {"only an original file name, as a name", none, none, "viewer.exe", "viewer"},
      {"a description that cleans to nothing", none, "  (x64)  ", "viewer.exe", "viewer"},
      {"an original file name of white space only", none, none, "  ", "tool"},
      {"nothing", none, none, none, "tool"},
      {"empty texts", "", "", "", "tool"},
  };
  for (const auto& c : cases) {
    ExecutableFacts facts;
    // The same path for all rows makes "tool" the last resort, recognisable wherever neither the
    // product, the description nor the original name yields a text.
    facts.path = u"C:\\Apps\\Tool\\tool.exe";
    facts.product_name = c.product;
    facts.file_description = c.description;
    facts.original_filename = c.original;
    // Goes through the real context and the real template, so a row fails if either the cleaning
    // or the order of the fallbacks changes. For example "  (x64)  " cleans to nothing, and
    // "viewer.exe" then gives "viewer".
    const Result<std::string> name = render_with_context(kDefaultNameTemplate, make_template_context(facts));
    ASSERT_TRUE(name.ok()) << c.what;
    EXPECT_EQ(*name, c.name) << c.what;
  }
}

// The platform's own product name names no program, and a stem that the
// name falls back to loses its architecture tag; the variables the user
// writes keep their values.
TEST(DefaultNameTemplate, PlatformNameAndTaggedStems) {
  const struct {
    const char16_t* path;
    std::optional<std::string> product;
    std::optional<std::string> description;
    const char* name;
  } cases[] = {
      {u"C:\\Windows\\notepad.exe", "Microsoft\u00AE Windows\u00AE Operating System", "Notepad", "Notepad"},
      {u"C:\\Windows\\notepad.exe", "MICROSOFT WINDOWS OPERATING SYSTEM", std::nullopt, "notepad"},
      {u"C:\\Apps\\Tool\\tool-x64.exe", std::nullopt, std::nullopt, "tool"},
      {u"C:\\Apps\\Tool\\tool (x86).exe", std::nullopt, "  ", "tool"},
      {u"C:\\Apps\\Tool\\x64.exe", std::nullopt, std::nullopt, "x64"},
      {u"C:\\Apps\\Tool\\tool-x64.exe", "Tool Suite", std::nullopt, "Tool Suite"},
  };
  for (const auto& c : cases) {
    ExecutableFacts facts;
    facts.path = c.path;
    facts.product_name = c.product;
    facts.file_description = c.description;
    const TemplateContext context = make_template_context(facts);
    const Result<std::string> name = render_with_context(kDefaultNameTemplate, context);
    ASSERT_TRUE(name.ok()) << c.name;
    // For tool-x64.exe the tag is cut and "tool" remains. For x64.exe cutting the tag would leave
    // no name, so the stem stays whole.
    EXPECT_EQ(*name, c.name);
    // The same context must still give the uncut stem to a template that asks for it: "tool-x64"
    // here, although the default name is "tool".
    EXPECT_EQ(*render_with_context("{stem}", context), path_parts(c.path)[0]);
  }
}

TEST(ConfigDecode, TopLevelValues) {
  // Unknown keys are mixed in at the top level, inside [template] and as a table of their own.
  // They must be skipped without an error, whatever type they hold.
  const ConfigInfo config = load(R"(
use_filename = true
only_match = true
install = true
install_parallel = true
score_ratio = 0.25
ignore = ["Temp", "D:\Old"]
scripts = ['setup.cmd']
unknown_key = { a = 1 }
[template]
dest = "%Programs%"
surprise = [1, 2]
[unknown_table]
x = "y"
)");
  EXPECT_TRUE(config.use_filename);
  EXPECT_TRUE(config.only_match);
  EXPECT_TRUE(config.install);
  EXPECT_TRUE(config.install_parallel);
  EXPECT_FALSE(config.enable_escape);
  // 0.25 is exact in binary, so comparing floats with == is sound here. A value like 0.1 needs the
  // float literal on the expected side as well.
  EXPECT_EQ(config.score_ratio, 0.25f);
  EXPECT_EQ(config.ignore, (std::vector<std::string>{"Temp", "D:\\Old"}));
  EXPECT_EQ(config.scripts, (std::vector<std::string>{"setup.cmd"}));
  EXPECT_EQ(config.template_.name, kDefaultNameTemplate);  // a template with only dest keeps it
  EXPECT_EQ(config.template_.dest, "%Programs%");
  EXPECT_FALSE(config.template_.icon.has_value());
}

// Integers are accepted beside floats, and the value is neither clamped nor checked for range: -3
// stays -3.
TEST(ConfigDecode, ScoreRatioFromAnyNumber) {
  EXPECT_EQ(load("score_ratio = 1").score_ratio, 1.0f);
  EXPECT_EQ(load("score_ratio = -3").score_ratio, -3.0f);
  EXPECT_EQ(load("score_ratio = 1.5").score_ratio, 1.5f);
  // 1e300 is finite as a double but beyond the range of float, so narrowing gives infinity and not
  // an error.
  const auto huge = load("score_ratio = 1e300").score_ratio;
  ASSERT_TRUE(huge.has_value());
  EXPECT_TRUE(std::isinf(*huge));
  const auto nan = load("score_ratio = nan").score_ratio;
  ASSERT_TRUE(nan.has_value());
  // NaN is unequal to itself, so a comparison with EXPECT_EQ would fail even when the value is
  // right.
  EXPECT_TRUE(std::isnan(*nan));
}

// A known key with a value of the wrong type fails the file instead of falling back to a default.
// Unknown keys may hold any value, but they still have to be valid TOML: a missing value, a key
// defined twice or bytes that are not UTF-8 fail as well.
TEST(ConfigDecode, FailuresRejectTheWholeFile) {
  const std::string_view cases[] = {
      "score_ratio = \"0.5\"",
      "use_filename = \"yes\"",
      "install = 1",
      "template = 1",
      "[template]\nname = 1",
      "[template]\ndest = true",
      "ignore = \"Temp\"",
      "scripts = [\"a.cmd\", 1]",
      "[shortcut]\nexec = \"a.exe\"",
      "shortcut = [1]",
      "shortcut = [[]]",
      "shortcut = [[1]]",
      "shortcut = [[\"a.exe\", 2]]",
      "shortcut = [{ name = \"x\" }]",
      "[[shortcut]]\nname = \"no exec\"",
      "[[shortcut]]\nexec = 1",
      "[[shortcut]]\nexec = \"a.exe\"\nargs = [\"-x\"]",
      "name = \"a.exe\"",
      "a = ",
      "a = 1\na = 2",
      "k = \"\xFF\"",
      "# \xC0\xAF overlong",
  };
  for (const auto text : cases) EXPECT_FALSE(decode(text).config.ok()) << text;
}

// toml++ 3.3.0, as Debian ships it, reaches an unreachable case when it asks
// whether U+00A1-U+0499, U+2C5E-U+3057 or U+FB26-U+FEFE is white space; the
// build carries the fix (cmake/patches), without which the sanitizer build
// stops here. Outside strings each such character is a plain syntax error,
// inside one it is ordinary text.
TEST(ConfigDecode, NonAsciiCharactersOutsideStringsAreSyntaxErrors) {
  // U+00A0 and U+3000 are white space in Unicode but not in TOML, so they must be refused like the
  // rest.
  const char32_t characters[] = {
      0x00A0, 0x00A1, 0x0300, 0x0499, 0x2C5E, 0x2FFF, 0x3000, 0x3001, 0x3057, 0xFB26, 0xFEFE,
  };
  for (const char32_t c : characters) {
    const std::string character = from_code_points(std::u32string(1, c));
    // Puts the character where a key, a value, the end of a line, a part of a dotted key and a
    // table name are read, because the reader looks at characters in a different place for each.
    for (const std::string& text : {character, "a = " + character, "a = 1 " + character, "a." + character + " = 1",
                                    "[a." + character + "]", "[" + character + "]"}) {
      const ConfigDecoding decoded = decode(text);
      ASSERT_FALSE(decoded.config.ok()) << text;
      ASSERT_TRUE(decoded.fault) << text;
      // The prefix marks the reader's own syntax message, which shows that the text was refused
      // while parsing and not by a later check of types.
      EXPECT_TRUE(decoded.fault->reason.starts_with("Error while parsing")) << decoded.fault->reason;
    }
    EXPECT_EQ(load("[template]\ncomment = \"" + character + "\"").template_.comment, character);
  }
}

TEST(ConfigDecode, KeysAndValuesThatCannotStartSoAreSyntaxErrors) {
  // The TOML reader once asserted that a key, a value, or the time of a
  // date and time always starts as one can, and that a value like a date
  // and time with a space between them goes on after the space.
  for (const char* text :
       {"[=a]\n", "[[[a]]\n", "[ *x ]\n", "[]\n", "[[]]\n", "[.a]\n", "a.=1\n", "a=[}\n", "a = [\"x\", }\n",
        "0 =1666-03-b2 2 6", "b0 = 6666-03-b= 4\n", "0F=6666-03-30T)\\:n$e", "a = 1979-05-27Tx\n"}) {
    const ConfigDecoding decoded = decode(text);
    ASSERT_FALSE(decoded.config.ok()) << text;
    // The fault is dereferenced on the next line. A refusal without a place would be a failure in
    // its own right, since these texts are valid UTF-8.
    ASSERT_TRUE(decoded.fault) << text;
    EXPECT_TRUE(decoded.fault->reason.starts_with("Error while parsing")) << decoded.fault->reason;
  }
}

// `text` `count` times over.
std::string repeated(std::string_view text, int count) {
  // A count of zero gives an empty text, which makes dotted(1) a plain "a".
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// A dotted key of `parts` parts: a.a.a.
std::string dotted(int parts) { return "a" + repeated(".a", parts - 1); }

// Parts of the table header, parts of the key, arrays and inline tables add up to one depth, and
// 100 is the deepest allowed.
TEST(ConfigNesting, DeeperThanTheLimitIsRefusedWithItsLine) {
  struct Case {
    std::string text;
    int line;  // where the limit is passed; 0 when the text is within it
  };
  // Examples of the count: a header of 60 parts with a key of 41 makes 101 and fails. In "a =
  // [[...", the key is one level, so 99 brackets pass and 100 do not. Each "{b.c = " adds two, so
  // 50 of them after "a" make 101. Siblings do not add up, and a new header starts the count
  // again.
  const Case cases[] = {
      {dotted(100) + " = 1", 0},
      {dotted(101) + " = 1", 1},
      {"x = 1\n" + dotted(33000) + " = 1", 2},
      {"[" + dotted(100) + "]", 0},
      {"[" + dotted(101) + "]", 1},
      {"[[" + dotted(101) + "]]", 1},
      {"[" + dotted(60) + "]\n" + dotted(40) + " = 1", 0},
      {"[" + dotted(60) + "]\n" + dotted(41) + " = 1", 2},
      {"[" + dotted(60) + "]\n[b]\n" + dotted(41) + " = 1", 0},
      {"a = " + repeated("[", 99) + repeated("]", 99), 0},
      {"a = " + repeated("[", 100) + repeated("]", 100), 1},
      {"a = " + repeated("[\n", 100) + repeated("]\n", 100), 100},
      {"x = [" + repeated("[1], ", 200) + "]\n" + dotted(100) + " = 1", 0},
      {"a = " + repeated("{b = ", 99) + "1" + repeated("}", 99), 0},
      {"a = " + repeated("{b = ", 100) + "1" + repeated("}", 100), 1},
      {"a = " + repeated("{b.c = ", 50) + "1" + repeated("}", 50), 1},
      {"a = " + repeated("[{b = ", 50) + "1" + repeated("}]", 50), 1},
      {"a = [{b = 1}, {c = {}}, " + repeated("{d = 1}, ", 200) + "]", 0},
      {"x = 1.5\nb = 1979-05-27T07:32:00.999Z\nc = [1.5, 2.5]\n" + dotted(100) + " = 1", 0},
      // Dots and brackets inside strings and comments are not nesting.
      {"\"" + dotted(300) + "\" = 1", 0},
      {"'" + dotted(300) + "'." + dotted(99) + " = 1", 0},
      {"'" + dotted(300) + "'." + dotted(100) + " = 1", 1},
      {"[\"" + dotted(300) + "\"]\n" + dotted(99) + " = 1", 0},
      {"s = \"" + dotted(300) + repeated("[{", 300) + "\"", 0},
      {"s = '" + repeated("[", 300) + "'", 0},
      {"# " + dotted(300) + " = " + repeated("[", 300) + "\ns = 1", 0},
      {"x = [ # " + repeated("[", 300) + "\n  1, # ]]]\n  \"]]\",\n]\n" + dotted(100) + " = 1", 0},
      {"s = \"\"\"\n" + dotted(300) + " = \"" + repeated("[", 300) + "\n\"\"\"\n" + dotted(101) + " = 1", 4},
      {"s = '''\n'" + dotted(300) + "''''\n" + dotted(101) + " = 1", 3},
      {"s = [\"\"\"x\"\"\"\", 1]\n" + dotted(101) + " = 1", 2},
      {"s = ['''x'''', 1]\n" + dotted(101) + " = 1", 2},
      {"enable_escape = true\ns = \"\\\"" + repeated("[", 300) + "\"\n" + dotted(101) + " = 1", 3},
  };
  for (const Case& c : cases) {
    const ConfigDecoding decoded = decode(c.text);
    // One text has 33000 key parts, about 66000 characters, so messages show just the beginning.
    const std::string shown = c.text.substr(0, 120);
    // Within the limit the text must load completely, which also proves that quotes, comments and
    // multi-line strings did not throw the count off.
    if (c.line == 0) {
      EXPECT_TRUE(decoded.config.ok()) << shown << "\n" << (decoded.config ? "" : decoded.config.error().message);
    } else {
      ASSERT_FALSE(decoded.config.ok()) << shown;
      ASSERT_TRUE(decoded.fault) << shown;
      EXPECT_EQ(decoded.fault->line, c.line) << shown;
      // The exact reason matters: it tells the program's own limit from a syntax error that
      // happens to fall on the same line.
      EXPECT_EQ(decoded.fault->reason, "nesting deeper than 100 levels") << shown;
    }
  }
}

// A failure says where the file is wrong, as an editor counts lines and
// characters in the file itself: the TOML reader saw the text without its
// byte-order mark and, outside escape mode, with every backslash between
// double quotes doubled, and its columns are mapped back. The reason is the
// reader's own for a syntax error and the program's for the rest.
TEST(ConfigDecode, AFaultSaysWhereTheFileIsWrong) {
  // Shared by the rows whose one mistake is a stray x after a finished value, so that they differ
  // in the column alone.
  const std::string syntax = "Error while parsing key-value pair: expected a comment or whitespace, saw 'x'";
  struct Case {
    std::string text;
    ConfigFault fault;
  };
  // Lines and columns start at 1. In the row with D:\Icons\a.ico the closing quote is character 23
  // and the x is 25; the reader, which saw two doubled backslashes, would say 27. For the key of
  // 101 parts, 101 letters and 100 dots make 201 characters, a space follows, and the equals sign
  // is 203.
  const Case cases[] = {
      {"[[shortcut]\n", {1, 12, "Error while parsing table header: expected ']', saw '\\n'"}},
      {"\xEF\xBB\xBF[[shortcut]\n", {1, 12, "Error while parsing table header: expected ']', saw '\\n'"}},
      {"a = 1\nb = \n", {2, 5, "Error while parsing key-value pair: expected value, saw '\\n'"}},
      {"a = 1\r\nb = \r\n", {2, 5, "Error while parsing key-value pair: expected value, saw '\\r'"}},
      // Columns count characters, not bytes.
      {"name = \"\xE6\x97\xA5\xE6\x9C\xAC\" x\n", {1, 13, syntax}},
      // Single backslashes, which the reader saw doubled.
      {"icon = \"D:\\Icons\\a.ico\" x\n", {1, 25, syntax}},
      {"a = \"\\\\\" x", {1, 10, syntax}},
      {"s = 'C:\\x'\nicon = \"D:\\Icons\\a.ico\" x\n", {2, 25, syntax}},
      {"a = \"x\\", {1, 8, "Error while parsing string: encountered end-of-file"}},
      // In escape mode the reader sees the file as it is.
      {"enable_escape = true\ns = \"C:\\\\x\" x\n", {2, 13, syntax}},
      {"use_filename = \"yes\"\n", {1, 16, "use_filename must be a boolean"}},
      {"x = 1\nscore_ratio = 'high'\n", {2, 15, "score_ratio must be a number"}},
      {"[[shortcut]]\nname = \"x\"\n", {1, 1, "shortcut entry without exec"}},
      {"shortcut = [[]]\n", {1, 13, "shortcut entry without exec"}},
      {"[icon]\n'C:\\a.exe' = 1\n[template]\ndest = [\"D:\\x\"]\n", {4, 8, "dest must be a string"}},
      // Nesting is refused where it passes the limit: at the equals sign of
      // a key with too many parts, at the bracket of an array too deep.
      {dotted(101) + " = 1\n", {1, 203, "nesting deeper than 100 levels"}},
      {"x = 1\n[" + dotted(101) + "]\n", {2, 1, "nesting deeper than 100 levels"}},
      {"a = [\"C:\\x\", " + repeated("[", 99) + repeated("]", 100), {1, 112, "nesting deeper than 100 levels"}},
  };
  for (const Case& c : cases) {
    const ConfigDecoding decoded = decode(c.text);
    ASSERT_FALSE(decoded.config.ok()) << c.text;
    ASSERT_TRUE(decoded.fault) << c.text;
    // Compares line, column and reason at once, so rewording a message or shifting a column by one
    // breaks the row.
    EXPECT_EQ(*decoded.fault, c.fault) << c.text;
  }
  // A file that is not UTF-8 has no place the reader could name.
  EXPECT_FALSE(decode("k = \"\xFF\"").fault);
}

TEST(ConfigShortcuts, TableAndArrayForms) {
  // The array form is positional: exec, name, icon, args, dest, work_dir, window_state, comment.
  // Elements past the eighth are ignored, even the number 10, and missing ones at the end stay
  // unset. The table form ignores unknown keys such as colour.
  const ConfigInfo config = load(R"(
shortcut = [
  { exec = "t.exe", name = "N", icon = "i.ico#2", args = "-a", dest = "D", work_dir = "W", window_state = "maximized", comment = "C", colour = "ignored" },
  ["a.exe"],
  ["b.exe", "N", "I", "A", "D", "W", "minimized", "C", "ninth", 10],
  ["c.exe", "", "I"],
]
)");
  // The initialisers rely on the members of Lnk being declared in the same order as the array
  // form; reordering them would silently mix up the fields.
  Lnk full{"t.exe", "N", "i.ico#2", "-a", "D", "W", "maximized", "C"};
  Lnk from_array{"b.exe", "N", "I", "A", "D", "W", "minimized", "C"};
  Lnk partial = entry("c.exe");
  // An empty string in the array is a value that was given, so the name is set and empty, not
  // unset.
  partial.name = "";
  partial.icon = "I";
  EXPECT_EQ(config.shortcut, (std::vector<Lnk>{full, entry("a.exe"), from_array, partial}));
}

// Two entries for one executable are both kept, since merging by exec begins only when one of
// certain field tables is present.
TEST(ConfigShortcuts, DuplicatesStayInFileOrderWithoutMerge) {
  const std::string_view entries = R"(
[[shortcut]]
exec = "z.exe"
name = "first"
[[shortcut]]
exec = "a.exe"
[[shortcut]]
exec = "z.exe"
name = "second"
)";
  std::vector<Lnk> expected = {entry("z.exe"), entry("a.exe"), entry("z.exe")};
  expected[0].name = "first";
  expected[2].name = "second";
  // The work_dir, window_state and comment tables do not start the merge.
  for (const std::string_view tables :
       {"", "[comment]\n'z.exe' = 'c'\n", "[work_dir]\n'z.exe' = 'w'\n", "[window_state]\n'z.exe' = 'normal'\n"}) {
    const ConfigInfo config = load(std::string(entries) + std::string(tables));
    EXPECT_EQ(config.shortcut, expected) << tables;
  }
  // The table itself is still recorded, although it changed no shortcut.
  EXPECT_EQ(load(std::string(entries) + "[comment]\n'z.exe' = 'c'\n").comment, (FieldTable{{"z.exe", "c"}}));
}

// The [name] table starts the merge, which leaves one entry for each exec and sorts them.
TEST(ConfigShortcuts, MergeKeepsTheLaterEntrySortedByteWise) {
  const ConfigInfo config = load(R"(
[[shortcut]]
exec = "z.exe"
name = "first"
args = "-1"
[[shortcut]]
exec = "a.exe"
[[shortcut]]
exec = "z.exe"
icon = "second.ico"
[name]
"B.exe" = "Bee"
)");
  // The later entry replaces the earlier one as a whole: the name "first" and the arguments "-1"
  // are gone, not carried over into the entry with the icon.
  Lnk z = entry("z.exe");
  z.icon = "second.ico";
  Lnk b = entry("B.exe");
  b.name = "Bee";
  // Byte order puts capitals before small letters, so "B.exe" (0x42) comes before "a.exe" (0x61).
  EXPECT_EQ(config.shortcut, (std::vector<Lnk>{b, entry("a.exe"), z}));
}

// A string in a table sets the field or creates the entry, and a value that is not a string clears
// the field. With [args] and [dest] present the merge runs, so here [comment] and [window_state]
// take effect too.
TEST(ConfigShortcuts, TablesSetCreateAndClearFields) {
  const ConfigInfo config = load(R"(
[[shortcut]]
exec = "x.exe"
args = "-x"
comment = "old"
[[shortcut]]
exec = "y.exe"
args = "-y"
[args]
"x.exe" = 1
[dest]
"x.exe" = "D:\Menu"
"é.exe" = "E"
[comment]
"x.exe" = "new"
"Z.exe" = "zed"
[window_state]
"x.exe" = "minimized"
)");
  // The number 1 under [args] removes "-x", so args stays unset in the expected entry.
  Lnk x = entry("x.exe");
  x.dest = "D:\\Menu";
  x.comment = "new";
  x.window_state = "minimized";
  // y.exe is not named in [args] and keeps its arguments: a table touches just the entries it
  // lists.
  Lnk y = entry("y.exe");
  y.args = "-y";
  Lnk z = entry("Z.exe");
  z.comment = "zed";
  Lnk e = entry("\xC3\xA9.exe");
  e.dest = "E";
  // Sorted by bytes of UTF-8: Z is 0x5A, x 0x78, y 0x79, and é starts with 0xC3, so it comes last.
  EXPECT_EQ(config.shortcut, (std::vector<Lnk>{z, x, y, e}));
  // The cleared field stays in the table as a key without a value, which keeps it apart from a key
  // that was not listed.
  EXPECT_EQ(config.args, (FieldTable{{"x.exe", std::nullopt}}));
}

// No shortcut list is needed: a table entry alone is enough to create a shortcut.
TEST(ConfigShortcuts, NameTableCreatesAnEntry) {
  Lnk a = entry("a.exe");
  a.name = "A";
  EXPECT_EQ(load("[name]\n'a.exe' = 'A'").shortcut, std::vector<Lnk>{a});
}

TEST(ConfigExpansion, EveryStringValueOnceAndNoKeys) {
  // Leaves one bar for each expansion, so a value expanded twice would end in "||" and one that
  // was missed would have no bar.
  const auto mark = [](std::string_view text) { return std::string(text) + "|"; };
  const ConfigInfo config = load(R"(
ignore = ["i"]
scripts = ["s"]
[template]
dest = "d"
icon = "i"
work_dir = "w"
comment = "c"
[[shortcut]]
exec = "e.exe"
name = "n"
icon = "i"
args = "a"
dest = "d"
work_dir = "w"
window_state = "s"
comment = "c"
[name]
"t.exe" = "tn"
[icon]
"e.exe" = 5
[window_state]
"t.exe" = "ws"
)",
                                 mark);
  // The built-in name template is expanded as well, although the file does not set it.
  EXPECT_EQ(config.template_, (Template{std::string(kDefaultNameTemplate) + "|", "d|", "i|", "w|", "c|"}));
  EXPECT_EQ(config.ignore, std::vector<std::string>{"i|"});
  EXPECT_EQ(config.scripts, std::vector<std::string>{"s|"});
  // The tables find their entries by the exec as written: [icon] lists "e.exe" and still clears
  // the icon of the entry whose exec ends up as "e.exe|". Matching after the expansion would miss
  // it and create a second entry.
  const std::vector<Lnk> expected = {
      {"e.exe|", "n|", std::nullopt, "a|", "d|", "w|", "s|", "c|"},
      {"t.exe|", "tn|", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "ws|", std::nullopt},
  };
  EXPECT_EQ(config.shortcut, expected);
  // The key keeps its written form while the value has been expanded. The exec of the shortcut
  // created from that same key does get its bar.
  EXPECT_EQ(config.name, (FieldTable{{"t.exe", "tn|"}}));
  EXPECT_EQ(config.icon, (FieldTable{{"e.exe", std::nullopt}}));
  EXPECT_EQ(config.window_state, (FieldTable{{"t.exe", "ws|"}}));
}

TEST(ConfigExpansion, CurDirThroughTheInjectedExpander) {
  // The table names the variable without its percent signs. Its backslash is a plain character,
  // since expansion happens after TOML has been read and needs no escaping.
  const VariableTable variables = {{"CurDir", "D:\\Portable"}};
  const auto expand = [&](std::string_view text) { return expand_with_table(text, variables); };
  const ConfigInfo config = load("[[shortcut]]\nexec = \"%CurDir%\\app\\app.exe\"", expand);
  // Indexing an empty list below would be undefined behaviour, so a wrong size has to stop the
  // test.
  ASSERT_EQ(config.shortcut.size(), 1u);
  EXPECT_EQ(config.shortcut[0].exec, "D:\\Portable\\app\\app.exe");
}

}  // namespace
}  // namespace pinwright
