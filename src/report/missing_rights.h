// The hint for a user whose run was refused what an elevated run would be
// allowed: a shortcut folder of all users, a script that writes to the
// machine. The failure lines say what failed; this says once why.
#pragma once

#include <filesystem>

#include "utils/result.h"

namespace pinwright {

// After the failure line for `error`: when the system refused for want of
// rights and this process is not elevated, a Warning that `path` needs
// administrator rights, the first time in the process's one run.
void note_missing_rights(const Error& error, const std::filesystem::path& path);

}  // namespace pinwright
