#include "discovery/program_facts.h"

#include <array>
#include <string>

#include "executable/display_name.h"
#include "template/template_context.h"

namespace pinwright {

namespace {

std::optional<std::string> non_empty(std::optional<std::string> text) {
  if (text && text->empty()) return std::nullopt;
  return text;
}

}  // namespace

ProgramFacts program_facts(const std::filesystem::path& path, const ExecutableFacts& facts) {
  ProgramFacts program;
  program.path = path;
  // A missing text goes in as an empty one, and non_empty then turns an empty result into nothing,
  // so a name that cleaning empties is absent too.
  const auto cleaned = [](const std::optional<std::string>& text) {
    return non_empty(clean_display_name(text.value_or(std::string())));
  };
  program.product = cleaned(facts.product_name);
  program.description = cleaned(facts.file_description);
  program.company = non_empty(facts.company_name);
  if (facts.file_version) program.version = format_file_version(*facts.file_version);
  program.architecture = non_empty(std::string(architecture_names(facts.machine)[0]));
  program.size = facts.size;
  // An undetermined subsystem stays unset instead of passing for console.
  if (facts.gui) program.subsystem = *facts.gui ? "gui" : "console";
  program.is_signed = facts.certificate_table;
  return program;
}

ProgramFacts read_program_facts(const std::filesystem::path& path, ExecutableRecord& record) {
  // What the name template reads, and the headers.
  record.version();
  record.headers();
  return program_facts(path, record.metadata());
}

}  // namespace pinwright
