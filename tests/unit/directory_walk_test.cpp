/*
 * Checks the top-down folder walk and the platform calls beside it, on real files in a temporary
 * folder. DirectoryWalk is given list_directory as its way to list a folder and hands out one item
 * per call to next(), either an entry or an error. The helper walk() drains it into a Walked
 * record, so most walk tests compare plain strings; the vanishing folder test drives the walker
 * itself, because it must change the disk between two steps.
 */
#include "platform/directory_walk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/win_text.h"
#include "temp_folder.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, since ofstream does not create them.
void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

// Relative path of each item -> depth, plus the order of the relative paths.
struct Walked {
  // Each element is path@depth with forward slashes; the root itself is ".@0".
  std::vector<std::string> order;
  std::vector<std::string> errors;
};

// Without max_depth the walk has no limit; an empty skip skips nothing. Otherwise skip is a path
// relative to root, without the depth suffix.
Walked walk(const fs::path& root, std::optional<int> max_depth = std::nullopt, const std::string& skip = "") {
  Walked walked;
  DirectoryWalk walker(root, max_depth, list_directory);
  while (auto item = walker.next()) {
    if (!item->entry) {
      walked.errors.push_back(item->error);
      continue;
    }
    const std::string relative = path_text(item->entry->path.lexically_relative(root).generic_wstring());
    walked.order.push_back(relative + "@" + std::to_string(item->depth));
    // Applies to the item just returned, so it must come before the next call to next(), which
    // could already go into the folder.
    if (!skip.empty() && relative == skip) walker.skip_contents();
  }
  return walked;
}

TEST(DirectoryWalk, VisitsEveryEntryTopDown) {
  TempFolder root;
  touch(root / "a/a.exe");
  touch(root / "a/sub/deep.txt");
  touch(root / "b.txt");
  const Walked walked = walk(root.path());
  EXPECT_TRUE(walked.errors.empty());
  ASSERT_EQ(walked.order.size(), 6u);
  EXPECT_EQ(walked.order.front(), ".@0");
  // A name that was not visited gives the size of the list, so the last check below only proves
  // that b.txt was seen; siblings have no promised order.
  const auto position = [&](const std::string& name) {
    return std::find(walked.order.begin(), walked.order.end(), name) - walked.order.begin();
  };
  EXPECT_LT(position("a@1"), position("a/a.exe@2"));
  EXPECT_LT(position("a/sub@2"), position("a/sub/deep.txt@3"));
  EXPECT_LT(position("b.txt@1"), static_cast<long>(walked.order.size()));
}

TEST(DirectoryWalk, SkipsContentsAndStopsAtTheDepthLimit) {
  TempFolder root;
  touch(root / "a/a.exe");
  touch(root / "a/sub/deep.txt");
  touch(root / "c/c.exe");
  // The skipped folder is still reported itself; only what is below it is left out, and its
  // sibling c is walked as usual.
  Walked walked = walk(root.path(), std::nullopt, "a");
  EXPECT_EQ(std::count_if(walked.order.begin(), walked.order.end(), [](auto& s) { return s.rfind("a/", 0) == 0; }), 0);
  EXPECT_NE(std::find(walked.order.begin(), walked.order.end(), "c/c.exe@2"), walked.order.end());

  // The limit is the deepest level reported: at 1 the folders a and c appear but are not entered,
  // and at 0 only the root is left.
  walked = walk(root.path(), 1);
  EXPECT_EQ(walked.order.size(), 3u);  // ., a, c
  walked = walk(root.path(), 2);
  EXPECT_EQ(walked.order.size(), 6u);  // ., a, a.exe, sub, c, c.exe
  walked = walk(root.path(), 0);
  EXPECT_EQ(walked.order, std::vector<std::string>{".@0"});
}

TEST(DirectoryWalk, AFolderThatVanishesBecomesAnErrorItem) {
  TempFolder root;
  touch(root / "gone/x.exe");
  touch(root / "stays/y.exe");
  DirectoryWalk walker(root.path(), std::nullopt, list_directory);
  std::vector<std::string> errors;
  int entries = 0;
  while (auto item = walker.next()) {
    if (!item->entry) {
      errors.push_back(item->error);
      continue;
    }
    ++entries;
    // The folder has been handed out but its contents are not listed yet, so the later listing
    // fails. That costs one error item and the walk goes on to the rest.
    if (item->entry->name() == L"gone") fs::remove_all(item->entry->path);
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("gone"), std::string::npos) << errors[0];
  EXPECT_EQ(entries, 4);  // ., gone, stays, y.exe
}

TEST(DirectoryWalk, ListingReportsOwnAttributes) {
  TempFolder root;
  touch(root / "dir/file.txt");
  std::ofstream(root / "big.bin") << std::string(1000, 'x');
  auto listing = list_directory(root.path());
  ASSERT_TRUE(listing.ok());
  std::map<std::wstring, DirEntry> by_name;
  // Keyed by name, so the checks do not depend on the order of the listing. Two names in all means
  // no dot entries and nothing from inside dir.
  for (auto& e : *listing) by_name[e.name().wstring()] = e;
  ASSERT_EQ(by_name.size(), 2u);
  EXPECT_TRUE(by_name[L"dir"].is_real_directory());
  EXPECT_FALSE(by_name[L"big.bin"].is_directory);
  EXPECT_EQ(by_name[L"big.bin"].size, 1000u);
  // A missing folder is a failure, not an empty listing.
  EXPECT_FALSE(list_directory(root / "missing").ok());
}

TEST(DirectoryWalk, FollowedKindAndCanonicalPath) {
  TempFolder root;
  touch(root / "dir/file.txt");
  EXPECT_EQ(followed_kind(root / "dir"), FollowedKind::Directory);
  EXPECT_EQ(followed_kind(root / "dir/file.txt"), FollowedKind::File);
  EXPECT_EQ(followed_kind(root / "missing"), FollowedKind::Missing);
  const auto a = canonical_path(root / "dir");
  // Two spellings of one folder must give the same text, so that canonical paths can be compared
  // as strings.
  const auto b = canonical_path(root / "dir/../dir/.");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a->wstring(), b->wstring());
  EXPECT_TRUE(a->is_absolute());
  EXPECT_FALSE(canonical_path(root / "missing").ok());
}

}  // namespace
}  // namespace pinwright
