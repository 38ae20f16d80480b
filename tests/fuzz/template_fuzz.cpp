// Fuzz target for the template language, the filters, display-name cleaning,
// Unicode case mapping and the template context. The input is rendered as a
// template; its lines also serve as a display name, as a value and a filter
// chain, and its bytes, taken in pairs, as a UTF-16 path.
//
// With clang and -fsanitize=fuzzer this is a libFuzzer target; otherwise
// replay_main.cpp runs it once on each file named on its command line, so
// that the corpus can be replayed anywhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "executable/display_name.h"
#include "fuzz_check.h"
#include "template/filters.h"
#include "template/template.h"
#include "template/template_context.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace {

using pinwright::fuzz::check;

const pinwright::TemplateContext& sample_context() {
  static const pinwright::TemplateContext context = {
      {"exec", "C:\\Tools\\Viewer\\view.exe"},
      {"stem", "view"},
      {"ext", "exe"},
      {"parent", "C:\\Tools\\Viewer"},
      {"parent_name", "Viewer"},
      {"desc_raw", "Image Viewer (x64) by Someone"},
      {"desc", "Image Viewer"},
      {"product_raw", ""},
      {"product", ""},
      {"version", "1.2.0.15"},
      {"arch", "x64"},
      {"arch_num", "64"},
      {"size", "1536"},
      {"size_kb", "1.5"},
      {"desc_or_stem", "Image Viewer"},
      {"create_time", "2024-03-05 07:08:09"},
      {"flag", "0"},
      {"greek", "ΟΔΟΣ ß"},
  };
  return context;
}

void run_one(std::string_view input) {
  using namespace pinwright;
  const TemplateContext& context = sample_context();

  const Result<std::string> rendered = render_with_context(input, context);
  check(rendered.ok() || rendered.error().message == kMalformedComparison, "unexpected render error");

  const std::size_t newline = input.find('\n');
  const std::string_view first_line = input.substr(0, newline);
  const std::string_view rest = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  if (const std::optional<std::string> name = clean_display_name(input)) {
    check(!name->empty() && is_valid_utf8(*name), "display name empty or not UTF-8");
    check(trim_white_space(*name) == *name, "display name not trimmed");
  }

  std::vector<std::string> filters;
  std::size_t start = 0;
  for (std::size_t bar = rest.find('|');; bar = rest.find('|', start)) {
    filters.emplace_back(rest.substr(start, bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  (void)apply_filters(std::string(first_line), filters);

  check(is_valid_utf8(unicode_lower(input)) && is_valid_utf8(unicode_upper(input)), "case mapping not UTF-8");

  ExecutableFacts facts;
  for (std::size_t i = 0; i + 1 < input.size(); i += 2) {
    facts.path +=
        static_cast<char16_t>(static_cast<unsigned char>(input[i]) | static_cast<unsigned char>(input[i + 1]) << 8);
  }
  facts.file_description = std::string(first_line);
  facts.product_name = std::string(rest);
  const TemplateContext built = make_template_context(facts);
  check(built.size() == kTemplateVariables.size(), "context without all variables");
  for (const auto& [name, value] : built) check(is_valid_utf8(value) || name.ends_with("_raw"), "variable not UTF-8");
  check(code_point_count(input) == to_code_points(input).size(), "character counts differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_one(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
