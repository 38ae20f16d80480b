/*
 * Checks the reading of version resources from executables, most of them ready-made fixtures.
 * read_version_block loads a block, from which query_version_string takes texts and
 * fixed_file_version the four-part number; version_string goes from a path to one text in a single
 * call. A text lookup has three outcomes, which callers must keep apart: an error, an absent value
 * and a text, which may be empty. A bad value or fixed part does not spoil the rest of its block.
 */
#include "platform/win32.h"  // before the other Windows headers

#include "executable/version_resource.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "fixtures.h"
#include "platform/win_handle.h"
#include "temp_folder.h"

namespace pinwright {
namespace {

// The tests that expect one outcome for every key walk this list, so a key added here must hold in
// each of them.
constexpr const char* kKeys[] = {"FileDescription", "ProductName", "CompanyName", "OriginalFilename", "LegalCopyright"};

// The text of `key`, "<absent>" or "<error>", so that a table shows all three.
std::string lookup(const VersionBlock& block, const char* key) {
  // Two layers are unwrapped: the outer one tells whether the query failed, the inner one whether
  // the key has a value.
  const auto value = query_version_string(block, key);
  if (!value) return "<error>";
  return value->has_value() ? **value : "<absent>";
}

// A failed read is recorded with EXPECT_TRUE, since ASSERT_TRUE cannot be used in a function that
// returns a value. The caller then gets an empty block, and its lookups report "<absent>" instead
// of reading through a failed result.
VersionBlock read_fixture(const char* name) {
  auto block = read_version_block(fixture_path(name));
  EXPECT_TRUE(block) << name << ": " << block.error().message;
  return block ? std::move(*block) : VersionBlock{};
}

// The values are stored with a trailing NUL that their reported length
// includes; it is not part of the text.
TEST(VersionResource, CompleteResource) {
  for (const char* name : {"gui_x64.exe", "gui_x86.exe", "console_version_x64.exe"}) {
    SCOPED_TRACE(name);
    const VersionBlock block = read_fixture(name);
    EXPECT_EQ(lookup(block, "FileDescription"), "Fixture Viewer");
    EXPECT_EQ(lookup(block, "ProductName"), "Fixture Suite");
    EXPECT_EQ(lookup(block, "CompanyName"), "Pinwright Test Works");
    EXPECT_EQ(lookup(block, "OriginalFilename"), "viewer.exe");
    EXPECT_EQ(lookup(block, "LegalCopyright"), "Copyright (C) Pinwright Test Works");
    EXPECT_EQ(lookup(block, "Comments"), "<absent>");
    const auto version = fixed_file_version(block);
    // The assertion ends the test here on failure, before the next line dereferences the result.
    ASSERT_TRUE(version) << version.error().message;
    // The outer parentheses keep the preprocessor from splitting the array at its commas into
    // extra macro arguments.
    EXPECT_EQ(*version, (std::array<std::uint16_t, 4>{1, 2, 0, 15}));
  }
  EXPECT_EQ(version_string(fixture_path("gui_x64.exe"), "ProductName").value(), "Fixture Suite");
}

// A file without the resource gives an error, not an absent value, both when the block is read and
// when a single key is asked for by path.
TEST(VersionResource, NoResourceIsAnErrorForEveryKey) {
  for (const char* name : {"console_x64.exe", "gui_icon_x64.exe", "arm64.exe", "too_small.exe", "empty.exe"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(read_version_block(fixture_path(name)));
    for (const char* key : kKeys) EXPECT_FALSE(version_string(fixture_path(name), key)) << key;
  }
}

TEST(VersionResource, OnlyTheFirstTranslationIsRead) {
  const VersionBlock block = read_fixture("translation_zh_first.exe");
  // The company name that is found shows that the block and its first translation were read, so
  // the missing product name is a true absence and no other translation was tried.
  EXPECT_EQ(lookup(block, "CompanyName"), "Pinwright Test Works");
  EXPECT_EQ(lookup(block, "ProductName"), "<absent>");
}

// The block itself is readable here, so the outcome is absence, not an error as for a file without
// a resource.
TEST(VersionResource, MissingOrShortTranslationMakesEveryKeyAbsent) {
  for (const char* name : {"no_translation.exe", "short_translation.exe"}) {
    SCOPED_TRACE(name);
    const VersionBlock block = read_fixture(name);
    for (const char* key : kKeys) EXPECT_EQ(lookup(block, key), "<absent>") << key;
  }
}

TEST(VersionResource, ValuesCutByLengthAndNul) {
  const VersionBlock block = read_fixture("odd_strings.exe");
  // Text ends at the reported length or at the first NUL, whichever comes first. Length 1 holding
  // only the NUL is therefore a present, empty text, while length 0 counts as absent. The unpaired
  // surrogate fails its own key, and the keys after it still read normally.
  EXPECT_EQ(lookup(block, "FileDescription"), "");           // length 1, only NUL
  EXPECT_EQ(lookup(block, "ProductName"), "Alpha");          // "Alpha\0Beta"
  EXPECT_EQ(lookup(block, "CompanyName"), "<error>");        // unpaired surrogate
  EXPECT_EQ(lookup(block, "OriginalFilename"), "<absent>");  // length 0
  EXPECT_EQ(lookup(block, "LegalCopyright"), "Copy");        // "Copyright" reported as 4
  EXPECT_EQ(fixed_file_version(block).value(), (std::array<std::uint16_t, 4>{3, 4, 5, 6}));
}

// A value of white space alone names nothing and is absent, whatever the
// white space; a value with text around its spaces is kept as it is.
TEST(VersionResource, WhiteSpaceAloneIsAbsent) {
  const VersionBlock block = read_fixture("blank_strings.exe");
  EXPECT_EQ(lookup(block, "FileDescription"), "<absent>");   // spaces
  EXPECT_EQ(lookup(block, "ProductName"), "<absent>");       // tab, space, line feed
  EXPECT_EQ(lookup(block, "CompanyName"), "<absent>");       // U+3000 twice
  EXPECT_EQ(lookup(block, "OriginalFilename"), "<absent>");  // spaces
  // Blankness only decides whether the value exists; the spaces at both ends are not trimmed from
  // a value that does.
  EXPECT_EQ(lookup(block, "LegalCopyright"), " Blank Works ");
}

TEST(VersionResource, ShortFixedPartFailsAlone) {
  const VersionBlock block = read_fixture("short_fixed_info.exe");
  EXPECT_EQ(fixed_file_version(block).error().message, "Returned data too small for VS_FIXEDFILEINFO");
  EXPECT_EQ(lookup(block, "FileDescription"), "Short Fixed Info");
}

// A default block holds no data: texts are absent, but the fixed version is an error because it
// has no absent state.
TEST(VersionResource, EmptyBlock) {
  const VersionBlock empty;
  EXPECT_EQ(lookup(empty, "FileDescription"), "<absent>");
  EXPECT_FALSE(fixed_file_version(empty));
}

TEST(VersionResource, FilesThatCannotBeRead) {
  TempFolder folder;
  EXPECT_FALSE(read_version_block(folder.path() / "missing.exe"));

  const auto locked = folder.path() / "locked.exe";
  std::filesystem::copy_file(fixture_path("gui_x64.exe"), locked);
  {
    // Share mode 0 denies any other opening of the file for as long as this handle is open. The
    // inner scope closes it before the last check.
    const UniqueHandle lock(CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(lock);
    EXPECT_FALSE(version_string(locked, "FileDescription"));
  }
  // Reading the same copy now succeeds, which shows that the lock caused the failure above.
  EXPECT_EQ(version_string(locked, "FileDescription").value(), "Fixture Viewer");
}

}  // namespace
}  // namespace pinwright
