/*
 * Checks how a template turns facts about an executable into a shortcut name, using fixture
 * programs on the disk. build_template_context gathers the facts into a map from variable name to
 * text, and render_template evaluates a template for a path. A source that cannot be read leaves
 * its variables empty and the others intact, so a name can still be formed from the path. A
 * malformed template, by contrast, is reported as a failed result.
 */
#include "template/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "fixtures.h"
#include "platform/win_text.h"

namespace pinwright {
namespace {

std::string fixture(std::string_view name) { return path_text(fixture_path(name)); }

TEST(BuildTemplateContext, ReadsEverySourceOfARealProgram) {
  const std::string exe = fixture("gui_x64.exe");
  const TemplateContext context = build_template_context(exe);
  // Every variable a template may name, and no other.
  std::vector<std::string_view> names;
  // The map yields its keys in sorted order, which is why the list of variables is sorted before
  // the two are compared.
  for (const auto& entry : context) names.push_back(entry.first);
  std::vector<std::string_view> variables(kTemplateVariables.begin(), kTemplateVariables.end());
  std::sort(variables.begin(), variables.end());
  EXPECT_EQ(names, variables);
  const std::pair<const char*, std::string> expected[] = {
      {"exec", exe},
      {"stem", "gui_x64"},
      {"ext", "exe"},
      {"parent", path_text(fixture_path("gui_x64.exe").parent_path())},
      {"parent_name", "fixtures"},
      {"desc_raw", "Fixture Viewer"},
      {"desc", "Fixture Viewer"},
      {"product_raw", "Fixture Suite"},
      {"product", "Fixture Suite"},
      {"company", "Pinwright Test Works"},
      {"orig_filename", "viewer.exe"},
      {"copyright", "Copyright (C) Pinwright Test Works"},
      {"version", "1.2.0.15"},
      {"arch", "x64"},
      {"arch_num", "64"},
      {"desc_or_stem", "Fixture Viewer"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(context.at(name), value) << name;
  EXPECT_EQ(context.at("size"), std::to_string(std::filesystem::file_size(fixture_path("gui_x64.exe"))));
  // The times of a fixture depend on when it was copied, so just their shape is checked, for
  // example 2024-05-01 09:30:00.
  const std::regex time(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
  for (const char* name : {"create_time", "modified_time", "accessed_time"}) {
    EXPECT_TRUE(std::regex_match(context.at(name), time)) << name << ": " << context.at(name);
  }
}

TEST(BuildTemplateContext, EachSourceFailsAlone) {
  const TemplateContext plain = build_template_context(fixture("console_x64.exe"));
  for (const char* name : {"desc_raw", "desc", "product", "company", "orig_filename", "copyright", "version"}) {
    EXPECT_EQ(plain.at(name), "") << name;
  }
  EXPECT_EQ(plain.at("desc_or_stem"), "console");  // the stem without its architecture tag
  // The architecture comes from the executable's headers, so a missing version resource does not
  // affect it.
  EXPECT_EQ(plain.at("arch"), "x64");

  const TemplateContext short_fixed = build_template_context(fixture("short_fixed_info.exe"));
  EXPECT_EQ(short_fixed.at("version"), "");
  EXPECT_EQ(build_template_context(fixture("gui_x86.exe")).at("arch_num"), "32");
  // Architectures other than x86 and x64 need not have a name here: an ARM program gives an empty
  // text instead of a wrong one.
  EXPECT_EQ(build_template_context(fixture("arm32.exe")).at("arch"), "");

  const TemplateContext missing = build_template_context(fixture("no such file.exe"));
  // The stem is taken from the path text and needs no file, while size, times and version do.
  EXPECT_EQ(missing.at("stem"), "no such file");
  for (const char* name : {"size", "size_kb", "create_time", "arch", "version"})
    EXPECT_EQ(missing.at(name), "") << name;
}

TEST(RenderTemplate, DefaultNameTemplateOnRealPrograms) {
  const std::pair<const char*, const char*> cases[] = {
      {"gui_x64.exe", "Fixture Suite"},                      // the product name
      {"console_x64.exe", "console"},                        // no version resource: the stem, untagged
      {"blank_strings.exe", "blank_strings"},                // version strings of white space alone
      {"translation_zh_first.exe", "translation_zh_first"},  // only the first translation counts
  };
  for (const auto& [file, name] : cases) {
    const auto rendered = render_template(fixture(file), kDefaultNameTemplate);
    // Stops the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(rendered.ok()) << file;
    EXPECT_EQ(*rendered, name) << file;
  }
  const auto mixed = render_template(fixture("gui_x64.exe"), "{stem | upper} ({arch}) v{version}");
  EXPECT_EQ(*mixed, "GUI_X64 (x64) v1.2.0.15");
  // Comparisons cannot be chained, so this template is rejected when it is parsed and yields no
  // text.
  EXPECT_FALSE(render_template(fixture("gui_x64.exe"), "{a == b == c ? x : y}").ok());
}

}  // namespace
}  // namespace pinwright
