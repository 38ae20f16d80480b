#include "utils/path_identity.h"

#include <gtest/gtest.h>

#include "utils/path_text.h"

namespace pinwright {
namespace {

struct Spellings {
  const char* a;
  const char* b;
  bool same;
};

// Pairs of spellings, each with whether Windows opens the same file for
// both.
constexpr Spellings kSpellings[] = {
    // Letter case, by the system's ordinal rule.
    {R"(C:\Apps\tool.exe)", R"(c:\APPS\Tool.EXE)", true},
    {"C:\\Apps\\\xC3\x89t\xC3\xA9.exe", "c:\\apps\\\xC3\xA9T\xC3\x89.EXE", true},  // Été, éTÉ
    {"\xCE\xA3", "\xCF\x83", true},                                                // Σ, σ
    {"\xCF\x82", "\xCF\x83", true},                                                // ς, σ: both upper-case to Σ
    {"\xC3\x9F", "SS", false},                                                     // ß is not SS, one for two
    {"\xE2\x84\xAA", "k", false},  // the Kelvin sign lower-cases to k, but k upper-cases to K
    {"\xC4\xB0", "i", false},      // İ: not by a Turkish locale's rules
    // Separators, "." and "..", the end of the path.
    {"C:/Apps/tool.exe", R"(C:\Apps\tool.exe)", true},
    {R"(C:\Apps\\tool.exe)", R"(C:\Apps\tool.exe)", true},
    {R"(C:\Apps\.\x\..\tool.exe)", R"(C:\Apps\tool.exe)", true},
    {R"(C:\Apps\..\tool.exe)", R"(C:\Apps\tool.exe)", false},
    {R"(C:\..\Apps)", R"(C:\Apps)", true},
    {R"(C:\Apps\)", R"(C:\Apps)", true},
    {R"(C:\)", "C:", false},  // the root folder, and the current folder of drive C:
    {R"(C:\Apps\tool. .)", R"(C:\Apps\tool)", true},
    {R"(C:\Apps\tool.exe )", R"(C:\Apps\tool.exe)", true},
    {R"(C:\Apps.\tool)", R"(C:\Apps\tool)", false},  // only the last name loses them
    {R"(Tool\app.exe)", "tool/APP.EXE", true},
    {R"(.\app.exe)", "app.exe", true},
    {R"(..\app.exe)", "app.exe", false},
    {"app.exe", R"(C:\app.exe)", false},
    {"C:app.exe", R"(C:\app.exe)", false},
    {R"(C:\Apps\tool)", R"(D:\Apps\tool)", false},
    {R"(C:\Apps\tool)", R"(C:\Apps\tool2)", false},
    // Verbatim paths and shares.
    {R"(\\?\C:\Apps\tool.exe)", R"(C:\Apps\tool.exe)", true},
    {R"(\\?\C:\Apps\tool.)", R"(C:\Apps\tool)", false},  // verbatim: the name keeps its dot
    {R"(\\?\UNC\server\share\x)", R"(\\SERVER\Share\x)", true},
    {"//server/share/x", R"(\\server\share\x)", true},
    {R"(\\server\share\x)", R"(\\server\other\x)", false},
    {R"(\\server\share)", R"(\server\share)", false},
};

TEST(PathIdentity, ComparesSpellingsAsWindowsDoes) {
  for (const auto& [a, b, same] : kSpellings) {
    SCOPED_TRACE(std::string(a) + " | " + b);
    EXPECT_EQ(same_path(to_path(a), to_path(b)), same);
    EXPECT_EQ(compare_path_texts(a, b) == 0, same);
    EXPECT_EQ(compare_path_texts(b, a) == 0, same);
  }
}

TEST(PathIdentity, KnowsWhatLiesInsideAFolder) {
  const PathIdentity folder(to_path(R"(C:\Menu\Green\)"));
  EXPECT_TRUE(PathIdentity(to_path(R"(c:\menu\green)")).is_within(folder));
  EXPECT_TRUE(PathIdentity(to_path(R"(C:\Menu\GREEN\Sub\tool.lnk)")).is_within(folder));
  EXPECT_FALSE(PathIdentity(to_path(R"(C:\Menu\Green2\tool.lnk)")).is_within(folder));  // names, not text
  EXPECT_FALSE(PathIdentity(to_path(R"(C:\Menu\Green\..\tool.lnk)")).is_within(folder));
  EXPECT_FALSE(PathIdentity(to_path(R"(C:\Menu)")).is_within(folder));
  EXPECT_EQ(folder.depth(), 3u);
  EXPECT_EQ(folder.prefix(2), u"c:\\menu");
}

TEST(PathIdentity, OrdersAsciiNamesAsTheirLowerCaseText) {
  // The order of a ledger's entries, which stored ledgers keep.
  EXPECT_LT(compare_path_texts("_a.lnk", "B.lnk"), 0);
  EXPECT_LT(compare_path_texts("a.lnk", "B.lnk"), 0);
  EXPECT_LT(compare_path_texts(R"(Tools\Z.lnk)", R"(tools\zz.lnk)"), 0);
}

}  // namespace
}  // namespace pinwright
