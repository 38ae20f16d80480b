/*
 * Renders templates whose braces hold expressions, evaluated against a map of names to texts, and
 * compares the whole output. Tables of template and output go through expect_rows, mostly with the
 * names of sample_context; other tests call the render and evaluate functions directly, where a
 * special context, a truth value or an error matters. The last ones nest braces 20,000 deep or
 * grow values past their size bound.
 */
#include "template/template.h"

#include "template/filters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pinwright {
namespace {

constexpr std::string_view kDefaultTemplate =
    "{product ? product : {desc ? desc : {orig_filename ? orig_filename : stem}}}";

// The names left out matter too: a, b, x and flag resolve to an empty value, so rows can use them
// as unknowns. Adding one of them here would change what those rows test.
TemplateContext sample_context() {
  return {{"stem", "tool"}, {"arch", "x64"}, {"size", "1000"}, {"desc", "说明"},   {"empty", ""},
          {"yes", "Y"},     {"no", "N"},     {"zero", "0"},    {"false", "false"}, {"False", "False"},
          {"d", "D"},       {"p", "P"},      {"q", "Q"},       {"r", "R"},         {"c", "C"}};
}

struct Row {
  std::string_view template_text;
  std::string_view rendered;
};

// A failed ASSERT_TRUE leaves this function only: the remaining rows are skipped, and the calling
// test goes on. The template is printed because each row reports the same source line.
void expect_rows(const TemplateContext& context, std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    const Result<std::string> rendered = render_with_context(row.template_text, context);
    ASSERT_TRUE(rendered.ok()) << row.template_text << ": " << rendered.error().message;
    EXPECT_EQ(*rendered, row.rendered) << row.template_text;
  }
}

TEST(Template, DefaultNameTemplate) {
  const auto render = [](TemplateContext context) {
    context.emplace("stem", "tool");
    return *render_with_context(kDefaultTemplate, context);
  };
  EXPECT_EQ(render({{"product", "Foo"}, {"desc", "Bar"}}), "Foo");
  EXPECT_EQ(render({{"product", ""}, {"desc", "Bar"}}), "Bar");
  EXPECT_EQ(render({{"orig_filename", "tool.exe"}}), "tool.exe");
  EXPECT_EQ(render({}), "tool");
  // The texts "0" and "false" count as untrue like an empty one, but case matters, so "False" is
  // rendered.
  EXPECT_EQ(render({{"product", "0"}, {"desc", "Bar"}}), "Bar");
  EXPECT_EQ(render({{"product", "false"}, {"desc", "Bar"}}), "Bar");
  EXPECT_EQ(render({{"product", "False"}, {"desc", "Bar"}}), "False");
}

// A brace without a partner stays as text, yet does not hide a complete pair after it. The
// ideographic and the no-break space are trimmed like plain ones, and bytes that are not UTF-8
// pass through.
TEST(Template, BracesAndPlainText) {
  expect_rows(sample_context(), {
                                    {"", ""},
                                    {"plain 中文", "plain 中文"},
                                    {"{stem}.lnk", "tool.lnk"},
                                    {"abc {def", "abc {def"},
                                    {"a}b", "a}b"},
                                    {"{{stem}}", ""},
                                    {"{stem} {", "tool {"},
                                    {"{ {stem}", "{ tool"},
                                    {"}{stem}{", "}tool{"},
                                    {"{}", ""},
                                    {"{ stem }", "tool"},
                                    {"{\u3000stem\u00A0}", "tool"},
                                    {"{stem}{arch}", "toolx64"},
                                    {"{'{stem}'}", "{stem}"},  // results are not scanned again
                                    {"\xFF{stem}\xFE",
                                     "\xFF"
                                     "tool\xFE"},
                                });
}

// The plus sign joins texts and does not add, so 1+2 gives 12, but 1e+5 is read as one number. A
// value that starts and ends with the same quote is one literal, before any plus is looked for:
// that is why '[' + stem + ']' comes out with its inner quotes.
TEST(Template, Values) {
  expect_rows(sample_context(), {
                                    {"{stem.x}", ""},
                                    {"{unknown}", ""},
                                    {"{Stem}", ""},
                                    {"{'x'}", "x"},
                                    {"{\"x y\"}", "x y"},
                                    {"{'x\"}", ""},
                                    {"{'}", ""},
                                    {"{'\\n'}", "\\n"},
                                    {"{1e3}", "1e3"},
                                    {"{+5}", "+5"},
                                    {"{1+2}", "12"},
                                    {"{1e+5}", "1e+5"},
                                    {"{stem + ' (' + arch + ')'}", "tool (x64)"},
                                    {"{'[' + stem + ']'}", "[' + stem + ']"},
                                    {"{' + stem}", "tool"},  // a lone quote is a variable name
                                    {"{stem + + arch}", "toolx64"},
                                });
}

TEST(Template, Fallbacks) {
  expect_rows(sample_context(), {
                                    {"{desc ?? stem}", "说明"},
                                    {"{empty ?? stem}", "tool"},
                                    {"{empty ?? empty ?? stem}", ""},
                                    {"{a ? b : c ?? d}", "D"},
                                    {"{empty ?? stem | upper}", ""},  // "stem | upper" is a variable name
                                    {"{empty ?? 'x' + stem}", "xtool"},
                                    {"{stem ???}", "tool"},
                                });
}

TEST(Template, Conditionals) {
  TemplateContext x86 = sample_context();
  x86["arch"] = "x32";
  x86["size"] = "2000000";
  expect_rows(x86, {
                       {"{arch == 'x64' ? '64-bit' : '32-bit'}", "32-bit"},
                       {"{size > 1048576 ? 'big' : 'small'}", "big"},
                   });
  // Quotes do not hide "?" or ":" from the search for a conditional, while braces do hide a ":"
  // inside a branch. Truth goes by the text, not the number, so '0.0' and a single space are true.
  // The nan rows show a comparison as numbers: as equal texts, nan == nan would hold.
  expect_rows(sample_context(),
              {
                  {"{arch == 'x64' ? '64-bit' : '32-bit'}", "64-bit"},
                  {"{arch == \"x64\" ? \"64-bit\" : \"32-bit\"}", "64-bit"},
                  {"{size > 1048576 ? 'big' : 'small'}", "small"},
                  {"{size > 900 ? yes : no}", "Y"},  // 1000 > 900 as numbers; as texts it would not hold
                  {"{size >= 1000 ? yes : no}{size <= 999 ? yes : no}{size != 1e3 ? yes : no}", "YNN"},
                  {"{'10' > '9' ? yes : no}", "Y"},  // numbers after evaluation
                  {"{'b' > 'a' ? yes : no}{'ab' > 'a' ? yes : no}{'é' > 'z' ? yes : no}", "YYY"},
                  {"{'B' < 'a' ? yes : no}{stem < 'tool' ? yes : no}", "YN"},
                  {"{nan == nan ? yes : no}{nan != nan ? yes : no}{nan < 1 ? yes : no}", "NYN"},
                  {"{inf > 1e308 ? yes : no}{-inf < -1e308 ? yes : no}", "YY"},
                  {"{empty == ? yes : no}", "Y"},
                  {"{stem => a ? yes : no}", "N"},  // ">" with the sides "stem =" and "a"
                  {"{zero ? yes : no}{false ? yes : no}{False ? yes : no}{'0.0' ? yes : no}{' ' ? yes : no}", "NNYYY"},
                  {"{flag ? yes}", ""},
                  {"{ {x ? a : b} }", ""},
                  {"{'Hello?'}", ""},
                  {"{yes ? {empty ? p : q} : r}", "Q"},
                  {"{empty ? r : {yes ? p : q}}", "P"},
                  {"{empty ? r : {yes ? p : q}{d}}", "P"},  // one pair of braces removed, then "?" is found first
                  {"{desc == '说明' ? yes : no}", "Y"},
                  {"{yes ? stem | upper : no}", "TOOL"},
                  {"{yes ? 'a:b' : no}", ""},  // the branch is 'a, a variable name
                  {"{yes ? {'a:b'} : no}", "a:b"},
                  {"{stem | replace:?,x}", ""},          // the "?" makes a conditional without ":"
                  {"{yes ? {empty ?? stem} : no}", ""},  // "??" is found first, anywhere
                  {"{yes ? {}: no}", ""},
              });
}

TEST(Template, LogicalOperators) {
  // a || b && c means (a or b) and c.
  struct Truth {
    const char* a;
    const char* b;
    const char* c;
    const char* rendered;
  };
  // The third row tells the two readings apart: with a and b true and c empty, the usual
  // precedence of C++, a || (b && c), would give T instead of F.
  for (const Truth& row :
       {Truth{"1", "", "1", "T"}, Truth{"", "1", "1", "T"}, Truth{"1", "1", "", "F"}, Truth{"", "", "1", "F"}}) {
    const TemplateContext context = {{"a", row.a}, {"b", row.b}, {"c", row.c}};
    EXPECT_EQ(*render_with_context("{a || b && c ? 'T' : 'F'}", context), row.rendered) << row.a << row.b << row.c;
  }
  const TemplateContext context = sample_context();
  EXPECT_TRUE(*evaluate_condition("yes && stem == 'tool' && size > 5", context));
  EXPECT_FALSE(*evaluate_condition("yes && empty", context));
  EXPECT_TRUE(*evaluate_condition("empty || zero || yes", context));
  EXPECT_FALSE(*evaluate_condition("yes &&", context));
  // Evaluation stops at the first piece that decides the result.
  EXPECT_FALSE(*evaluate_condition("empty && a == b == c", context));
  // The malformed comparison would be an error if it were reached, and then there would be no
  // truth value to read.
  EXPECT_TRUE(*evaluate_condition("yes || a == b == c", context));
}

TEST(Template, MalformedComparisonFails) {
  const TemplateContext context = sample_context();
  // One malformed comparison fails the whole render, whatever text or valid expression stands
  // around it. Two operators in one piece are enough, even side by side as in ">>".
  for (const char* text : {"abc {a == b == c ? x : y} def", "{a > b > c ? x : y}", "{yes && a != b != c ? x : y}",
                           "{stem >> a ? x : y}", "{yes ? {a == b == c ? x : y} : no}", "{stem} {a<b<c?x:y}"}) {
    const Result<std::string> rendered = render_with_context(text, context);
    ASSERT_FALSE(rendered.ok()) << text;
    EXPECT_EQ(rendered.error().message, "比较表达式格式错误");
  }
  EXPECT_FALSE(evaluate_expression("a == b == c ? x : y", context).ok());
  EXPECT_TRUE(evaluate_expression("a == b == c", context).ok());  // no "?": a variable name
  // Since empty is untrue, r is chosen and the other branch is not evaluated, so its error does
  // not show.
  EXPECT_TRUE(render_with_context("{empty ? {a == b == c ? x : y} : r}", context).ok());
}

TEST(Template, DeepNestingStaysIterative) {
  const TemplateContext context = sample_context();
  // Recursing once per level would put the stack at risk at this depth.
  constexpr int kDepth = 20000;

  std::string nested(kDepth, '{');
  nested += "stem";
  nested.append(kDepth, '}');
  EXPECT_EQ(*render_with_context(nested, context), "");

  // Here each level picks its first branch and drops one pair of braces, down to stem.
  std::string conditional;
  for (int i = 0; i < kDepth; ++i) conditional += "{yes ? ";
  conditional += "stem";
  for (int i = 0; i < kDepth; ++i) conditional += " : no}";
  EXPECT_EQ(*render_with_context(conditional, context), "tool");

  // With 200,000 opening braces, a search to the end from each one would take about 20 billion
  // steps.
  const std::string unmatched(kDepth * 10, '{');
  EXPECT_EQ(*render_with_context(unmatched, context), unmatched);
}

TEST(Template, ValuesStayWithinTheirBound) {
  TemplateContext context = sample_context();
  // One copy fits the bound and two do not. The join skips the second and still adds stem, hence
  // 20,000 + 4.
  context["big"] = std::string(20000, 'x');
  // A join keeps the pieces that fit.
  EXPECT_EQ(render_with_context("{big + big + stem}", context)->size(), 20000u + 4);
  // Filters that would grow a value past the bound leave it as it is: so
  // does upper-casing, which turns each ΐ (two bytes) into three characters
  // (six bytes).
  EXPECT_EQ(render_with_context("{big | replace:x,xx}", context)->size(), 20000u);
  std::string growing(20000, 'a');
  for (int i = 0; i < 3000; ++i) growing += "\u0390";
  context["growing"] = growing;
  // The value has 20,000 + 3,000 * 2 = 26,000 bytes; upper-cased it would have 38,000, so it comes
  // back unchanged, not cut.
  EXPECT_EQ(*render_with_context("{growing | upper}", context), growing);
  // Cut to 20,100 characters, 100 of the ΐ remain, and their 600 bytes in upper case fit.
  EXPECT_EQ(render_with_context("{growing | truncate:20100 | upper}", context)->size(), 20000u + 100 * 6);
}

// The slowest templates the fuzzer found: values grown by replace, then
// passed through a long chain. Each filter reads and writes a value of at
// most kMaxValueSize bytes, so a chain costs at most its length times that;
// unbounded, the value tripled with every replace. bench/template_chain.cpp
// times the chain.
TEST(Template, LongFilterChainsKeepTheirValuesBounded) {
  const TemplateContext context = sample_context();
  constexpr std::size_t kReplaces = 20;
  constexpr std::size_t kCaseFilters = 1000;
  std::vector<std::string> filters(kReplaces, " | replace:,ab");
  for (std::size_t i = 0; i < kCaseFilters; ++i) filters.emplace_back(i % 2 == 0 ? " | upper" : " | lower");
  // Renders stem through the first count filters. It uses EXPECT_TRUE because a failed ASSERT_TRUE
  // returns without a value, which a lambda with a result cannot do.
  const auto rendered_size = [&](std::size_t count) -> std::size_t {
    std::string text = "{stem";
    for (std::size_t i = 0; i < count; ++i) text += filters[i];
    const Result<std::string> rendered = render_with_context(text + "}", context);
    EXPECT_TRUE(rendered.ok()) << count << " filters";
    return rendered ? rendered->size() : 0;
  };
  // "ab" before every character and at the end: 4 bytes become 14, 44, ...,
  // 10,934, and the next replace, which would pass the bound, leaves the
  // value as it is.
  std::size_t expected = std::string_view("tool").size();
  // With n bytes there are n + 1 places for "ab", so a replace gives n + 2(n + 1) = 3n + 2. Seven
  // replaces reach 10,934; the eighth would make 32,804, so the other thirteen change nothing.
  for (std::size_t count = 0; count <= kReplaces; ++count) {
    EXPECT_EQ(rendered_size(count), expected) << count << " filters";
    if (3 * expected + 2 <= kMaxValueSize) expected = 3 * expected + 2;
  }
  // The loop derives its figure from kMaxValueSize; this literal notices a change of the bound
  // that moves it.
  EXPECT_EQ(expected, 10'934u);
  // Case mapping keeps the size of an ASCII value.
  EXPECT_EQ(rendered_size(kReplaces + 1), expected);
  EXPECT_EQ(rendered_size(filters.size()), expected);
}

}  // namespace
}  // namespace pinwright
