#include "main/console.h"

#include <gtest/gtest.h>

#include "main/catalogue.h"

namespace pinwright {
namespace {

TEST(ConsoleLine, EnglishLabelsArePaddedToSevenColumns) {
  Catalogue::set_locale("en");
  EXPECT_EQ(format_console_line(Level::Info, "[Green] D:\\Apps\\Tool", false),
            "  Info         [Green] D:\\Apps\\Tool\n");
  EXPECT_EQ(format_console_line(Level::Error, "x", false), "  Err          x\n");
  EXPECT_EQ(format_console_line(Level::Success, "x", false), "  Success      x\n");
}

TEST(ConsoleLine, ColourWrapsTheLabelOnly) {
  Catalogue::set_locale("en");
  EXPECT_EQ(format_console_line(Level::Info, "text", true), "  \x1b[36mInfo   \x1b[0m      text\n");
  EXPECT_EQ(format_console_line(Level::Debug, "text", true), "  \x1b[35mDebug  \x1b[0m      text\n");
  EXPECT_EQ(format_console_line(Level::Warning, "t", true), "  \x1b[33mWarning\x1b[0m      t\n");
}

TEST(ConsoleLine, ChineseLabels) {
  Catalogue::set_locale("zh-TW");
  EXPECT_EQ(format_console_line(Level::Info, "t", false), "  訊息      t\n");
  EXPECT_EQ(format_console_line(Level::Debug, "t", false), "  調試      t\n");
  Catalogue::set_locale("zh-HK");  // no texts: the key is the label
  EXPECT_EQ(format_console_line(Level::Info, "t", false), "  console.info      t\n");
  Catalogue::set_locale("en");
}

TEST(ColourDecision, Table) {
  struct Case {
    OutputKind kind;
    ColourEnvironment env;
    bool expected;
  };
  const Case cases[] = {
      {OutputKind::Console, {}, true},
      {OutputKind::Console, {"0", nullptr, nullptr}, false},
      {OutputKind::Console, {"1", nullptr, nullptr}, true},
      {OutputKind::Console, {"0", "1", nullptr}, true},
      {OutputKind::ConsoleWithoutVt, {}, false},
      {OutputKind::ConsoleWithoutVt, {nullptr, "1", nullptr}, true},
      {OutputKind::Pty, {}, true},
      {OutputKind::Pty, {nullptr, nullptr, "xterm"}, true},
      {OutputKind::Pty, {nullptr, nullptr, "dumb"}, false},
      {OutputKind::Pty, {"0", nullptr, nullptr}, false},
      {OutputKind::Other, {}, false},
      {OutputKind::Other, {nullptr, "1", nullptr}, true},
      {OutputKind::Other, {nullptr, "", nullptr}, true},
      {OutputKind::Other, {nullptr, "0", nullptr}, false},
  };
  int row = 0;
  for (const auto& c : cases) EXPECT_EQ(decide_colour(c.kind, c.env), c.expected) << "row " << row++;
}

}  // namespace
}  // namespace pinwright
