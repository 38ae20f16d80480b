#include "shortcut/shell_link.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "lnk_file.h"
#include "platform/win_com.h"
#include "platform/win_error.h"
#include "platform/win_text.h"
#include "temp_folder.h"

namespace pinwright {
namespace {

// GoogleTest builds a new fixture for each test, so every test has its own folder and target file.
class ShellLinkTest : public ::testing::Test {
 protected:
  // Wine's ShellLink keeps a target only in the ANSI code page, so the
  // target is ASCII here; the shortcut's own name may be anything.
  void SetUp() override {
    target_ = path_text(folder_ / L"app.exe");
    // The temporary stream closes at the end of the statement, so the target is complete on disk
    // before a shortcut to it is written.
    std::ofstream(folder_ / L"app.exe") << "MZ";
  }

  // Sets just the two paths; whatever else a test needs it adds itself, and the rest keeps its
  // defaults.
  ShortcutSpec spec(const wchar_t* name) const {
    ShortcutSpec s;
    s.target = target_;
    s.shortcut_path = path_text(folder_ / name);
    return s;
  }

  TempFolder folder_;
  std::string target_;
};

TEST_F(ShellLinkTest, WritesEveryField) {
  ShortcutSpec s = spec(L"工具.lnk");
  s.arguments = "--mode \"a b\"";
  s.working_directory = path_text(folder_.path());
  // A negative index checks that the sign survives being stored and read back.
  s.icon = ShortcutIcon{"C:\\windows\\system32\\shell32.dll", -3};
  s.description = "说明 comment";
  s.window_state = WindowState::Maximized;
  ASSERT_TRUE(write_shortcut_file(s).ok());

  const auto lnk = read_lnk_file(folder_.path() / L"工具.lnk");
  ASSERT_TRUE(lnk);
  EXPECT_EQ(lnk->arguments, "--mode \"a b\"");
  EXPECT_EQ(lnk->working_directory, path_text(folder_.path()));
  EXPECT_EQ(lnk->icon_location, "C:\\windows\\system32\\shell32.dll");
  EXPECT_EQ(lnk->icon_index, -3);
  EXPECT_EQ(lnk->description, "说明 comment");
  EXPECT_EQ(lnk->show_command, 3u);

  const auto target = read_shortcut_target(s.shortcut_path);
  ASSERT_TRUE(target.ok()) << target.error().message;
  EXPECT_EQ(*target, target_);
}

// An empty string is treated like a field that was never set: it leaves no entry in the file, so
// the reader reports it as absent and not as an empty text. The icon is left unset altogether.
TEST_F(ShellLinkTest, EmptyAndAbsentFieldsAreNotWritten) {
  ShortcutSpec s = spec(L"bare.lnk");
  s.arguments = "";
  s.working_directory = "";
  s.description = "";
  ASSERT_TRUE(write_shortcut_file(s).ok());
  const auto lnk = read_lnk_file(folder_.path() / L"bare.lnk");
  ASSERT_TRUE(lnk);
  EXPECT_FALSE(lnk->arguments || lnk->working_directory || lnk->description || lnk->icon_location);
  EXPECT_EQ(lnk->show_command, 1u);
}

TEST_F(ShellLinkTest, WindowStates) {
  const std::pair<WindowState, std::uint32_t> cases[] = {
      {WindowState::Normal, 1}, {WindowState::Minimized, 7}, {WindowState::Maximized, 3}};
  for (const auto& [state, show] : cases) {
    // The same file name is used in every round, so the second and third writes also show that an
    // existing shortcut is replaced.
    ShortcutSpec s = spec(L"state.lnk");
    s.window_state = state;
    ASSERT_TRUE(write_shortcut_file(s).ok());
    EXPECT_EQ(read_lnk_file(folder_.path() / L"state.lnk")->show_command, show);
  }
  EXPECT_EQ(window_state_from_text("normal"), WindowState::Normal);
  EXPECT_EQ(window_state_from_text("minimized"), WindowState::Minimized);
  EXPECT_EQ(window_state_from_text("maximized"), WindowState::Maximized);
  // The words are case-sensitive, and an unknown one falls back to Normal instead of failing.
  EXPECT_EQ(window_state_from_text("Maximized"), WindowState::Normal);
  EXPECT_EQ(window_state_from_text("hidden"), WindowState::Normal);
}

TEST_F(ShellLinkTest, SaveIntoMissingFolderFailsWithTheSystemText) {
  ShortcutSpec s = spec(L"no such folder\\x.lnk");
  const auto name = new_temporary_shortcut_name();
  ASSERT_TRUE(name.ok());
  const auto result = write_shortcut_file(s, *name);
  ASSERT_FALSE(result.ok());
  // The temporary file the shortcut is saved into is made first.
  const std::string temporary = s.shortcut_path.substr(0, s.shortcut_path.rfind('\\') + 1) + *name;
  EXPECT_EQ(result.error().message,
            "cannot create the temporary file " + temporary + ": " + win32_error_text(ERROR_PATH_NOT_FOUND));
}

TEST_F(ShellLinkTest, ReadingSomethingElseFails) {
  std::ofstream(folder_ / L"not a link.lnk") << "plain text, not a shell link";
  EXPECT_FALSE(read_shortcut_target(path_text(folder_ / L"not a link.lnk")).ok());
  EXPECT_FALSE(read_shortcut_target(path_text(folder_ / L"missing.lnk")).ok());
}

// Every path through both operations, failing or not, must undo its own
// CoInitializeEx: a thread left in an apartment cannot join another kind.
TEST_F(ShellLinkTest, FailuresLeaveNoApartmentBehind) {
  std::ofstream(folder_ / L"not a link.lnk") << "plain text, not a shell link";
  // Starts as a failure code, so the final check cannot pass unless the thread really made its
  // call.
  HRESULT after = E_FAIL;
  bool failed_write = false, failed_read = false, good_write = false;
  // A new thread has no apartment yet, so whatever is found at its end was left by the three
  // calls.
  std::thread([&] {
    failed_write = !write_shortcut_file(spec(L"no such folder\\x.lnk")).ok();
    failed_read = !read_shortcut_target(path_text(folder_ / L"not a link.lnk")).ok();
    good_write = write_shortcut_file(spec(L"good.lnk")).ok();
    // S_OK means the thread was not initialised. A leftover multithreaded apartment would give
    // S_FALSE, and a single-threaded one RPC_E_CHANGED_MODE.
    after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(after)) CoUninitialize();
  }).join();
  EXPECT_TRUE(failed_write && failed_read && good_write);
  EXPECT_EQ(after, S_OK) << hresult_text(after);
}

TEST_F(ShellLinkTest, LeavesAnInitialisedThreadAsItWas) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  ShortcutSpec s = spec(L"sta.lnk");
  EXPECT_TRUE(write_shortcut_file(s).ok());
  EXPECT_TRUE(read_shortcut_target(s.shortcut_path).ok());
  // Still initialised once: this call only adds a reference (S_FALSE).
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  // Two calls, because the S_FALSE result above also counts as an initialisation that has to be
  // undone.
  CoUninitialize();
  CoUninitialize();
}

}  // namespace
}  // namespace pinwright
