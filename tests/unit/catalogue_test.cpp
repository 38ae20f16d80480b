#include "report/catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "report/catalogue_data.h"

namespace pinwright {
namespace {

class CatalogueTest : public testing::Test {
 protected:
  void TearDown() override { Catalogue::set_locale("en"); }
};

TEST_F(CatalogueTest, EveryLocaleHasTheSameKeys) {
  const auto& data = catalogue_data();
  ASSERT_EQ(data.size(), 3u);
  std::set<std::string_view> reference;
  for (const auto& [key, text] : data.front().messages) reference.insert(key);
  EXPECT_EQ(reference.size(), 39u);
  for (const auto& locale : data) {
    std::set<std::string_view> keys;
    for (const auto& [key, text] : locale.messages) keys.insert(key);
    EXPECT_EQ(keys, reference) << locale.locale;
  }
}

TEST_F(CatalogueTest, TextsKeepTheirSpecialCharacters) {
  EXPECT_EQ(*Catalogue::lookup("en", "cmdline_tool_tips"),
            "This is a command line tool.\n\nYou need to open cmd.exe and run it from there.");
  EXPECT_EQ(*Catalogue::lookup("zh-CN", "config.invalid_name"), "配置中的快捷方式名称\"%{name}\"无效");
  EXPECT_EQ(*Catalogue::lookup("en", "console.info"), "Info   ");
  EXPECT_EQ(*Catalogue::lookup("en", "config.miss_dest"), "Configuration entry missing `dest`: %{path}");
}

TEST_F(CatalogueTest, LookupWalksUpTheLocaleButNeverFallsBackToEnglish) {
  EXPECT_EQ(*Catalogue::lookup("zh-TW", "directory.green"), "[綠色軟體] %{path}");
  EXPECT_EQ(*Catalogue::lookup("en-US", "directory.green"), "[Green] %{path}");
  EXPECT_EQ(*Catalogue::lookup("en-x-x-US", "directory.green"), "[Green] %{path}");
  EXPECT_FALSE(Catalogue::lookup("zh-HK", "directory.green"));
  EXPECT_FALSE(Catalogue::lookup("fr", "directory.green"));
  EXPECT_FALSE(Catalogue::lookup("en", "no.such_key"));
}

TEST_F(CatalogueTest, TextFillsPlaceholdersInTheCurrentLocale) {
  Catalogue::set_locale("zh-TW");
  EXPECT_EQ(Catalogue::text("directory.green", {{"path", "D:\\Apps\\Tool"}}), "[綠色軟體] D:\\Apps\\Tool");
  Catalogue::set_locale("zh-HK");
  EXPECT_EQ(Catalogue::text("directory.green", {{"path", "x"}}), "directory.green");
}

TEST_F(CatalogueTest, MissingKeyIsShownAsItself) {
  EXPECT_EQ(Catalogue::text("no.such_key", {{"path", "x"}}), "no.such_key");
}

TEST(FillPlaceholders, Cases) {
  struct Case {
    std::string_view text;
    std::vector<MessageArg> args;
    std::string_view expected;
  };
  const Case cases[] = {
      {"[Score] %{file} => %{score} points (%{details})",
       {{"file", "a.exe"}, {"score", "10"}, {"details", "gui+50"}},
       "[Score] a.exe => 10 points (gui+50)"},
      {"[Score] %{file} => %{score} points (%{details})",
       {{"file", "a.exe"}},
       "[Score] a.exe => %{score} points (%{details})"},
      {"[Ignoring] %{path}", {{"path", "%{path}"}}, "[Ignoring] %{path}"},
      {"%{a}%{a}", {{"a", "x"}}, "xx"},
      {"open %{ only", {{"only", "x"}}, "open %{ only"},
      {"%{}", {{"", "empty"}}, "empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(fill_placeholders(c.text, c.args), c.expected) << c.text;
}

}  // namespace
}  // namespace pinwright
