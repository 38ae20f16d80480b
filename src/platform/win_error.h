// Texts for failed Windows calls. Every Windows error that becomes an Error
// value is worded here.
#pragma once

#include <string>

#include "platform/win32.h"
#include "utils/result.h"

namespace pinwright {

// The system's description of Win32 error `code` followed by " (os error N)",
// or "os error N" alone when the system has no description.
std::string win32_error_text(DWORD code);

// The system's description of `result` followed by a space and the code in
// parentheses as "0x" and eight upper-case hexadecimal digits, for example
// "Access is denied. (0x80070005)"; the code alone ("0x80070005") when the
// system has no description.
std::string hresult_text(HRESULT result);

// An Error carrying the text of Win32 error `code` after `prefix`, marked
// when the error says the caller lacks the rights.
Error win32_error(DWORD code, std::string prefix = {});

// An Error carrying the text of `result` after `prefix`, marked when the
// result says the caller lacks the rights.
Error hresult_error(HRESULT result, std::string prefix = {});

// An Error carrying the text of the calling thread's last Win32 error.
Error last_win32_error();

}  // namespace pinwright
