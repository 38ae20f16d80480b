// The variables a template can read for one executable, and how they are
// made from the executable's facts (executable/executable_facts.h). Reading
// the facts is the file system's part; everything here is pure.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "executable/executable_facts.h"

namespace pinwright {

class ExecutableRecord;

// Variable name to value, both text; names are compared exactly.
using TemplateContext = std::map<std::string, std::string, std::less<>>;

// Every context holds these 25 variables; a value that could not be
// obtained is the empty text.
inline constexpr std::array<std::string_view, 25> kTemplateVariables = {
    "exec",         "stem",        "ext",           "parent",        "parent_name", "desc",      "desc_raw",
    "product",      "product_raw", "company",       "orig_filename", "orig_stem",   "copyright", "version",
    "arch",         "arch_num",    "size",          "size_kb",       "size_mb",     "size_gb",   "size_tb",
    "desc_or_stem", "create_time", "modified_time", "accessed_time"};

// All 25 variables from `facts`. Never fails.
TemplateContext make_template_context(const ExecutableFacts& facts);

// All 25 variables of the executable of `record`, reading what they need of
// it: its version resource, its PE headers and its metadata, in that order.
TemplateContext make_template_context(ExecutableRecord& record);

// The template variables stem, ext, parent and parent_name of `path`, in that
// order; a part that is not valid UTF-16 (an unpaired surrogate) is empty.
std::array<std::string, 4> path_parts(std::u16string_view path);

// "1.2.0.15" from the fixed file version.
std::string format_file_version(const FixedFileVersion& version);

// "x32" and "32", "x64" and "64", "arm64" and "arm64" for the machine types
// of x86, x64 and ARM64; empty texts for any other machine or none.
std::array<std::string_view, 2> architecture_names(std::optional<std::uint16_t> machine);

// size, size_kb, size_mb, size_gb and size_tb: the byte count, then the
// size in units of 1024, 1024², 1024³ and 1024⁴ with 1, 2, 3 and 4
// decimals, rounded as the C library's "%.Nf" rounds (to the nearest, an
// exact tie to the even digit).
std::array<std::string, 5> size_variables(std::uint64_t size);

}  // namespace pinwright
