#include "template/template.h"

#include <array>
#include <utility>
#include <vector>

#include "template/filters.h"
#include "utils/number.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// `text` split at every occurrence of `separator`, left to right, without
// overlaps; the pieces are trimmed.
std::vector<std::string_view> split_trimmed(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t found = text.find(separator);; found = text.find(separator, start)) {
    pieces.push_back(trim_white_space(text.substr(start, found - start)));
    if (found == kNone) return pieces;
    start = found + separator.size();
  }
}

// For every "{" of `text`, the position of its closing "}" (kNone when it has
// none): the first "}" at which the braces opened after it are all closed
// again. One pass, without recursion.
std::vector<std::size_t> match_braces(std::string_view text) {
  std::vector<std::size_t> closing(text.size(), kNone);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      open.push_back(i);
    } else if (text[i] == '}' && !open.empty()) {
      closing[open.back()] = i;
      open.pop_back();
    }
  }
  return closing;
}

// An expression with its brace matches. The texts the evaluation looks at
// are all parts of `whole`, so one table serves them all, and a scan steps
// over a braced group at once instead of counting its braces again on
// every turn of a nested conditional.
struct Expression {
  std::string_view whole;
  std::vector<std::size_t> closing = match_braces(whole);

  // The first `wanted` character of `part` (a part of `whole`) from `start`
  // on that lies outside the braces opened in `part`; a "}" without an
  // open brace is an ordinary character.
  std::size_t find_outside_braces(std::string_view part, char wanted, std::size_t start) const {
    const std::size_t offset = static_cast<std::size_t>(part.data() - whole.data());
    for (std::size_t i = start; i < part.size(); ++i) {
      if (part[i] == '{') {
        const std::size_t close = closing[offset + i];
        if (close == kNone || close - offset >= part.size()) return kNone;
        i = close - offset;
      } else if (part[i] == wanted) {
        return i;
      }
    }
    return kNone;
  }
};

enum class Comparison { kEqual, kNotEqual, kGreaterOrEqual, kLessOrEqual, kGreater, kLess };

// In the order in which they are looked for.
constexpr std::array<std::pair<std::string_view, Comparison>, 6> kComparisons = {{
    {"==", Comparison::kEqual},
    {"!=", Comparison::kNotEqual},
    {">=", Comparison::kGreaterOrEqual},
    {"<=", Comparison::kLessOrEqual},
    {">", Comparison::kGreater},
    {"<", Comparison::kLess},
}};

template <typename T>
bool compare(const T& left, Comparison comparison, const T& right) {
  switch (comparison) {
    case Comparison::kEqual:
      return left == right;
    case Comparison::kNotEqual:
      return left != right;
    case Comparison::kGreaterOrEqual:
      return left >= right;
    case Comparison::kLessOrEqual:
      return left <= right;
    case Comparison::kGreater:
      return left > right;
    case Comparison::kLess:
      return left < right;
  }
  return false;
}

Result<bool> evaluate_comparison(std::string_view left_text, Comparison comparison, std::string_view right_text,
                                 const TemplateContext& context) {
  const std::string left = evaluate_value(left_text, context);
  const std::string right = evaluate_value(right_text, context);
  if (is_float_literal(left) && is_float_literal(right)) {
    return compare(*parse_double(left), comparison, *parse_double(right));
  }
  // std::string orders by unsigned bytes, which for UTF-8 is the order of
  // the characters.
  return compare(left, comparison, right);
}

// `all` selects "&&" (every piece must hold), otherwise "||".
Result<bool> evaluate_logical(std::string_view condition, bool all, const TemplateContext& context) {
  for (std::string_view piece : split_trimmed(condition, all ? "&&" : "||")) {
    Result<bool> holds = evaluate_condition(piece, context);
    if (!holds) return holds;
    if (*holds != all) return !all;
  }
  return all;
}

}  // namespace

std::string evaluate_value(std::string_view term, const TemplateContext& context) {
  term = trim_white_space(term);
  if (term.size() >= 2 && is_quote(term.front()) && term.back() == term.front()) {
    return std::string(term.substr(1, term.size() - 2));
  }
  if (is_float_literal(term)) return std::string(term);
  if (contains(term, "+")) {
    // The pieces hold no "+", so this recursion is one level deep. A piece
    // that would take the join past the bound on values is left out.
    std::string joined;
    for (std::string_view piece : split_trimmed(term, "+")) {
      const std::string value = evaluate_value(piece, context);
      if (joined.size() + value.size() <= kMaxValueSize || joined.empty()) joined += value;
    }
    return joined;
  }
  // A path such as stem.x reads into a text, which has no members.
  if (contains(term, ".")) return {};
  const auto found = context.find(term);
  return found != context.end() ? found->second : std::string();
}

Result<bool> evaluate_condition(std::string_view condition, const TemplateContext& context) {
  condition = trim_white_space(condition);
  // The pieces of "&&" may hold "||" but no "&&", and the pieces of "||"
  // neither: the recursion is at most two levels deep.
  if (contains(condition, "&&")) return evaluate_logical(condition, true, context);
  if (contains(condition, "||")) return evaluate_logical(condition, false, context);
  for (const auto& [symbol, comparison] : kComparisons) {
    if (!contains(condition, symbol)) continue;
    const std::vector<std::string_view> sides = split_trimmed(condition, symbol);
    if (sides.size() != 2) return make_error(std::string(kMalformedComparison));
    return evaluate_comparison(sides[0], comparison, sides[1], context);
  }
  const std::string value = evaluate_value(condition, context);
  return !value.empty() && value != "false" && value != "0";
}

Result<std::string> evaluate_expression(std::string_view expression, const TemplateContext& context) {
  std::string_view text = trim_white_space(expression);

  // Every later text is a part of this one, so only this one can hold "??".
  if (contains(text, "??")) {
    const std::vector<std::string_view> pieces = split_trimmed(text, "??");
    std::string value = evaluate_value(pieces[0], context);
    return value.empty() ? evaluate_value(pieces[1], context) : value;
  }

  // A chosen branch is evaluated again by the next turn of this loop rather
  // than by recursion, so nesting depth costs no stack.
  const Expression whole{text};
  while (contains(text, "?")) {
    const std::size_t mark = whole.find_outside_braces(text, '?', 0);
    if (mark == kNone) return std::string();
    const std::size_t separator = whole.find_outside_braces(text, ':', mark + 1);
    if (separator == kNone) return std::string();
    const Result<bool> holds = evaluate_condition(text.substr(0, mark), context);
    if (!holds) return holds.error();
    text = trim_white_space(*holds ? text.substr(mark + 1, separator - mark - 1) : text.substr(separator + 1));
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
      text = trim_white_space(text.substr(1, text.size() - 2));
    }
  }

  if (contains(text, "|")) {
    const std::vector<std::string_view> pieces = split_trimmed(text, "|");
    return apply_filters(evaluate_value(pieces[0], context),
                         std::vector<std::string>(pieces.begin() + 1, pieces.end()));
  }
  return evaluate_value(text, context);
}

Result<std::string> render_with_context(std::string_view template_text, const TemplateContext& context) {
  const std::vector<std::size_t> closing = match_braces(template_text);
  std::string output;
  for (std::size_t i = 0; i < template_text.size(); ++i) {
    if (template_text[i] != '{' || closing[i] == kNone) {
      output += template_text[i];
      continue;
    }
    Result<std::string> value = evaluate_expression(template_text.substr(i + 1, closing[i] - i - 1), context);
    if (!value) return value;
    output += *value;
    i = closing[i];
  }
  return output;
}

}  // namespace pinwright
