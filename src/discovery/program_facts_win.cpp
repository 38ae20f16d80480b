#include "discovery/program_facts.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"

namespace pinwright {

ProgramFacts read_program_facts(const std::filesystem::path& path) {
  ExecutableRecord record(path, windows_file_system());
  return read_program_facts(path, record);
}

}  // namespace pinwright
