#include "shortcut/shortcut.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "shortcut/ledger_file.h"
#include "shortcut/shortcut_plan.h"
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

// Planning a shortcut only looks: a file the ledger lists that the user has
// changed is found to be the user's, but its entry stays until the
// shortcut is made, and nothing is written before then.
TEST(PlanShortcut, ChangesNothingUntilItIsMade) {
  TempFolder folder;
  for (const char* program : {"Editor/edit.exe", "Other/other.exe"}) {
    fs::create_directories((folder / program).parent_path());
    std::ofstream(folder / program) << "MZ";
  }
  const fs::path menu = folder / "menu";
  fs::create_directories(menu);
  // The plain name holds this tool's shortcut of another program, changed
  // since it was made: its recorded fields are not those in the file.
  const std::string other = path_text(folder / "Other" / "other.exe");
  ShortcutSpec changed;
  changed.target = other;
  changed.shortcut_path = path_text(menu / "edit.lnk");
  ASSERT_TRUE(write_shortcut_file(changed).ok());
  LedgerEntry listed{"edit.lnk",
                     other,
                     TreeSource{path_text(folder.path()), path_text(folder.path()), "Other\\other.exe"},
                     {},
                     shortcut_fields_hash(changed) + 1,
                     {}};
  Ledger ledger;
  ASSERT_TRUE(ledger.insert_or_replace(listed).ok());
  ASSERT_TRUE(write_ledger(menu, ledger).ok());

  ShortcutRequest request;
  request.executable = path_text(folder / "Editor" / "edit.exe");
  request.destination = path_text(menu);
  request.use_filename = true;
  request.source = TreeSource{path_text(folder.path()), path_text(folder.path()), "Editor\\edit.exe"};
  const auto lists = [&](const char* shortcut) {
    const auto read = read_ledger(menu);
    return read && *read && (*read)->find(shortcut) != nullptr;
  };
  {
    ShortcutBook book;
    const auto plan = plan_shortcut(request, book);
    ASSERT_TRUE(plan.ok()) << plan.error().error.message;
    EXPECT_EQ(plan->shortcut.action, ShortcutAction::Numbered);
    EXPECT_EQ(plan->notes.users, std::vector<std::string>{"edit.lnk"});
    const Result<Ledger*> taken = book.ledgers.ledger_of(menu);
    ASSERT_TRUE(taken.ok());
    EXPECT_NE((*taken)->find("edit.lnk"), nullptr);
    EXPECT_FALSE(fs::exists(menu / "edit (2).lnk"));
  }  // the book writes back what changed: nothing
  EXPECT_TRUE(lists("edit.lnk"));
  {
    ShortcutBook book;
    EXPECT_TRUE(create_shortcut(request, book).ok());
  }
  EXPECT_TRUE(fs::exists(menu / "edit (2).lnk"));
  EXPECT_TRUE(fs::exists(menu / "edit.lnk"));
  EXPECT_FALSE(lists("edit.lnk"));
  EXPECT_TRUE(lists("edit (2).lnk"));
}

}  // namespace
}  // namespace pinwright
