// When a shortcut on disk already says what a run would write.
#include <gtest/gtest.h>

#include <functional>

#include "shortcut/shell_link.h"

namespace pinwright {
namespace {

// Sets every field that the hash covers to something other than its default, so that clearing or
// changing any of them is a real difference.
ShortcutSpec full() {
  ShortcutSpec spec;
  spec.target = "D:\\Green\\Tool\\tool.exe";
  spec.arguments = "--portable";
  spec.working_directory = "D:\\Green\\Tool";
  spec.icon = ShortcutIcon{"D:\\Green\\Tool\\tool.ico", 2};
  spec.description = "The tool";
  spec.window_state = WindowState::Maximized;
  return spec;
}

// Each case makes one edit to a fresh copy and compares its hash with that of the unedited spec.
// The target and the shortcut's own path stay out of the hash, so a caller that cares about them
// has to compare them separately.
TEST(ShortcutFieldsHash, EveryWrittenFieldCounts) {
  struct Case {
    const char* what;
    std::function<void(ShortcutSpec&)> change;
    bool same;
  };
  const Case cases[] = {
      {"nothing changed", [](ShortcutSpec&) {}, true},
      {"arguments", [](ShortcutSpec& s) { s.arguments = "--other"; }, false},
      {"working folder", [](ShortcutSpec& s) { s.working_directory = "D:\\"; }, false},
      {"icon file", [](ShortcutSpec& s) { s.icon->path = "D:\\other.ico"; }, false},
      {"icon index", [](ShortcutSpec& s) { s.icon->index = 0; }, false},
      {"no icon", [](ShortcutSpec& s) { s.icon.reset(); }, false},
      {"description", [](ShortcutSpec& s) { s.description.reset(); }, false},
      {"window state", [](ShortcutSpec& s) { s.window_state = WindowState::Minimized; }, false},
      // Neighbouring fields do not run together.
      {"arguments into the working folder",
       [](ShortcutSpec& s) {
         // Joined without a boundary, both versions read "--portableD:\Green\Tool", so the hash
         // has to mark where one field ends and the next begins.
         s.arguments = "--portableD:\\Green";
         s.working_directory = "\\Tool";
       },
       false},
      {"the target is no field", [](ShortcutSpec& s) { s.target = "D:\\other.exe"; }, true},
      {"the file's own path is no field", [](ShortcutSpec& s) { s.shortcut_path = "elsewhere.lnk"; }, true},
  };
  for (const Case& c : cases) {
    ShortcutSpec changed = full();
    c.change(changed);
    EXPECT_EQ(shortcut_fields_hash(changed) == shortcut_fields_hash(full()), c.same) << c.what;
  }
}

// Writing drops empty texts, so a shortcut read back has no value where the wanted spec has an
// empty one. If the two hashed differently, an up-to-date shortcut would look changed.
TEST(ShortcutFieldsHash, EmptyMeansAbsentAsWhenWritten) {
  ShortcutSpec wanted;
  wanted.target = "D:\\a.exe";
  wanted.arguments = "";
  wanted.description = "";
  wanted.window_state = WindowState::Normal;
  ShortcutSpec stored;
  stored.target = wanted.target;
  EXPECT_EQ(shortcut_fields_hash(stored), shortcut_fields_hash(wanted));
  // An icon with an empty path likewise counts as no icon.
  stored.icon = ShortcutIcon{"", 0};
  EXPECT_EQ(shortcut_fields_hash(stored), shortcut_fields_hash(wanted));
}

}  // namespace
}  // namespace pinwright
