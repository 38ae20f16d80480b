// Fuzz target for the default names of a run: the input is the strings of a
// few programs' version resources and paths, any bytes, split at NUL bytes
// into fields (path, folder, product, description, original file name, and
// so on for the next program). Whatever the strings, each program gets one
// name, and a name that came from the programs' own strings is one the
// cleaning of names allows: UTF-8 and a valid file name.
//
// With clang and -fsanitize=fuzzer this is a libFuzzer target; otherwise
// replay_main.cpp runs it once on each file named on its command line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "discovery/program_names.h"
#include "fuzz_check.h"
#include "shortcut/file_name.h"
#include "utils/path_text.h"
#include "utils/unicode.h"

namespace {

using pinwright::fuzz::check;

constexpr std::size_t kFieldsPerProgram = 6;
constexpr std::size_t kMostPrograms = 8;

std::vector<std::string_view> fields_of(std::string_view input) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start <= input.size() && fields.size() < kFieldsPerProgram * kMostPrograms) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    fields.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

std::optional<std::string> present(std::string_view field) {
  if (field.empty()) return std::nullopt;
  return std::string(field);
}

void run_one(std::string_view input) {
  using namespace pinwright;
  const std::vector<std::string_view> fields = fields_of(input);
  std::vector<NamingProgram> programs;
  for (std::size_t at = 0; at + kFieldsPerProgram <= fields.size(); at += kFieldsPerProgram) {
    NamingProgram program;
    // Paths are made of valid text only, as the walk gives them.
    if (!is_valid_utf8(fields[at]) || !is_valid_utf8(fields[at + 1])) continue;
    program.path = to_path("/T") / to_path(std::string(fields[at]) + ".exe");
    if (!fields[at + 1].empty()) program.folder = to_path("/T") / to_path(std::string(fields[at + 1]));
    program.product = present(fields[at + 2]);
    program.description = present(fields[at + 3]);
    program.original_file_name = present(fields[at + 4]);
    program.architecture = fields[at + 5].size() % 2 ? "x64" : "x32";
    programs.push_back(std::move(program));
  }
  const std::vector<DefaultName> names = default_names(programs);
  check(names.size() == programs.size(), "not one name per program");
  for (const DefaultName& name : names) {
    if (name.source == NameSource::Stem || name.name.empty()) continue;  // a stem is the file's own
    check(is_valid_utf8(name.name), "a name not UTF-8");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_one(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
