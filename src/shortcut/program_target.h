// Whether a shortcut's stored target is a given program.
#pragma once

#include <string>

namespace pinwright {

// Whether a target the shell stored names `executable`, compared as Windows
// compares paths (utils/path_identity.h), as given or as an absolute path (the shell stores a relative program as
// an absolute path; without this, every run with a relative `exec` would add
// yet another numbered copy).
bool names_program(const std::string& stored_target, const std::string& executable);

}  // namespace pinwright
