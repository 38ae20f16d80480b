// The task that keeps a Start menu in step: its name, its command line and
// its Task Scheduler document; and the log its runs keep.
#include "main/schedule_task.h"

#include <gtest/gtest.h>

#include <string>

#include "main/run_log.h"
#include "platform/windows_path.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {
namespace {

TEST(TaskName, IsMadeOfTheWordsOfThePathsAsTyped) {
  struct Case {
    const char* what;
    ScheduledRun run;
    const char* name;
  };
  const Case cases[] = {
      {"drive and variable", {"D:\\Green", "%Programs%\\Green", {}, {}}, "Pinwright - D Green to Programs Green"},
      {"drive root", {"D:\\", "%Programs%", {}, {}}, "Pinwright - D to Programs"},
      {"forward slashes, dots and doubled separators",
       {"D:/Green/./Tools//", "C:\\Menu\\..\\Menu", {}, {}},
       "Pinwright - D Green Tools to C Menu Menu"},
      {"a share", {"\\\\nas\\green", "%Programs%", {}, {}}, "Pinwright - nas green to Programs"},
      {"spaces inside names are kept, runs collapse",
       {"C:\\Program  Files\\Green  ", "%Start Menu%\\x", {}, {}},
       "Pinwright - C Program Files Green to Start Menu x"},
      {"characters the Task Scheduler refuses",
       {"D:\\A*B?C\"D<E>F|G\tH", "%Programs%\\x.", {}, {}},
       "Pinwright - D ABCDEFGH to Programs x"},
      {"not Latin", {"D:\\绿色软件", "%Programs%\\工具", {}, {}}, "Pinwright - D 绿色软件 to Programs 工具"},
      {"with a configuration",
       {"D:\\Green", "%Programs%", "D:\\Green\\pinwright.toml", {}},
       "Pinwright - D Green to Programs with pinwright.toml"},
      {"target and configuration", {"D:\\Green", {}, "%CurDir%\\p.toml", {}}, "Pinwright - D Green with p.toml"},
      {"configuration alone", {{}, {}, "D:\\Green\\pinwright.toml", {}}, "Pinwright - D Green pinwright.toml"},
      {"options do not count", {"D:\\Green", "E:\\Menu", {}, {"--prune"}}, "Pinwright - D Green to E Menu"},
  };
  for (const Case& c : cases) EXPECT_EQ(task_name(c.run), c.name) << c.what;
}

TEST(TaskName, ALongNameIsCutAndKeptApartByAHash) {
  const std::string folder(300, 'a');
  const std::string one = task_name({"D:\\" + folder + "1", "E:\\Menu", {}, {}});
  const std::string two = task_name({"D:\\" + folder + "2", "E:\\Menu", {}, {}});
  EXPECT_EQ(code_point_count(one), kMaxTaskNameLength);
  EXPECT_NE(one, two);
  EXPECT_TRUE(one.starts_with("Pinwright - D aaa"));
  // Cut inside a character of several bytes, the name stays valid UTF-8.
  const std::string wide =
      task_name({"D:\\" + std::string(130, 'x') + "\\绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿", "E:\\Menu", {}, {}});
  EXPECT_EQ(code_point_count(wide), kMaxTaskNameLength);
  EXPECT_TRUE(is_valid_utf8(wide));
}

TEST(TaskPaths, RelativeOnesAreMadeAbsoluteAndDrivesAreRoots) {
  EXPECT_TRUE(is_absolute_as_typed("D:\\Green"));
  EXPECT_TRUE(is_absolute_as_typed("D:/Green"));
  EXPECT_TRUE(is_absolute_as_typed("D:"));
  EXPECT_TRUE(is_absolute_as_typed("%Programs%\\Green"));
  EXPECT_TRUE(is_absolute_as_typed("\\\\nas\\share"));
  EXPECT_FALSE(is_absolute_as_typed("Green"));
  EXPECT_FALSE(is_absolute_as_typed(".\\Green"));
  EXPECT_FALSE(is_absolute_as_typed("D:Green"));
  EXPECT_FALSE(is_absolute_as_typed("\\Green"));
  EXPECT_FALSE(is_absolute_as_typed(""));
  EXPECT_EQ(with_drive_root("D:"), "D:\\");
  EXPECT_EQ(with_drive_root("d:"), "d:\\");
  EXPECT_EQ(with_drive_root("D:\\Green"), "D:\\Green");
}

TEST(TaskCommand, QuotesArgumentsAsWindowsSplitsThem) {
  struct Case {
    const char* argument;
    const char* quoted;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"D:\\Green", "D:\\Green"},
      {"D:\\Green Apps", "\"D:\\Green Apps\""},
      {"D:\\", "D:\\"},
      {"D:\\Green Apps\\", "\"D:\\Green Apps\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"tab\there", "\"tab\there\""},
      {"%Programs%\\x", "%Programs%\\x"},
  };
  for (const Case& c : cases) EXPECT_EQ(quote_argument(c.argument), c.quoted) << c.argument;

  const ScheduledRun run{"D:\\Green Apps", "%Programs%\\Green", "C:\\p.toml", {"--prune", "--score-ratio", "0.5"}};
  EXPECT_EQ(join_arguments(task_arguments(run)),
            "\"D:\\Green Apps\" %Programs%\\Green --config C:\\p.toml --prune --score-ratio 0.5");
  EXPECT_EQ(task_log_path("Pinwright - D Green"), "%LOCALAPPDATA%\\Pinwright\\logs\\Pinwright - D Green.log");
}

// The text between <`element`> and </`element`> of the first such element.
std::string element(const std::string& xml, const std::string& name) {
  const std::size_t open = xml.find("<" + name + ">");
  const std::size_t close = xml.find("</" + name + ">");
  if (open == std::string::npos || close == std::string::npos) return "(missing " + name + ")";
  return xml.substr(open + name.size() + 2, close - open - name.size() - 2);
}

TEST(TaskDocument, RunsTheCommandAtLogonAndDailyAsTheUserWithoutElevation) {
  TaskDocument document;
  document.description = "Keeps <shortcuts> & \"things\"";
  document.user = "HOST\\me";
  document.start_day = "2026-12-17";
  document.command = "C:\\Tools & Co\\pinwright.exe";
  document.arguments = "\"D:\\A&B <x>\" %Programs% --log \"%LOCALAPPDATA%\\Pinwright\\logs\\a.log\"";
  const std::string xml = task_xml(document);

  EXPECT_TRUE(
      xml.starts_with("<?xml version=\"1.0\"?>\n<Task version=\"1.2\" "
                      "xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">"));
  EXPECT_EQ(element(xml, "Source"), "Pinwright");
  EXPECT_EQ(element(xml, "Description"), "Keeps &lt;shortcuts&gt; &amp; &quot;things&quot;");
  EXPECT_EQ(element(xml, "LogonTrigger"), "\n      <Enabled>true</Enabled>\n      <UserId>HOST\\me</UserId>\n    ");
  EXPECT_EQ(element(xml, "StartBoundary"), "2026-12-17T12:00:00");
  EXPECT_EQ(element(xml, "DaysInterval"), "1");
  EXPECT_EQ(element(xml, "LogonType"), "InteractiveToken");
  EXPECT_EQ(element(xml, "RunLevel"), "LeastPrivilege");
  EXPECT_NE(xml.find("<Principal id=\"Author\">\n      <UserId>HOST\\me</UserId>"), std::string::npos);
  EXPECT_EQ(element(xml, "MultipleInstancesPolicy"), "IgnoreNew");
  EXPECT_EQ(element(xml, "ExecutionTimeLimit"), "PT10M");
  EXPECT_EQ(element(xml, "StartWhenAvailable"), "true");
  EXPECT_EQ(element(xml, "DisallowStartIfOnBatteries"), "false");
  EXPECT_EQ(element(xml, "StopIfGoingOnBatteries"), "false");
  EXPECT_EQ(element(xml, "Command"), "C:\\Tools &amp; Co\\pinwright.exe");
  EXPECT_EQ(element(xml, "Arguments"),
            "&quot;D:\\A&amp;B &lt;x&gt;&quot; %Programs% --log &quot;%LOCALAPPDATA%\\Pinwright\\logs\\a.log&quot;");
  EXPECT_TRUE(xml.ends_with("</Actions>\n</Task>\n"));
  EXPECT_TRUE(is_own_task_xml(xml));
}

TEST(TaskDocument, OnlyASourceOfPinwrightMakesATaskOurs) {
  EXPECT_TRUE(is_own_task_xml("<Task><RegistrationInfo><Source>Pinwright</Source></RegistrationInfo></Task>"));
  EXPECT_TRUE(is_own_task_xml("<RegistrationInfo>\n  <Source>\n    Pinwright\n  </Source>"));
  EXPECT_FALSE(is_own_task_xml("<Task><RegistrationInfo><Author>Pinwright</Author></RegistrationInfo></Task>"));
  EXPECT_FALSE(is_own_task_xml("<Source>Pinwright Tools</Source>"));
  EXPECT_FALSE(is_own_task_xml("<Source>pinwright</Source>"));
  EXPECT_FALSE(is_own_task_xml("<Source>Pinwright"));
  EXPECT_FALSE(is_own_task_xml(""));
}

TEST(RunLog, KeepsTheLastRunsOneALine) {
  EXPECT_EQ(log_with_line("", "{}"), "{}\n");
  EXPECT_EQ(log_with_line("a\nb\n", "c", 3), "a\nb\nc\n");
  EXPECT_EQ(log_with_line("a\nb\nc\n", "d", 3), "b\nc\nd\n");
  // A line cut short by a writer that stopped, and Windows line ends.
  EXPECT_EQ(log_with_line("a\r\nb", "c", 3), "a\nb\nc\n");
  EXPECT_EQ(log_with_line("\n\na\n\n", "b", 3), "a\nb\n");
  std::string log;
  for (int run = 1; run <= 31; ++run) log = log_with_line(log, std::to_string(run));
  std::string expected;
  for (int run = 2; run <= 31; ++run) expected += std::to_string(run) + "\n";
  EXPECT_EQ(log, expected);
}

TEST(RunLog, IsOnlyEverMadeOfRunDocuments) {
  const std::string run = R"({"schema":1,"version":"1.0","settings":{},"outcome":{"exit_code":0,"error":null}})";
  struct Case {
    const char* what;
    std::string text;
    bool is_log;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"one run", run + "\n", true},
      {"runs with Windows line ends and empty lines", run + "\r\n\n" + run + "\r\n", true},
      {"a last run without its line feed", run + "\n" + run, true},
      {"notes", "note 1\nnote 2\n", false},
      {"runs, then a note", run + "\n" + run + "\nnote\n", false},
      {"a run cut short", run + "\n" + run.substr(0, 20), false},
      {"JSON that is no run", "{\"schema\":1}\n", false},
      {"a schema that is no number", R"({"schema":"1","version":"1.0","outcome":{}})", false},
      {"an outcome that is no object", R"({"schema":1,"version":"1.0","outcome":0})", false},
      {"a list", "[1,2]\n", false},
      {"white space", " \n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_run_log(c.text), c.is_log) << c.what;
}

}  // namespace
}  // namespace pinwright
