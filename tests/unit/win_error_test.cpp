/*
 * Checks the messages and Error values built from Win32 codes and HRESULTs. A message is the
 * system's text followed by the code in brackets, or the bare code when the system has no text for
 * it.
 */
#include "platform/win_error.h"

#include <gtest/gtest.h>

#include <string>

namespace pinwright {
namespace {

bool ends_with(const std::string& text, const std::string& end) {
  // The size test must come first: with a shorter text the subtraction would wrap, and compare
  // would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(WinError, Win32ErrorText) {
  const std::string text = win32_error_text(ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(ends_with(text, " (os error 2)")) << text;
  // The system's wording depends on its language, so the test only asks that some text precedes
  // the code.
  EXPECT_GT(text.size(), std::string(" (os error 2)").size());
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(win32_error_text(0x2FFFFFFF), "os error 805306367");
}

TEST(WinError, HresultText) {
  const std::string text = hresult_text(E_ACCESSDENIED);
  EXPECT_TRUE(ends_with(text, " (0x80070005)")) << text;
  EXPECT_GT(text.size(), std::string(" (0x80070005)").size());
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(hresult_text(static_cast<HRESULT>(0xA0001234)), "0xA0001234");
}

// A refusal for want of rights is what a run that is not elevated tells the
// user about; nothing else is.
TEST(WinError, TellsRefusalsForWantOfRights) {
  constexpr DWORD kElevationRequired = 740;
  struct Case {
    Error error;
    bool denied;
  };
  // A sharing violation is no want of rights. An HRESULT can wrap a Win32 code, 740 becoming
  // 0x800702E4, and STG_E_ACCESSDENIED belongs to another facility than E_ACCESSDENIED, so each
  // form has its own row.
  const Case cases[] = {
      {win32_error(ERROR_ACCESS_DENIED), true},
      {win32_error(kElevationRequired), true},
      {win32_error(ERROR_FILE_NOT_FOUND), false},
      {win32_error(ERROR_SHARING_VIOLATION), false},
      {hresult_error(E_ACCESSDENIED), true},
      {hresult_error(STG_E_ACCESSDENIED), true},
      {hresult_error(HRESULT_FROM_WIN32(kElevationRequired)), true},
      {hresult_error(E_FAIL), false},
      {hresult_error(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)), false},
  };
  for (const Case& test : cases) EXPECT_EQ(test.error.access_denied, test.denied) << test.error.message;
  EXPECT_TRUE(win32_error(ERROR_ACCESS_DENIED, "cannot lock X: ").message.starts_with("cannot lock X: "));
}

}  // namespace
}  // namespace pinwright
