// Rules for names and paths that shortcuts are written under.
#pragma once

#include <string>
#include <string_view>

namespace pinwright {

// Whether `name` can be a shortcut's file name: not blank, no control
// characters, none of < > : " / \ | ? *, no trailing space or dot, and not
// a device's name (see `is_device_name`).
bool is_valid_file_name(std::string_view name);

// `path` with every "\System32" (ASCII letters in any case) replaced by
// "\SysNative", which is how a 32-bit process under WOW64 sees the real
// System32 folder.
std::string to_sysnative_path(std::string_view path);

}  // namespace pinwright
