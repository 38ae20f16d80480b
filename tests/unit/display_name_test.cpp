#include "executable/display_name.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

struct Row {
  std::string_view input;
  std::optional<std::string_view> cleaned;
};

void expect_rows(std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    const std::optional<std::string> cleaned = clean_display_name(row.input);
    if (row.cleaned) {
      EXPECT_EQ(cleaned, std::optional<std::string>(*row.cleaned)) << "input: " << row.input;
    } else {
      EXPECT_EQ(cleaned, std::nullopt) << "input: " << row.input;
    }
  }
}

TEST(CleanDisplayName, NothingUsable) {
  expect_rows({
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"\u3000\t", std::nullopt},
      {std::string_view("\x01\x02\x7F\xC2\x85\x00", 6), std::nullopt},
      {"\x01 \x02", std::nullopt},
      {"___", std::nullopt},
      {"-", std::nullopt},
      {"®", std::nullopt},
      {"7-Zip SFX module", std::nullopt},
      {"7z Setup SFX", std::nullopt},
      {"Archive 7ZS.SFX", std::nullopt},
      {"TODO: <File description>", std::nullopt},
      {"http://example.com", std::nullopt},
      {"HTTPS://EXAMPLE.COM tool", std::nullopt},
      {"Www.example.com", std::nullopt},
      {"@author", std::nullopt},
      {"qq：12345", std::nullopt},
      {"易语言程序", std::nullopt},
      {" by someone", std::nullopt},
  });
}

TEST(CleanDisplayName, WebAddressesAndAuthors) {
  expect_rows({
      {"Tool https://example.com/x?y=1", "Tool"},
      {"Tool https://example.com more", "Tool more"},
      {"Tool www.a.com www.b.com", "Tool"},
      {"Tool\u3000www.a.com\u3000Pro", "Tool Pro"},
      {"Image Viewer by John", "Image Viewer"},
      {"MyTool - by Someone", "MyTool"},
      {"Editor BY:me", "Editor"},
      {"Player_by team", "Player"},
      {"Player—by team", "Player"},
      {"Notes·by Li", "Notes"},
      {"Standby Tool", "Standby Tool"},
      {"by someone", "by someone"},  // the markers need a character before "by"
  });
}

TEST(CleanDisplayName, TrailingTokens) {
  expect_rows({
      {"Image Viewer V2.1.3", "Image Viewer V2.1.3"},
      {"Viewer 2.1.3", "Viewer 2.1.3"},
      {"Tool_x64", "Tool"},
      {"Tool x86", "Tool"},
      {"Tool-ARM64EC", "Tool"},
      {"Player 64位", "Player"},
      {"Player 32-bit", "Player"},
      {"App-x64-20240101", "App"},
      {"App 20231015", "App"},
      {"App v20231015", "App"},
      {"App [20231015]", "App"},
      {"App 123456", "App"},
      {"App 12345", "App 12345"},
      {"Foo build20231015", "Foo"},
      {"Foo 2023-10-15", "Foo 2023-10-15"},  // the last token has 2 digits
      {"App (x86) 20240101", "App"},
      {"App (x86) 1.0 20240101", "App (x86) 1.0"},
      {"Game (64-bit)", "Game"},
      {"Setup-x86_64", "Setup-x86_64"},
      {"Tool - ", "Tool"},
      {"Tool -_-", "Tool"},
      {"A x64 x86 x32 arm", "A x64"},  // at most three passes
      {"Tool x64.", "Tool"},
      {"x64", "x64"},  // no separator before it
      {"Tool x64 ", "Tool"},
      {"Tool （x64）", "Tool"},  // full-width brackets are not brackets, but not letters either
  });
}

// A number with the word "bit" after it is one tag, removed whole with its
// brackets; the word alone after something else goes as before.
TEST(CleanDisplayName, BitTagsWithTheirNumber) {
  expect_rows({
      {"Tool 32-bit", "Tool"},
      {"Tool 64 bit", "Tool"},
      {"Game [64-Bit]", "Game"},
      {"Game(32-bit)", "Game"},
      {"Game (64 BIT) ", "Game"},
      {"Player (64-位)", "Player"},
      {"Tool 64bit", "Tool"},
      {"Suite 2.0 (64-bit)", "Suite 2.0"},
      {"App (x86) (64-bit)", "App"},  // the second pass takes the bracketed tag before it
      {"Tool-bit", "Tool"},           // no number: only the word goes
      {"Tool 8-rabbit", "Tool 8"},    // a word ending like the tag is cut as before, without the number
      {"64-bit", "64"},               // nothing would be left: as before
      {"(64-bit)", "64"},
  });
}

TEST(CleanDisplayName, PlatformProductNameIsNoProgramsName) {
  expect_rows({
      {"Microsoft® Windows® Operating System", std::nullopt},
      {"Microsoft Windows Operating System", std::nullopt},
      {"MICROSOFT® WINDOWS® OPERATING SYSTEM", std::nullopt},
      {"microsoft windows operating system", std::nullopt},
      {" Microsoft®  Windows®\u3000Operating System ", std::nullopt},
      {"Microsoft™ Windows™ Operating System", std::nullopt},
      {"Microsoft® Windows® Operating System Tools", "Microsoft Windows Operating System Tools"},
      {"Microsoft Windows", "Microsoft Windows"},
      {"Wine", std::nullopt},  // what Wine's own programs carry
      {"Wine Registry Editor", "Wine Registry Editor"},
      {"Microsoft® Visual Studio®", "Microsoft Visual Studio"},
  });
}

// The file stem as a fallback name: one architecture tag set off at its end
// goes, and nothing else.
TEST(DropArchitectureTag, FileStems) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"tool-x64", "tool"},
      {"tool_x86", "tool"},
      {"tool 64-bit", "tool"},
      {"tool (x64)", "tool"},
      {"tool.x64", "tool"},
      {"Tool_X64", "Tool"},
      {"tool-arm64", "tool"},
      {"tool 32bit", "tool"},
      {"tool [64 bit]", "tool"},
      {"tool - x64", "tool"},
      {"my tool_x32", "my tool"},
      {"tool-x64-x86", "tool-x64"},  // one tag only
      {"x64", "x64"},
      {"-x64", "-x64"},
      {"64-bit", "64-bit"},
      {"tool", "tool"},
      {"tool-rabbit", "tool-rabbit"},  // a word that only ends like a tag
      {"clipboard_x86_64", "clipboard"},
      {"tool-x86-64", "tool"},
      {"tool_i686", "tool"},
      {"tool-amd64", "tool"},
      {"x86_64", "x86_64"},
      {"toolx86_64", "toolx86_64"},  // not set off
      {"tool-64", "tool-64"},
      {"console_x64", "console"},
      {"blank_strings", "blank_strings"},
      {"", ""},
  };
  for (const auto& [stem, name] : cases) EXPECT_EQ(drop_architecture_tag(stem), name) << "stem: " << stem;
}

TEST(CleanDisplayName, FinalShaping) {
  expect_rows({
      {"Name: Sub", "Name- Sub"},
      {"Editor™ & Tools", "Editor Tools"},
      {"A/B\\C*D?E\"F<G>H|I;J", "A-B-C-D-E-F-G-H-I-J"},
      {"  Multiple   spaces\u3000\u00A0here  ", "Multiple spaces here"},
      {"Tab\tcontrol", "Tabcontrol"},  // a tab is a control character first
      {"Viewer (Portable)", "Viewer (Portable)"},
      {"(Tool)", "Tool)"},
      {"—Tool—", "Tool"},
      {"、工具。", "工具"},
      {"Copyright© Suite®", "Copyright Suite"},
      // What the replacements leave at an edge is trimmed too: the name is
      // always a valid file name.
      {"Foo. ?", "Foo"},
      {"? Foo", "Foo"},
      {"Foo : *", "Foo"},
      {"Foo.|.", "Foo"},
      {"?", std::nullopt},
      {"CON", std::nullopt},
      {"Com1 ?", std::nullopt},
      {"CON Tools", "CON Tools"},
      {"\xFF"
       "Bad",
       "\uFFFD"
       "Bad"},
  });
}

}  // namespace
}  // namespace pinwright
