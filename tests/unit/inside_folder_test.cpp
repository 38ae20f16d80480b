#include "shortcut/inside_folder.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

TEST(FinalPathLiesWithin, ComparesPathsAsWindowsDoes) {
  struct Case {
    const char* folder;
    const char* inner;
    bool within;
  };
  const Case cases[] = {
      {R"(\\?\C:\Menu)", R"(\\?\C:\Menu\Tool.lnk)", true},
      {R"(\\?\C:\Menu)", R"(\\?\c:\menu\Editor\Tool.lnk)", true},
      {R"(\\?\C:\Menü)", R"(\\?\C:\MENÜ\Tool.lnk)", true},
      {R"(\\?\C:\Menu\)", R"(\\?\C:\Menu\Tool.lnk)", true},
      // After "\\?\", only "\" separates: "/Menu/Tool.lnk" is one name.
      {R"(\\?\C:\Menu)", R"(\\?\C:/Menu/Tool.lnk)", false},
      // The folder itself is not inside it.
      {R"(\\?\C:\Menu)", R"(\\?\C:\Menu)", false},
      {R"(\\?\C:\Menu)", R"(\\?\C:\Menu\)", false},
      // A name that only begins like the folder's is another folder.
      {R"(\\?\C:\Menu)", R"(\\?\C:\Menu2\Tool.lnk)", false},
      {R"(\\?\C:\Menu)", R"(\\?\C:\Other\victim.lnk)", false},
      {R"(\\?\C:\Menu)", R"(\\?\D:\Menu\Tool.lnk)", false},
      {"", R"(\\?\C:\Menu\Tool.lnk)", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(final_path_lies_within(c.folder, c.inner), c.within) << c.folder << " " << c.inner;
}

}  // namespace
}  // namespace pinwright
