/*
 * Asks Windows for the message of an error code, trims and converts it to UTF-8, and falls back to
 * the bare number when no text comes back.
 */
#include <cstdio>

#include "utils/win_error.h"
#include "utils/win_text.h"

namespace pinwright {

namespace {

// FormatMessage's text for `code`, without its trailing line break.
std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in `buffer`, hence
  // the cast pointer to a pointer. IGNORE_INSERTS leaves placeholders such as %1 alone, as no
  // arguments are passed.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return from_wide(text);
}

}  // namespace

std::string win32_error_text(DWORD code) {
  std::string text = system_message(code);
  return text.empty() ? std::to_string(code) : text;
}

std::string hresult_text(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof(code), "0x%08X", static_cast<unsigned>(hr));
  const std::string text = system_message(static_cast<DWORD>(hr));
  return text.empty() ? std::string(code) : text + " (" + code + ")";
}

}  // namespace pinwright
