/*
 * Reads decimal text as a float or double and writes a float back as text, independent of the
 * locale. A literal first has to pass the grammar check; the shared template then takes off the
 * sign, handles the infinity and NaN words itself and leaves digits to std::from_chars. When that
 * reports a value out of range, the text is examined once more to choose between infinity and
 * zero.
 */
#include "utils/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "utils/text.h"

namespace pinwright {

namespace {

std::size_t skip_digits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_ascii_digit(text[pos])) ++pos;
  return pos;
}

// Whether a decimal literal without sign that from_chars found out of range
// is too large rather than too small. The power of ten of its first
// significant digit, shifted by the exponent, tells: the digits alone can
// carry the size ("0.000...1", "1000...0e-10").
bool is_too_large(std::string_view literal) {
  // A missing "e" or "." counts as sitting at the end, so the arithmetic on these two positions
  // never meets npos.
  const std::size_t exponent_mark = std::min(literal.find_first_of("eE"), literal.size());
  const std::string_view mantissa = literal.substr(0, exponent_mark);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  // "123.4e400" has power 2 and, with its exponent, 402: too large. "0.001e-400" has -3, then
  // -403: too small.
  long long power = first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);

  // Without an exponent the clamp is needed: substr throws when its start lies past the end.
  std::string_view exponent = literal.substr(std::min(exponent_mark + 1, literal.size()));
  const bool negative = !exponent.empty() && exponent.front() == '-';
  if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) exponent.remove_prefix(1);
  long long shift = 0;
  constexpr long long kFarOutOfRange = 1'000'000'000;  // no literal's digits outweigh this
  // Capping after each digit keeps a very long exponent from overflowing.
  for (const char c : exponent) shift = std::min(shift * 10 + (c - '0'), kFarOutOfRange);
  power += negative ? -shift : shift;
  return power >= 0;
}

template <typename T>
std::optional<T> parse_literal(std::string_view text) {
  // This also turns away empty text, so front() below has a character to read.
  if (!is_float_literal(text)) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    // from_chars accepts no leading "+", so the sign comes off here and is applied at the return.
    text.remove_prefix(1);
  }
  const std::string word = ascii_lower(text);
  T value{};
  if (word == "inf" || word == "infinity") {
    value = std::numeric_limits<T>::infinity();
  } else if (word == "nan") {
    value = std::numeric_limits<T>::quiet_NaN();
  } else {
    // from_chars rounds correctly and reports out-of-range values, which
    // still stand for the nearest limit: infinity or zero.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
      value = is_too_large(text) ? std::numeric_limits<T>::infinity() : T{0};
    } else if (error != std::errc() || end != text.data() + text.size()) {
      return std::nullopt;
    }
  }
  return negative ? -value : value;
}

}  // namespace

bool is_float_literal(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const std::string word = ascii_lower(text.substr(pos));
  if (word == "inf" || word == "infinity" || word == "nan") return true;

  const std::size_t integer_end = skip_digits(text, pos);
  bool has_digits = integer_end > pos;
  pos = integer_end;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fraction_end = skip_digits(text, pos + 1);
    // Digits on either side of the point are enough: "1." has them before it, ".5" after it.
    has_digits = has_digits || fraction_end > pos + 1;
    pos = fraction_end;
  }
  if (!has_digits) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t exponent_end = skip_digits(text, pos);
    // "1e" and "1e+" end here: an exponent mark needs at least one digit.
    if (exponent_end == pos) return false;
    pos = exponent_end;
  }
  return pos == text.size();
}

std::optional<double> parse_double(std::string_view text) { return parse_literal<double>(text); }

// Going through a double would round twice and could end on a neighbouring float.
std::optional<float> parse_float(std::string_view text) { return parse_literal<float>(text); }

std::string shortest_decimal_text(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // In fixed form the largest floats take about 40 characters and the tiniest about 50, so the
  // buffer suffices.
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed).ptr;
  return std::string(buffer, end);
}

}  // namespace pinwright
