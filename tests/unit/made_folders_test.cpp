/*
 * Checks how a shortcut's folders are planned and undone: missing_folders lists the levels that do
 * not exist yet, and remove_made_folders takes such a list to remove them again. The first two
 * tests pass in a pretended existence check and so depend on no folders on disk, while the last
 * works in a TempFolder with the real check. The list has to be taken before the folders are
 * created, because afterwards no level would be missing.
 */
#include "shortcut/made_folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "temp_folder.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

TEST(MissingFolders, AreTheLevelsBelowTheFirstThatExistsOutermostFirst) {
  const std::set<fs::path> existing{fs::path("top"), fs::path("top") / "menu"};
  const auto is_directory = [&](const fs::path& path) { return existing.count(path) != 0; };
  struct Case {
    fs::path folder;
    std::vector<fs::path> missing;
  };
  const fs::path menu = fs::path("top") / "menu";
  const Case cases[] = {
      {menu, {}},
      {menu / "Editor", {menu / "Editor"}},
      {menu / "a" / "b", {menu / "a", menu / "a" / "b"}},
      // A trailing separator names the same folder, not another level.
      {menu / "Editor" / "", {menu / "Editor"}},
      {fs::path("new") / "Editor", {fs::path("new"), fs::path("new") / "Editor"}},
  };
  for (const Case& c : cases) EXPECT_EQ(missing_folders(c.folder, is_directory), c.missing) << c.folder;
}

TEST(MissingFolders, NeverListsARoot) {
  const auto nothing_exists = [](const fs::path&) { return false; };
  // The pretended check denies even the root, so the climb has to end by itself when it reaches
  // the root.
  const fs::path root = fs::temp_directory_path().root_path();
  const std::vector<fs::path> missing = missing_folders(root / "a" / "b", nothing_exists);
  EXPECT_EQ(missing, (std::vector<fs::path>{root / "a", root / "a" / "b"}));
  EXPECT_TRUE(missing_folders(root, nothing_exists).empty());
}

// A shortcut that fails after its folders were made takes them away again,
// but never a folder that holds anything.
TEST(RemoveMadeFolders, RemovesWhatIsEmptyInnermostFirstAndStopsAtAnythingElse) {
  TempFolder folder;
  const auto is_directory = [](const fs::path& path) { return fs::is_directory(path); };
  const fs::path deep = folder / "menu" / "a" / "b";
  const std::vector<fs::path> missing = missing_folders(deep, is_directory);
  ASSERT_EQ(missing.size(), 3u);
  fs::create_directories(deep);
  remove_made_folders(missing);
  EXPECT_FALSE(fs::exists(folder / "menu"));
  EXPECT_TRUE(fs::exists(folder.path()));

  // The earlier list still serves, since the same three levels are made again. Here b is empty and
  // goes, while keep.txt holds a, and a holds menu.
  fs::create_directories(deep);
  std::ofstream(folder / "menu" / "a" / "keep.txt") << "x";
  remove_made_folders(missing);
  EXPECT_FALSE(fs::exists(deep));
  EXPECT_TRUE(fs::exists(folder / "menu" / "a" / "keep.txt"));

  fs::remove(folder / "menu" / "a" / "keep.txt");
  fs::create_directories(deep);
  // A file in the innermost folder keeps all three levels.
  std::ofstream(deep / "other.lnk") << "x";
  remove_made_folders(missing);
  EXPECT_TRUE(fs::exists(deep / "other.lnk"));
}

}  // namespace
}  // namespace pinwright
