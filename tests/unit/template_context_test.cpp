/*
 * Checks how facts about an executable become the named texts that templates use. Helper functions
 * split the path, format the sizes and version and name the architecture, and
 * make_template_context gathers the results into one map. A fact that is missing or cannot be
 * represented still has its entry, with an empty text, so the set of names stays the same for
 * every program.
 */
#include "template/template_context.h"

#include <gtest/gtest.h>

#include "template/template.h"
#include "utils/text.h"

namespace pinwright {
namespace {

// The parts come in the order stem, extension, parent and parent name. The parent name is the
// folder's stem, so a folder "Tool 2.5" gives "Tool 2". The last dot splits a name unless it is
// the first character: ".config" is all stem, while "..config" gives "." and "config". Trailing
// separators and "." components are skipped, and a final ".." has no stem but still has a parent.
// A parent that is just a root, such as "C:\" or a share, has no name.
TEST(TemplateContext, PathVariables) {
  struct Row {
    std::u16string_view path;
    std::array<std::string, 4> stem_ext_parent_name;
  };
  const Row rows[] = {
      {u"C:\\Tools\\Viewer\\view.exe", {"view", "exe", "C:\\Tools\\Viewer", "Viewer"}},
      {u"D:\\Apps\\Tool 2.5\\tool.exe", {"tool", "exe", "D:\\Apps\\Tool 2.5", "Tool 2"}},
      {u"D:\\Green\\App 1.2\\app.exe", {"app", "exe", "D:\\Green\\App 1.2", "App 1"}},
      {u"C:/Tools/Viewer/view.exe", {"view", "exe", "C:/Tools/Viewer", "Viewer"}},
      {u"D:\\绿色软件\\编辑器\\编辑.exe", {"编辑", "exe", "D:\\绿色软件\\编辑器", "编辑器"}},
      {u"tool.exe", {"tool", "exe", "", ""}},
      {u"archive.tar.gz", {"archive.tar", "gz", "", ""}},
      {u".config", {".config", "", "", ""}},
      {u"..config", {".", "config", "", ""}},
      {u"name.", {"name", "", "", ""}},
      {u"", {"", "", "", ""}},
      {u"C:", {"", "", "", ""}},
      {u"C:\\", {"", "", "", ""}},
      {u"C:\\tool.exe", {"tool", "exe", "C:\\", ""}},
      {u"C:tool.exe", {"tool", "exe", "C:", ""}},
      {u"\\tool.exe", {"tool", "exe", "\\", ""}},
      {u"C:\\a\\\\b\\", {"b", "", "C:\\a", "a"}},
      {u"C:\\a\\.\\b.exe\\.", {"b", "exe", "C:\\a", "a"}},
      {u"C:\\a\\..", {"", "", "C:\\a", "a"}},
      {u"..\\x.exe", {"x", "exe", "..", ""}},
      {u".\\x.exe", {"x", "exe", ".", ""}},
      {u".", {"", "", "", ""}},
      {u"\\\\server\\share\\app\\x.exe", {"x", "exe", "\\\\server\\share\\app", "app"}},
      {u"//server/share/x.exe", {"x", "exe", "//server/share/", ""}},
      {u"\\\\server\\share", {"", "", "", ""}},
      {u"\\\\server", {"server", "", "\\", ""}},  // not a share: a rooted path
      {u"\\\\?\\C:\\Tools\\x.exe", {"x", "exe", "\\\\?\\C:\\Tools", "Tools"}},
      {u"\\\\?\\C:\\Tools/x.exe", {"Tools/x", "exe", "\\\\?\\C:\\", ""}},  // verbatim: only \ separates
      {u"\\\\?\\C:\\a\\.", {"", "", "\\\\?\\C:\\a", "a"}},                 // verbatim: "." is kept
      {u"\\\\?\\UNC\\server\\share\\x.exe", {"x", "exe", "\\\\?\\UNC\\server\\share\\", ""}},
      {u"\\\\.\\COM1", {"", "", "", ""}},
  };
  for (const Row& row : rows) {
    // The lossy conversion serves the failure message alone; the comparison uses the parts
    // themselves.
    EXPECT_EQ(path_parts(row.path), row.stem_ext_parent_name) << utf16_to_utf8_lossy(row.path);
  }
}

TEST(TemplateContext, UnrepresentablePartsAreEmpty) {
  // A lone surrogate has no valid UTF-8 form. It empties just the part that contains it, so here
  // the stem is lost while the extension and the folder survive.
  const std::u16string bad_file = u"C:\\Tools\\bad" + std::u16string(1, char16_t{0xD800}) + u".exe";
  EXPECT_EQ(path_parts(bad_file), (std::array<std::string, 4>{"", "exe", "C:\\Tools", "Tools"}));
  // In a folder name it empties both the parent and the parent name, but not the file's stem and
  // extension.
  const std::u16string bad_folder = u"C:\\Tools" + std::u16string(1, char16_t{0xDC00}) + u"\\x.exe";
  EXPECT_EQ(path_parts(bad_folder), (std::array<std::string, 4>{"x", "exe", "", ""}));

  ExecutableFacts facts;
  facts.path = bad_file;
  const TemplateContext context = make_template_context(facts);
  // The full path is kept with a replacement character in place of the surrogate, unlike the
  // single parts.
  EXPECT_EQ(context.at("exec"), "C:\\Tools\\bad\uFFFD.exe");
  // With no description the fallback is the stem, which is itself empty here.
  EXPECT_EQ(context.at("desc_or_stem"), "");
}

// The five texts are bytes, then units of 1024, 1024² and so on, with one to four decimals. For
// 5000000 bytes that is 4882.8125, shown as 4882.8, then 4.768 as 4.77 and 0.00466 as 0.005. Ties
// go to the even digit, so 1280 bytes, exactly 1.25, gives 1.2.
TEST(TemplateContext, Sizes) {
  struct Row {
    std::uint64_t size;
    std::array<std::string, 5> variables;
  };
  const Row rows[] = {
      {0, {"0", "0.0", "0.00", "0.000", "0.0000"}},
      {1536, {"1536", "1.5", "0.00", "0.000", "0.0000"}},
      {256, {"256", "0.2", "0.00", "0.000", "0.0000"}},    // 0.25: a tie, to the even digit
      {768, {"768", "0.8", "0.00", "0.000", "0.0000"}},    // 0.75: a tie, to the even digit
      {1280, {"1280", "1.2", "0.00", "0.000", "0.0000"}},  // 1.25
      {5000000, {"5000000", "4882.8", "4.77", "0.005", "0.0000"}},
      {1ULL << 40, {"1099511627776", "1073741824.0", "1048576.00", "1024.000", "1.0000"}},
      {18446744073709551615ULL,
       {"18446744073709551615", "18014398509481984.0", "17592186044416.00", "17179869184.000", "16777216.0000"}},
  };
  for (const Row& row : rows) EXPECT_EQ(size_variables(row.size), row.variables) << row.size;
}

TEST(TemplateContext, VersionAndArchitecture) {
  // Each 32-bit word holds two numbers, the high half first: 0x00010002 reads as 1.2 and
  // 0x0000000F as 0.15.
  EXPECT_EQ(format_file_version({0x00010002, 0x0000000F}), "1.2.0.15");
  EXPECT_EQ(format_file_version({0, 0}), "0.0.0.0");
  EXPECT_EQ(format_file_version({0xFFFFFFFF, 0x000A0100}), "65535.65535.10.256");

  using Names = std::array<std::string_view, 2>;
  // The pair fills the variables arch and arch_num. ARM64 uses the same word for both, and a
  // machine that is not recognised or not known gives two empty texts.
  EXPECT_EQ(architecture_names(0x014C), (Names{"x32", "32"}));
  EXPECT_EQ(architecture_names(0x8664), (Names{"x64", "64"}));
  EXPECT_EQ(architecture_names(0xAA64), (Names{"arm64", "arm64"}));
  EXPECT_EQ(architecture_names(0x01C4), (Names{"", ""}));  // 32-bit ARM
  EXPECT_EQ(architecture_names(std::nullopt), (Names{"", ""}));
}

TEST(TemplateContext, AllFacts) {
  ExecutableFacts facts;
  facts.path = u"C:\\Tools\\Viewer\\view.exe";
  facts.file_description = "Image Viewer (x64) by Someone";
  facts.product_name = "Viewer Suite™";
  facts.company_name = "Someone & Co.";
  facts.original_filename = "view.exe";
  facts.legal_copyright = "© 2024";
  facts.file_version = FixedFileVersion{0x00010002, 0x0000000F};
  facts.machine = 0x8664;
  facts.size = 1536;
  facts.created = DateTime{2024, 3, 5, 7, 8, 9};
  facts.modified = DateTime{2024, 12, 31, 23, 59, 59};
  facts.accessed = DateTime{2025, 1, 1, 0, 0, 0};

  const TemplateContext expected = {
      {"exec", "C:\\Tools\\Viewer\\view.exe"},
      {"stem", "view"},
      {"ext", "exe"},
      {"parent", "C:\\Tools\\Viewer"},
      {"parent_name", "Viewer"},
      {"desc_raw", "Image Viewer (x64) by Someone"},
      {"desc", "Image Viewer"},
      {"product_raw", "Viewer Suite™"},
      {"product", "Viewer Suite"},
      {"company", "Someone & Co."},
      {"orig_filename", "view.exe"},
      {"orig_stem", "view"},
      {"copyright", "© 2024"},
      {"version", "1.2.0.15"},
      {"arch", "x64"},
      {"arch_num", "64"},
      {"size", "1536"},
      {"size_kb", "1.5"},
      {"size_mb", "0.00"},
      {"size_gb", "0.000"},
      {"size_tb", "0.0000"},
      {"desc_or_stem", "Image Viewer"},
      {"create_time", "2024-03-05 07:08:09"},
      {"modified_time", "2024-12-31 23:59:59"},
      {"accessed_time", "2025-01-01 00:00:00"},
  };
  // Comparing whole maps also catches a variable that was added or dropped without changing this
  // list.
  EXPECT_EQ(make_template_context(facts), expected);
}

TEST(TemplateContext, MissingFactsGiveEmptyTexts) {
  ExecutableFacts facts;
  facts.path = u"C:\\Tools\\tool.exe";
  // The raw text stays available in desc_raw, but desc ends up empty, which is what makes
  // desc_or_stem fall back to the stem.
  facts.file_description = "https://example.com";  // cleans to nothing
  facts.product_name = "Tool";
  const TemplateContext context = make_template_context(facts);

  // Equal sizes together with the lookup of each name below show that the map holds exactly the
  // listed variables.
  ASSERT_EQ(context.size(), kTemplateVariables.size());
  for (std::string_view name : kTemplateVariables) {
    // Stops the test here if a name is missing, since the find below dereferences its result.
    ASSERT_TRUE(context.contains(name)) << name;
    // These nine have a text; every other variable, including the size and the times, must be
    // present but empty.
    const bool set = name == "exec" || name == "stem" || name == "ext" || name == "parent" || name == "parent_name" ||
                     name == "desc_raw" || name == "product_raw" || name == "product" || name == "desc_or_stem";
    EXPECT_EQ(context.find(name)->second.empty(), !set) << name;
  }
  EXPECT_EQ(context.at("desc"), "");
  EXPECT_EQ(context.at("desc_or_stem"), "tool");
  EXPECT_EQ(context.at("product"), "Tool");
  EXPECT_EQ(
      *render_with_context("{product ? product : {desc ? desc : {orig_filename ? orig_filename : stem}}}", context),
      "Tool");
}

}  // namespace
}  // namespace pinwright
