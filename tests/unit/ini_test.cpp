// The INI reader: encodings, the shapes of lines, which value wins, and that
// a text it refuses says why.
#include "utils/ini.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace pinwright {
namespace {

using namespace std::string_literals;

struct Lookup {
  std::string_view name;
  // Owned, not a view, because some rows build their bytes at run time and would leave a view
  // dangling.
  std::string text;  // the whole file
  std::string_view section;
  std::string_view key;
  // nullopt means that the key was not found; an empty string means that it is there with nothing
  // after the equals sign.
  std::optional<std::string> expected;
};

// UTF-16LE bytes of an ASCII text, after the byte-order mark.
std::string utf16le(std::string_view ascii) {
  std::string bytes = "\xFF\xFE";
  // The braces make a string of two bytes, the character and a zero high byte. Parentheses would
  // select the constructor that takes a count and a fill character.
  for (const char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

TEST(Ini, FindsValues) {
  // Spaces are trimmed before a pair of quotes is removed, so spaces inside the quotes survive. A
  // semicolon or # starts a comment only at the beginning of a line. An unclosed header still ends
  // the section before it: Start after [Details is not found in Control. The rows with zero bytes
  // need the s suffix, since a plain literal would end at the first zero.
  const Lookup cases[] = {
      {"plain", "[Control]\nStart=Foo.exe\n", "Control", "Start", "Foo.exe"},
      {"crlf line ends", "[Control]\r\nStart=Foo.exe\r\n", "Control", "Start", "Foo.exe"},
      {"no line end at the end", "[Control]\nStart=Foo.exe", "Control", "Start", "Foo.exe"},
      {"case of section and key", "[control]\nSTART=Foo.exe\n", "CONTROL", "start", "Foo.exe"},
      {"spaces around everything", "  [ Control ]  \n  Start  =  Foo Bar.exe  \n", "Control", "Start", "Foo Bar.exe"},
      {"quotes around the value", "[Control]\nStart=\" Foo.exe \"\n", "Control", "Start", " Foo.exe "},
      {"a lone quote stays", "[Control]\nStart=\"Foo.exe\n", "Control", "Start", "\"Foo.exe"},
      {"empty value", "[Control]\nStart=\n", "Control", "Start", ""},
      {"equals sign in the value", "[Details]\nName=a=b\n", "Details", "Name", "a=b"},
      {"semicolon in a value is no comment", "[Details]\nName=a ; b\n", "Details", "Name", "a ; b"},
      {"first value of a key wins", "[Control]\nStart=a.exe\nStart=b.exe\n", "Control", "Start", "a.exe"},
      {"a section named twice is one", "[Control]\nIcons=2\n[Details]\nName=x\n[CONTROL]\nStart=b.exe\n", "Control",
       "Start", "b.exe"},
      {"first value across a repeated section", "[Control]\nStart=a.exe\n[Control]\nStart=b.exe\n", "Control", "Start",
       "a.exe"},
      {"key in another section", "[Details]\nStart=a.exe\n", "Control", "Start", std::nullopt},
      {"no such section", "[Control]\nStart=a.exe\n", "Format", "Type", std::nullopt},
      {"pairs before any header", "Start=a.exe\n[Control]\n", "Control", "Start", std::nullopt},
      {"after an unclosed header", "[Control]\nIcons=1\n[Details\nStart=a.exe\n", "Control", "Start", std::nullopt},
      {"comment lines", "[Control]\n;Start=a.exe\n  # Start=b.exe\nStart=c.exe\n", "Control", "Start", "c.exe"},
      {"line without equals sign", "[Control]\nStart\nStart=a.exe\n", "Control", "Start", "a.exe"},
      {"empty key", "[Control]\n=a.exe\n", "Control", "", std::nullopt},
      {"utf-8 bom", "\xEF\xBB\xBF[Control]\nStart=a.exe\n", "Control", "Start", "a.exe"},
      {"utf-8 name", "[Details]\nName=记事本\n", "Details", "Name", "记事本"},
      {"ansi byte read as U+FFFD", "[Details]\nName=Caf\xE9\n", "Details", "Name", "Caf\xEF\xBF\xBD"},
      {"utf-16le with bom", utf16le("[Control]\r\nStart=a.exe\r\n"), "Control", "Start", "a.exe"},
      {"nul bytes stay in the value", "[Control]\nStart=a\0b\n"s, "Control", "Start", "a\0b"s},
      {"empty file", "", "Control", "Start", std::nullopt},
  };
  for (const Lookup& c : cases) {
    const Result<IniDocument, IniFault> document = parse_ini(c.text);
    // A fatal check, because the next line reads the document and there is none after a refusal.
    // It ends the whole test, so later rows do not run.
    ASSERT_TRUE(document.ok()) << c.name;
    EXPECT_EQ(document->value(c.section, c.key), c.expected) << c.name;
  }
}

TEST(Ini, UnpairedSurrogatesOfUtf16BecomeReplacementCharacters) {
  std::string text = utf16le("[Details]\nName=");
  // These are the bytes of D800, low byte first. The s suffix matters here: without it the literal
  // would count as empty and append nothing.
  text += "\x00\xD8"s;  // a high surrogate without its low one
  const auto document = parse_ini(text);
  ASSERT_TRUE(document.ok());
  EXPECT_EQ(document->value("Details", "Name"), "\xEF\xBF\xBD");
}

TEST(Ini, RefusesWhatItCannotRead) {
  // The header line takes 4 bytes, so kMaxIniBytes - 3 semicolons bring the text to one byte over
  // the limit. The big-endian row is refused by its byte-order mark. In the last row the extra x
  // makes nine bytes, which cannot be split into 16-bit units.
  const struct {
    std::string_view name;
    std::string text;
    IniFault fault;
  } cases[] = {
      {"one byte too long", "[a]\n" + std::string(kMaxIniBytes - 3, ';'), IniFault::TooLarge},
      {"utf-16 big-endian", "\xFE\xFF\0[\0a\0]"s, IniFault::NotUtf16Le},
      {"utf-16le cut in half", utf16le("[a]") + "x", IniFault::NotUtf16Le},
  };
  for (const auto& c : cases) {
    const auto document = parse_ini(c.text);
    // Reading the error makes sense only after a refusal, hence the fatal check first.
    ASSERT_FALSE(document.ok()) << c.name;
    EXPECT_EQ(document.error(), c.fault) << c.name;
  }
  // The same header with one semicolon fewer has exactly kMaxIniBytes bytes, which shows that the
  // limit itself is allowed. The filler is a single comment line, so only the size can decide.
  EXPECT_TRUE(parse_ini("[a]\n" + std::string(kMaxIniBytes - 4, ';')).ok()) << "exactly the limit";
}

TEST(Ini, KeepsSectionsInTheirFirstOrder) {
  // [b] differs from [B] only in case, so z joins x in the first section instead of opening a
  // third.
  const auto document = parse_ini("[B]\nx=1\n[A]\ny=2\n[b]\nz=3\n");
  ASSERT_TRUE(document.ok());
  ASSERT_EQ(document->sections().size(), 2u);
  // A merged section keeps the spelling and the place of its first header.
  EXPECT_EQ(document->sections()[0].name, "B");
  EXPECT_EQ(document->sections()[0].entries.size(), 2u);
  EXPECT_EQ(document->sections()[1].name, "A");
  // The lookup ignores case just as the merging does, so a finds the section written as A.
  EXPECT_TRUE(document->has_section("a"));
  EXPECT_FALSE(document->has_section("C"));
}

}  // namespace
}  // namespace pinwright
