// The facts behind a program's name, for reporters that show them.
#pragma once

#include <filesystem>

#include "report/run_facts.h"

namespace pinwright {

// What the version resource, the PE headers and the file itself say of the
// executable at `path`; what cannot be read is absent. The shortcut name is
// left to the caller.
ProgramFacts read_program_facts(const std::filesystem::path& path);

}  // namespace pinwright
