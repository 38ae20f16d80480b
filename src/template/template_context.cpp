/*
 * Turns the facts about one executable into a map of named text values. Small functions each
 * convert one kind of fact (path, version number, machine type, size), and make_template_context
 * stores their results under fixed names. A few entries are built from others already in the map,
 * so the order of the assignments matters. Absent facts end as empty texts, so a reader of the map
 * needs no separate case for them.
 */
#include "template/template_context.h"

#include "utils/stem_and_extension.h"

#include <charconv>
#include <cmath>

#include "executable/display_name.h"
#include "executable/executable_record.h"
#include "executable/pe_image.h"
#include "platform/windows_path.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

// No text and text that the strict conversion refuses both come out empty; callers can't tell the
// two apart.
std::string strict_text(std::optional<std::u16string_view> text) {
  if (!text) return {};
  return utf16_to_utf8_strict(*text).value_or(std::string());
}

std::string fixed_point(double value, int decimals) {
  char buffer[64];
  // std::to_chars ignores the locale, so the decimal separator is a point everywhere. The longest
  // value passed here, 2^64 bytes in units of 1024 with one decimal, takes 19 of the 64
  // characters.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

std::array<std::string, 4> path_parts(std::u16string_view path) {
  std::array<std::string, 4> variables;
  if (const std::optional<std::u16string_view> name = path_file_name(path)) {
    const auto parts = split_extension(*name);
    variables[0] = strict_text(parts.stem);
    variables[1] = strict_text(parts.extension);
  }
  if (const std::optional<std::u16string_view> parent = path_parent(path)) {
    variables[2] = strict_text(parent);
    // A parent without a file name of its own leaves parent_name empty. A folder name is split
    // like a file name, so it too loses its extension.
    if (const std::optional<std::u16string_view> parent_name = path_file_name(*parent)) {
      variables[3] = strict_text(split_extension(*parent_name).stem);
    }
  }
  return variables;
}

std::string format_file_version(const FixedFileVersion& version) {
  // Each half packs two 16-bit numbers, the higher one first: 0x00010002 gives 1 and 2, and
  // 0x0000000F gives 0 and 15.
  return std::to_string(version.most_significant >> 16) + '.' + std::to_string(version.most_significant & 0xFFFF) +
         '.' + std::to_string(version.least_significant >> 16) + '.' +
         std::to_string(version.least_significant & 0xFFFF);
}

std::array<std::string_view, 2> architecture_names(std::optional<std::uint16_t> machine) {
  if (!machine) return {"", ""};
  switch (*machine) {
    case kMachineX86:
      return {"x32", "32"};
    case kMachineX64:
      return {"x64", "64"};
    case kMachineArm64:
      return {"arm64", "arm64"};
    default:
      return {"", ""};
  }
}

std::array<std::string, 5> size_variables(std::uint64_t size) {
  std::array<std::string, 5> variables{std::to_string(size)};
  const double bytes = static_cast<double>(size);
  // The unit is at once the index, the power of 1024 and the number of decimals: 1536 bytes give
  // 1.5, 0.00, 0.000 and 0.0000.
  for (int unit = 1; unit <= 4; ++unit) {
    // Scaling by a power of two is exact, so only the final rounding to
    // `unit` decimals rounds.
    variables[unit] = fixed_point(std::ldexp(bytes, -10 * unit), unit);
  }
  return variables;
}

TemplateContext make_template_context(const ExecutableFacts& facts) {
  TemplateContext context;
  const auto raw = [](const std::optional<std::string>& text) { return text.value_or(std::string()); };
  const auto cleaned = [&](const std::optional<std::string>& text) {
    return clean_display_name(raw(text)).value_or(std::string());
  };

  // The lossy conversion keeps exec filled for a path with an unpaired surrogate, where the strict
  // one in path_parts empties the affected parts.
  context["exec"] = utf16_to_utf8_lossy(facts.path);
  const std::array<std::string, 4> path = path_parts(facts.path);
  context["stem"] = path[0];
  context["ext"] = path[1];
  context["parent"] = path[2];
  context["parent_name"] = path[3];

  context["desc_raw"] = raw(facts.file_description);
  context["desc"] = cleaned(facts.file_description);
  context["product_raw"] = raw(facts.product_name);
  context["product"] = cleaned(facts.product_name);
  context["company"] = raw(facts.company_name);
  context["orig_filename"] = raw(facts.original_filename);
  // The original file name as a name: "csharp.exe" names "csharp".
  context["orig_stem"] = std::string(trim_white_space(file_stem(context["orig_filename"])));
  context["copyright"] = raw(facts.legal_copyright);
  if (facts.file_version) context["version"] = format_file_version(*facts.file_version);

  const std::array<std::string_view, 2> architecture = architecture_names(facts.machine);
  context["arch"] = architecture[0];
  context["arch_num"] = architecture[1];

  if (facts.size) {
    constexpr std::array<const char*, 5> kNames = {"size", "size_kb", "size_mb", "size_gb", "size_tb"};
    std::array<std::string, 5> sizes = size_variables(*facts.size);
    // Names and values are paired by index, so kNames must keep the order of size_variables.
    for (std::size_t i = 0; i < kNames.size(); ++i) context[kNames[i]] = std::move(sizes[i]);
  }

  // A name that falls back to the file's stem leaves out an architecture
  // tag at its end: "tool-x64.exe" names the program "tool".
  context["desc_or_stem"] = context["desc"].empty() ? drop_architecture_tag(context["stem"]) : context["desc"];

  if (facts.created) context["create_time"] = format_date_time(*facts.created);
  if (facts.modified) context["modified_time"] = format_date_time(*facts.modified);
  if (facts.accessed) context["accessed_time"] = format_date_time(*facts.accessed);

  // The variables whose facts were missing, as empty texts.
  for (std::string_view name : kTemplateVariables) context.try_emplace(std::string(name));
  return context;
}

TemplateContext make_template_context(ExecutableRecord& record) {
  // Both results are dropped: only what metadata() returns becomes variables, so these reads have
  // to come before it.
  record.version();
  record.headers();
  return make_template_context(record.metadata());
}

}  // namespace pinwright
