/*
 * Checks the text, colour codes and stream of console lines, from one formatted line up to the
 * process-wide reporter. Labels come from the Catalogue, whose locale the whole process shares, so
 * each test that formats a line sets its locale first, and those that leave English set it back.
 * Reporter tests write into a RecordedConsole, which keeps both streams as strings and counts the
 * colour questions.
 */
#include "main/console.h"

#include <gtest/gtest.h>

#include "report/catalogue.h"

namespace pinwright {
namespace {

// A line is two spaces, the label filled to seven columns, six spaces and the text: Info gets
// three spaces of fill and then the six, nine in all.
TEST(ConsoleLine, EnglishLabelsArePaddedToSevenColumns) {
  Catalogue::set_locale("en");
  EXPECT_EQ(format_console_line(Level::Info, "[Green] D:\\Apps\\Tool", false),
            "  Info         [Green] D:\\Apps\\Tool\n");
  EXPECT_EQ(format_console_line(Level::Error, "x", false), "  Err          x\n");
  EXPECT_EQ(format_console_line(Level::Success, "x", false), "  Success      x\n");
}

// The fill is inside the coloured part, with the reset code after the seventh column, so the text
// starts in the same column with or without colour.
TEST(ConsoleLine, ColourWrapsTheLabelOnly) {
  Catalogue::set_locale("en");
  EXPECT_EQ(format_console_line(Level::Info, "text", true), "  \x1b[36mInfo   \x1b[0m      text\n");
  EXPECT_EQ(format_console_line(Level::Debug, "text", true), "  \x1b[35mDebug  \x1b[0m      text\n");
  EXPECT_EQ(format_console_line(Level::Warning, "t", true), "  \x1b[33mWarning\x1b[0m      t\n");
}

// These labels get no fill, just the six spaces. The twelve characters of console.info are not cut
// either.
TEST(ConsoleLine, ChineseLabels) {
  Catalogue::set_locale("zh-TW");
  EXPECT_EQ(format_console_line(Level::Info, "t", false), "  訊息      t\n");
  EXPECT_EQ(format_console_line(Level::Debug, "t", false), "  調試      t\n");
  Catalogue::set_locale("zh-HK");  // no texts: the key is the label
  EXPECT_EQ(format_console_line(Level::Info, "t", false), "  console.info      t\n");
  Catalogue::set_locale("en");
}

// A console reporter whose streams are strings.
class RecordedConsole {
 public:
  // Both callbacks capture this, so the object must stay where it was built: a copy's callbacks
  // would still write into the first one.
  explicit RecordedConsole(bool colour)
      : reporter_([this](StdStream stream, std::string_view text) { (stream == StdStream::Out ? out : err) += text; },
                  [this, colour] {
                    ++colour_questions;
                    return colour;
                  }) {}
  ConsoleReporter& reporter() { return reporter_; }

  std::string out;
  std::string err;
  int colour_questions = 0;

 private:
  // Declared last, so the strings and the counter its callbacks use are built before it and
  // destroyed after it.
  ConsoleReporter reporter_;
};

TEST(ConsoleReporter, EveryKindOfLineInItsPlace) {
  Catalogue::set_locale("en");
  RecordedConsole console(false);
  console.reporter().listed_program("D:\\Green\\Tool\\tool.exe");
  EXPECT_EQ(console.colour_questions, 0);  // plain lines do not decide colour
  console.reporter().message(Level::Success, "shortcut.create_success", {{"name", "Tool"}, {"path", "t.exe"}});
  console.reporter().message(Level::Warning, "process.start_failed", {{"path", "s.cmd"}, {"error", "Access denied"}});
  console.reporter().message(Level::Info, "directory.green", {{"path", "x"}});
  console.reporter().file_manager_hint();
  console.reporter().run_failed("Configuration file parsing failed");
  EXPECT_EQ(console.out,
            "D:\\Green\\Tool\\tool.exe\n"
            "  Success      [Create Shortcut] Tool => t.exe\n"
            "  Warning      [Cannot start] s.cmd: Access denied\n"
            "  Info         [Green] x\n"
            "This is a command line tool.\n\nYou need to open cmd.exe and run it from there.\n");
  EXPECT_EQ(console.err, "Error: Configuration file parsing failed\n");
}

TEST(ConsoleReporter, ColourIsDecidedOnceAtTheFirstLabelledLine) {
  Catalogue::set_locale("zh-CN");
  RecordedConsole console(true);
  console.reporter().message(Level::Error, "shortcut.create_failed", {{"path", "a.exe"}});
  console.reporter().message(Level::Debug, "scan.prune", {{"path", "b"}});
  EXPECT_EQ(console.out, "  \x1b[31m错误\x1b[0m      [创建快捷方式] a.exe\n  \x1b[35m调试\x1b[0m      [剪枝] b\n");
  EXPECT_EQ(console.colour_questions, 1);
  Catalogue::set_locale("en");
}

TEST(ReportDebug, NothingReachesTheReporterWhileDebugIsOff) {
  Catalogue::set_locale("en");
  RecordedConsole console(false);
  // Fetched before the swap and put back before console goes out of scope, so later tests do not
  // report into a dead object.
  Reporter& previous = reporter();
  set_reporter(console.reporter());
  report_debug("scan.prune", {{"path", "x"}});
  report(Level::Info, "directory.green", {{"path", "D:\\Apps\\Tool"}});
  set_reporter(previous);
  EXPECT_EQ(console.out, "  Info         [Green] D:\\Apps\\Tool\n");  // debug stays off for the whole process here
}

TEST(ColourDecision, Table) {
  struct Case {
    OutputKind kind;
    ColourEnvironment env;
    bool expected;
  };
  // With {} the output kind alone decides: on for Console and Pty, off for the other two. A "0" in
  // the first field turns colour off, but a "1" in the second wins over both that and the kind.
  // "dumb" in the third turns it off for a Pty.
  const Case cases[] = {
      {OutputKind::Console, {}, true},
      {OutputKind::Console, {"0", nullptr, nullptr}, false},
      {OutputKind::Console, {"1", nullptr, nullptr}, true},
      {OutputKind::Console, {"0", "1", nullptr}, true},
      {OutputKind::ConsoleWithoutVt, {}, false},
      {OutputKind::ConsoleWithoutVt, {nullptr, "1", nullptr}, true},
      {OutputKind::Pty, {}, true},
      {OutputKind::Pty, {nullptr, nullptr, "xterm"}, true},
      {OutputKind::Pty, {nullptr, nullptr, "dumb"}, false},
      {OutputKind::Pty, {"0", nullptr, nullptr}, false},
      {OutputKind::Other, {}, false},
      {OutputKind::Other, {nullptr, "1", nullptr}, true},
      {OutputKind::Other, {nullptr, "", nullptr}, true},
      {OutputKind::Other, {nullptr, "0", nullptr}, false},
  };
  int row = 0;
  for (const auto& c : cases) EXPECT_EQ(decide_colour(c.kind, c.env), c.expected) << "row " << row++;
}

}  // namespace
}  // namespace pinwright
