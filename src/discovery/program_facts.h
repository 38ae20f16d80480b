// The facts behind a program's name, for reporters that show them.
#pragma once

#include <filesystem>

#include "executable/executable_facts.h"
#include "executable/executable_record.h"
#include "report/run_facts.h"

namespace pinwright {

// What the version resource, the PE headers and the file itself say of the
// executable at `path`, as the name template sees them (names cleaned);
// what cannot be read is absent. The shortcut name is left to the caller.
ProgramFacts program_facts(const std::filesystem::path& path, const ExecutableFacts& facts);

// The same for the executable at `path`, read into its record.
ProgramFacts read_program_facts(const std::filesystem::path& path, ExecutableRecord& record);

// The same read from the disk, for a run that keeps no records.
ProgramFacts read_program_facts(const std::filesystem::path& path);

}  // namespace pinwright
