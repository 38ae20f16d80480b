/*
 * Requests an executable's version resource and headers from one record, then builds its program
 * facts from that record.
 */
#include "discovery/program_facts.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"

namespace pinwright {

namespace {

ProgramFacts read(const std::filesystem::path& path, ExecutableRecord& record) {
  // What the name template reads, and the headers.
  record.version();
  record.headers();
  // The two calls above drop their results, so metadata() comes last, after both parts were
  // requested.
  return program_facts(path, record.metadata());
}

}  // namespace

ProgramFacts read_program_facts(const std::filesystem::path& path) {
  if (ExecutableRecords* records = ExecutableRecords::current()) return read(path, records->of(path));
  ExecutableRecord record(path, windows_file_system());
  return read(path, record);
}

}  // namespace pinwright
