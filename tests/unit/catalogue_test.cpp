#include "report/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "report/catalogue_data.h"

namespace pinwright {
namespace {

class CatalogueTest : public testing::Test {
 protected:
  void TearDown() override { Catalogue::set_locale("en"); }
};

// The placeholders of `text`, each as often as it occurs: a translation must
// offer the same ones, or a message would lose the path or name it reports.
std::multiset<std::string_view> placeholders(std::string_view text) {
  std::multiset<std::string_view> names;
  for (std::size_t open = text.find("%{"); open != std::string_view::npos; open = text.find("%{", open + 2)) {
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) break;
    names.insert(text.substr(open + 2, close - open - 2));
  }
  return names;
}

// Every language the program speaks has its own text for every message of
// the catalogue: not empty, not the English text left untranslated, and with
// the same placeholders as the English one.
TEST_F(CatalogueTest, EveryLocaleHasItsOwnTextForEveryMessage) {
  ASSERT_FALSE(kMessageKeyNames.empty());
  for (const std::string_view name : kMessageKeyNames) {
    SCOPED_TRACE(name);
    const MessageKey key = *MessageKey::find(name);
    const auto english = Catalogue::lookup("en", key);
    ASSERT_TRUE(english);
    EXPECT_FALSE(english->empty());
    for (const char* locale : {"zh-CN", "zh-TW"}) {
      const auto text = Catalogue::lookup(locale, key);
      ASSERT_TRUE(text) << locale;
      EXPECT_FALSE(text->empty()) << locale;
      EXPECT_NE(*text, *english) << locale;
      EXPECT_TRUE(std::any_of(text->begin(), text->end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
          << locale << ": no Chinese in " << *text;
      EXPECT_EQ(placeholders(*text), placeholders(*english)) << locale;
    }
  }
}

// No language is another one's file copied under a new name (Traditional
// Chinese shares a few texts with Simplified, but not all).
TEST_F(CatalogueTest, NoTwoLocalesShareAllTheirTexts) {
  const auto data = catalogue_data();
  ASSERT_EQ(data.size(), 3U);
  for (std::size_t i = 0; i < data.size(); ++i) {
    for (std::size_t j = i + 1; j < data.size(); ++j) {
      EXPECT_NE(data[i].texts, data[j].texts) << data[i].locale << " and " << data[j].locale;
    }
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
}

TEST_F(CatalogueTest, TextFillsPlaceholdersInTheCurrentLocale) {
  Catalogue::set_locale("zh-TW");
  EXPECT_EQ(Catalogue::text("directory.green", {{"path", "D:\\Apps\\Tool"}}), "[綠色軟體] D:\\Apps\\Tool");
  Catalogue::set_locale("zh-HK");
  EXPECT_EQ(Catalogue::text("directory.green", {{"path", "x"}}), "directory.green");
}

// A key written in the code is checked by the compiler (see
// tests/compile/message_key.cpp); one known only at run time goes through
// find, which knows every key of the catalogue and nothing else.
TEST(MessageKey, FindKnowsExactlyTheCatalogueKeys) {
  for (std::size_t i = 0; i < kMessageKeyNames.size(); ++i) {
    const auto key = MessageKey::find(kMessageKeyNames[i]);
    ASSERT_TRUE(key) << kMessageKeyNames[i];
    EXPECT_EQ(key->name(), kMessageKeyNames[i]);
    EXPECT_EQ(key->index(), i);
  }
  for (const std::string_view name :
       {"", "scan", "scan.", "scan.prune ", "Scan.prune", "scan.prune.x", "no.such_key"}) {
    EXPECT_FALSE(MessageKey::find(name)) << name;
  }
  constexpr MessageKey prune = "scan.prune";
  static_assert(prune.name() == "scan.prune");
  EXPECT_EQ(MessageKey::find("scan.prune"), prune);
  EXPECT_EQ(Catalogue::text(prune, {{"path", "x"}}), "[Pruning] x");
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
