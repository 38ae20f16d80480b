#include "shortcut/shortcut.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"
#include "utils/path_text.h"

namespace pinwright {
namespace {

namespace fs = std::filesystem;

// A shortcut is decided in full before anything is made: one that fails
// leaves no folder and no file behind.
TEST(CreateShortcut, OneThatFailsLeavesNoFolderBehind) {
  TempFolder folder;
  fs::create_directories(folder / "Editor");
  std::ofstream(folder / "Editor" / "edit.exe") << "MZ";
  fs::create_directories(folder / "menu");
  struct Case {
    const char* what;
    std::string name_template;
    std::string destination;
  };
  const Case cases[] = {
      {"a name that renders empty, into a sub-folder", "", path_text(folder / "menu")},
      {"a name that renders empty, into a shortcut folder not there yet", "", path_text(folder / "new" / "menu")},
      {"a name that is a path", "{parent}", path_text(folder / "menu")},
  };
  for (const Case& c : cases) {
    {
      ShortcutBook book;
      ShortcutRequest request;
      request.executable = path_text(folder / "Editor" / "edit.exe");
      request.destination = c.destination;
      request.settings.name = c.name_template;
      request.create_dir = true;
      EXPECT_FALSE(create_shortcut(request, book)) << c.what;
    }  // the book lets go of the folders' locks
    EXPECT_FALSE(fs::exists(folder / "menu" / "Editor")) << c.what;
    EXPECT_FALSE(fs::exists(folder / "new")) << c.what;
    EXPECT_TRUE(fs::is_empty(folder / "menu")) << c.what;
  }
}

}  // namespace
}  // namespace pinwright
