#include "platform/win_error.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "platform/win_text.h"

namespace pinwright {

namespace {

// The system's message for `code` without its trailing line break, or the
// empty text.
std::string system_message(DWORD code) {
  std::array<wchar_t, 1024> buffer{};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
  std::wstring_view text(buffer.data(), length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  return from_wide(text);
}

}  // namespace

std::string win32_error_text(DWORD code) {
  const std::string description = system_message(code);
  const std::string number = "os error " + std::to_string(code);
  return description.empty() ? number : description + " (" + number + ")";
}

std::string hresult_text(HRESULT result) {
  const auto code = static_cast<DWORD>(result);
  std::string description = system_message(code);
  // An HRESULT that wraps a Win32 error has that error's description; ask for
  // it directly where the system does not know the wrapped form.
  if (description.empty() && HRESULT_FACILITY(result) == FACILITY_WIN32) {
    description = system_message(HRESULT_CODE(result));
  }
  std::array<char, 16> hex{};
  std::snprintf(hex.data(), hex.size(), "0x%08lX", static_cast<unsigned long>(code));
  return description.empty() ? std::string(hex.data()) : description + " (" + hex.data() + ")";
}

namespace {

// ERROR_ELEVATION_REQUIRED, which not every SDK's headers name.
constexpr DWORD kElevationRequired = 740;

// Access denied, and a program that asks for more rights than the caller
// has (it would need an elevated start).
bool denies_access(DWORD code) { return code == ERROR_ACCESS_DENIED || code == kElevationRequired; }

}  // namespace

Error win32_error(DWORD code, std::string prefix) {
  Error error = make_error(std::move(prefix) + win32_error_text(code));
  error.access_denied = denies_access(code);
  return error;
}

Error hresult_error(HRESULT result, std::string prefix) {
  Error error = make_error(std::move(prefix) + hresult_text(result));
  error.access_denied = result == E_ACCESSDENIED || result == STG_E_ACCESSDENIED ||
                        (HRESULT_FACILITY(result) == FACILITY_WIN32 && denies_access(HRESULT_CODE(result)));
  return error;
}

Error last_win32_error() { return win32_error(GetLastError()); }

}  // namespace pinwright
