// Fuzz target for number parsing: the input is the text of a --score-ratio
// or of a template operand. A literal is parsed by both readers and by
// neither otherwise; its values are those of the C library's strtod and
// strtof, which round correctly in one step (as glibc's do), and the
// shortest text of a value reads back as that value.
//
// With clang and -fsanitize=fuzzer this is a libFuzzer target; otherwise
// replay_main.cpp runs it once on each file named on its command line.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "utils/number.h"

namespace {

using pinwright::fuzz::check;

// The same value, bit for bit (so 0 and -0 differ), or both NaN.
template <typename T>
bool same(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename T>
void check_shortest_text_reads_back(T value, std::optional<T> (*parse)(std::string_view)) {
  if (!std::isfinite(value)) return;
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  check(error == std::errc(), "to_chars failed");
  const std::string_view written(text, static_cast<std::size_t>(end - text));
  const std::optional<T> read = parse(written);
  check(read && same(*read, value), "the shortest text of a value reads back differently");
}

void run_one(std::string_view input) {
  using namespace pinwright;
  const bool literal = is_float_literal(input);
  const std::optional<double> as_double = parse_double(input);
  const std::optional<float> as_float = parse_float(input);
  check(as_double.has_value() == literal && as_float.has_value() == literal, "parsers disagree with the syntax");
  if (!literal) return;

  // A literal holds no NUL, so the C library reads all of it or it is
  // not a literal the C library knows.
  const std::string text(input);
  char* end = nullptr;
  const double c_double = std::strtod(text.c_str(), &end);
  check(end == text.c_str() + text.size(), "strtod does not read the whole literal");
  check(same(*as_double, c_double), "parse_double differs from strtod");
  const float c_float = std::strtof(text.c_str(), &end);
  check(same(*as_float, c_float), "parse_float differs from strtof");

  check_shortest_text_reads_back(*as_double, &parse_double);
  check_shortest_text_reads_back(*as_float, &parse_float);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_one(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
