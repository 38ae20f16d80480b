/*
 * Checks that %NAME% references expand from a table of names and values, with the one-shot
 * function and a prebuilt PathVariables giving the same result, and that a path's drive prefix is
 * cut correctly.
 */
#include "config/path_variables.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

TEST(ExpandWithTable, Cases) {
  const VariableTable table = {
      {"Desktop", "C:\\Users\\me\\Desktop"}, {"A", "1"}, {"B", "2"}, {"Loop", "%Desktop%"}, {"Ünï", "u"}, {"EMPTY", ""},
  };
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // A failed reference gives up only its first percent sign: in "%X%A%" the second one opens %A%,
  // giving "%X1". Case is ignored for ASCII letters only, so "%üNï%" misses "Ünï".
  const Case cases[] = {
      {"%Desktop%\\Games", "C:\\Users\\me\\Desktop\\Games"},
      {"%desktop%\\Games", "C:\\Users\\me\\Desktop\\Games"},
      {"%DESKTOP%\\Games", "C:\\Users\\me\\Desktop\\Games"},
      {"%NoSuchName%", "%NoSuchName%"},
      {"100%", "100%"},
      {"%%", "%%"},
      {"%A%B%", "1B%"},
      {"%X%A%", "%X1"},
      {"%A%%B%", "12"},
      {"%Loop%", "%Desktop%"},
      {"%Ünï%", "u"},
      {"%üNï%", "%üNï%"},
      {"a%EMPTY%b", "ab"},
      {"", ""},
      {"no references", "no references"},
  };
  // One indexed table serves every string alike.
  const PathVariables variables(table);
  for (const auto& c : cases) {
    EXPECT_EQ(expand_with_table(c.text, table), c.expected) << c.text;
    EXPECT_EQ(variables.expand(c.text), c.expected) << c.text;
  }
}

TEST(ExpandWithTable, FirstOfTwoNamesDifferingInCaseWins) {
  VariableTable table;
  add_variable(table, "Path", "first");
  add_variable(table, "PATH", "second");
  // An exact repeat is dropped, while a name differing only in case stays, hence two entries.
  add_variable(table, "Path", "ignored");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(expand_with_table("%path%", table), "first");
  EXPECT_EQ(PathVariables(table).expand("%PATH%"), "first");
}

TEST(DriveOf, TakesTwoBytesWithoutSplittingACharacter) {
  EXPECT_EQ(drive_of("D:\\Portable\\cfg.toml"), "D:");
  EXPECT_EQ(drive_of("cfg.toml"), "cf");
  EXPECT_EQ(drive_of("a"), "a");
  EXPECT_EQ(drive_of(""), "");
  // 配 takes three UTF-8 bytes, so the two-byte cut backs up to the last whole character.
  EXPECT_EQ(drive_of("a配置"), "a");
  EXPECT_EQ(drive_of("配置"), "");
}

}  // namespace
}  // namespace pinwright
