// Number syntax shared by the command line and the template language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pinwright {

// Whether `text`, all of it, is a floating-point literal: an optional sign,
// then digits with an optional fraction (".5" and "1." count, "." does not)
// and an optional exponent, or "inf", "infinity" or "nan" in any letter case.
// No surrounding whitespace, no hexadecimal, no thousands separators.
bool is_float_literal(std::string_view text);

// The value of a literal accepted by `is_float_literal`, rounded once to the
// nearest double; nothing for any other text.
std::optional<double> parse_double(std::string_view text);

// The same, rounded once to the nearest float.
std::optional<float> parse_float(std::string_view text);

// The shortest decimal that reads back as `value`, never in exponent form
// (0.3, not the 0.30000001192092896 of the float widened to a double);
// "NaN", "inf" or "-inf" for those.
std::string shortest_decimal_text(float value);

}  // namespace pinwright
