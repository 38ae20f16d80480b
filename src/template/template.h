// The template language of shortcut names, icons and comments: plain text
// with expressions in braces, such as
//   {product ? product : {desc ? desc : stem}}
//   {stem | upper}   {desc ?? stem}   {arch == 'x64' ? '64-bit' : '32-bit'}
// Every construct is found by plain searches for its operator characters in
// a fixed order, without a tokenizer: "??" first, then "?", then "|".
// Quotes protect nothing from these searches.
#pragma once

#include <string>
#include <string_view>

#include "template/template_context.h"
#include "utils/result.h"

namespace pinwright {

// The one error of the language: a comparison whose operator occurs more
// than once, such as a == b == c.
inline constexpr std::string_view kMalformedComparison = "比较表达式格式错误";

// Copies `template_text`, replacing each "{...}" (braces nested and matched)
// by the value of the expression inside. An unmatched "{" or "}" is copied.
// Fails only with kMalformedComparison, without partial output.
Result<std::string> render_with_context(std::string_view template_text, const TemplateContext& context);

// The value of one expression: a fallback (a ?? b), a conditional
// (condition ? yes : no, where a branch in braces is evaluated again), a
// filter chain (value | filter | filter:argument) or a value term.
Result<std::string> evaluate_expression(std::string_view expression, const TemplateContext& context);

// The value of a term: a quoted literal ('x' or "x", nothing unescaped), a
// number exactly as written, a concatenation of terms with "+", or a
// variable (the empty text when unknown). Never fails.
std::string evaluate_value(std::string_view term, const TemplateContext& context);

// Whether `condition` holds: pieces joined with "&&" (split first, so it
// binds loosest) or "||", comparisons with == != >= <= > < (as numbers when
// both sides are numbers, otherwise as texts), or a value that is not "",
// "false" or "0".
Result<bool> evaluate_condition(std::string_view condition, const TemplateContext& context);

}  // namespace pinwright
