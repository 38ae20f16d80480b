#include "discovery/program_facts.h"

#include <charconv>
#include <string>

#include "executable/pe_probe.h"
#include "template/render.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

std::optional<std::string> non_empty(const TemplateContext& context, std::string_view variable) {
  const auto found = context.find(variable);
  if (found == context.end() || found->second.empty()) return std::nullopt;
  return found->second;
}

}  // namespace

ProgramFacts read_program_facts(const std::filesystem::path& path) {
  ProgramFacts facts;
  facts.path = path;
  // The same facts the name template sees.
  const TemplateContext context = build_template_context(path_text(path));
  facts.product = non_empty(context, "product");
  facts.description = non_empty(context, "desc");
  facts.company = non_empty(context, "company");
  facts.version = non_empty(context, "version");
  facts.architecture = non_empty(context, "arch");
  if (const auto size = non_empty(context, "size")) {
    std::uint64_t bytes = 0;
    const auto [end, error] = std::from_chars(size->data(), size->data() + size->size(), bytes);
    if (error == std::errc() && end == size->data() + size->size()) facts.size = bytes;
  }
  const PeFacts pe = probe_pe_facts(path);
  if (pe.gui) facts.subsystem = *pe.gui ? "gui" : "console";
  facts.is_signed = pe.certificate_table;
  return facts;
}

}  // namespace pinwright
