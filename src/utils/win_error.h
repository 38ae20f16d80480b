// The one place that turns Windows error codes into text.
#pragma once

#include <string>

#include "utils/win32.h"

namespace pinwright {

// The system's description of Win32 error `code`, or the code in decimal
// when the system has none.
std::string win32_error_text(DWORD code);

// The system's description of `hr` followed by its code, as in
// "Access is denied. (0x80070005)"; the code alone when there is none.
std::string hresult_text(HRESULT hr);

}  // namespace pinwright
