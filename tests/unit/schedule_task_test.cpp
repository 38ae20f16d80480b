// The task that keeps a Start menu in step: its name, its command line and
// its Task Scheduler document; and the log its runs keep.
#include "main/schedule_task.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "main/run_log.h"
#include "platform/windows_path.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {
namespace {

// The words of a task's name: all but its space and eight hex digits, which
// must be there.
std::string words_of(const std::string& name) {
  // The space and the digits are the last nine characters. In "x 0123abcd", ten long, the words
  // end at index 1, where the space is, and "x" is returned.
  const std::size_t words = name.size() - 9;
  EXPECT_GT(name.size(), 9u) << name;
  EXPECT_EQ(name[words], ' ') << name;
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", words + 1), std::string::npos) << name;
  return name.substr(0, words);
}

// A path gives its parts as words, without being resolved: "C:\Menu\..\Menu" becomes "C Menu
// Menu". Separators and percent signs turn into single spaces, while characters a task name may
// not hold are dropped, so "A*B" becomes "AB". Beside a target, a configuration adds only its file
// name after "with"; alone, it gives its whole path.
TEST(TaskName, IsMadeOfTheWordsOfThePathsAsTypedAndAHash) {
  struct Case {
    const char* what;
    ScheduledRun run;
    const char* words;
  };
  // Each run lists the target, the shortcut folder, the configuration and further arguments. A
  // leading byte 1 marks a path taken as it stands, whose percent signs name no variables. Its
  // literal is split after \x01 because a following D is a hex digit and would be read as part of
  // the escape.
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
      {"a percent sign in a file name is a space",
       {"D:\\Green", {}, "D:\\a%WINDIR%b.toml", {}},
       "Pinwright - D Green with a WINDIR b.toml"},
      {"a path taken as it stands",
       {"\x01"
        "D:\\x%WINDIR%y",
        "%Programs%",
        {},
        {}},
       "Pinwright - D x WINDIR y to Programs"},
  };
  for (const Case& c : cases) EXPECT_EQ(words_of(task_name(c.run)), c.words) << c.what;
}

// The words lose separators and percent signs, so on their own they would let one task replace
// another. The hash is taken from the paths as typed, not from the folder they mean: "D:\Green"
// and "D:/Green" share their words yet name two tasks.
TEST(TaskName, DifferentPathsNeverShareOneAndTheSameAlwaysDo) {
  struct Case {
    const char* what;
    ScheduledRun one;
    ScheduledRun other;
  };
  const Case alike_words[] = {
      {"a space or a folder", {"D:\\Green Apps", "%Programs%", {}, {}}, {"D:\\Green\\Apps", "%Programs%", {}, {}}},
      {"slashes", {"D:\\Green", "E:\\Menu", {}, {}}, {"D:/Green", "E:\\Menu", {}, {}}},
      {"a letter's case", {"D:\\Green", "E:\\Menu", {}, {}}, {"d:\\green", "E:\\Menu", {}, {}}},
      {"a percent sign or a separator", {"D:\\x%y", "E:\\Menu", {}, {}}, {"D:\\x\\y", "E:\\Menu", {}, {}}},
      {"a path taken as it stands or one whose variables a run expands",
       {"\x01"
        "D:\\x%y%",
        "E:\\Menu",
        {},
        {}},
       {"D:\\x%y%", "E:\\Menu", {}, {}}},
      {"configuration files of one name", {"D:\\Green", {}, "E:\\p.toml", {}}, {"D:\\Green", {}, "F:\\p.toml", {}}},
  };
  for (const Case& c : alike_words) {
    // Alike as the Task Scheduler compares names, without letter case.
    EXPECT_EQ(ascii_lower(words_of(task_name(c.one))), ascii_lower(words_of(task_name(c.other)))) << c.what;
    // Where the words are identical, only the hash can make this hold.
    EXPECT_NE(task_name(c.one), task_name(c.other)) << c.what;
  }
  // Two runs built separately must agree, or scheduling the same paths again would add a second
  // task instead of replacing the first.
  const ScheduledRun run{"D:\\Green Apps", "%Programs%", {}, {}};
  EXPECT_EQ(task_name(run), task_name(ScheduledRun{"D:\\Green Apps", "%Programs%", {}, {}}));
  // Switches do not count: the same paths scheduled again replace the task.
  EXPECT_EQ(task_name(run), task_name(ScheduledRun{"D:\\Green Apps", "%Programs%", {}, {"--prune"}}));
}

// The two folders differ in their last character, well past the cut, so the hash has to cover the
// whole paths and not the shortened words.
TEST(TaskName, ALongNameIsCutAndKeptApartByAHash) {
  const std::string folder(300, 'a');
  const std::string one = task_name({"D:\\" + folder + "1", "E:\\Menu", {}, {}});
  const std::string two = task_name({"D:\\" + folder + "2", "E:\\Menu", {}, {}});
  // The limit counts code points, not bytes, and includes the space and the hash: only the words
  // are shortened.
  EXPECT_EQ(code_point_count(one), kMaxTaskNameLength);
  EXPECT_NE(one, two);
  EXPECT_TRUE(one.starts_with("Pinwright - D aaa"));
  // Cut inside a character of several bytes, the name stays valid UTF-8.
  const std::string wide =
      task_name({"D:\\" + std::string(130, 'x') + "\\绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿绿", "E:\\Menu", {}, {}});
  // Each of these characters takes three bytes in UTF-8, so a cut by bytes could split one and
  // leave text that is not valid in the task's document.
  EXPECT_EQ(code_point_count(wide), kMaxTaskNameLength);
  EXPECT_TRUE(is_valid_utf8(wide));
}

// The earlier name has no hash, so "D:\Green Apps" and "D:\Green\Apps" had one name between them.
// Finding a task by that name therefore proves nothing until the command in its description has
// been compared with the run's.
TEST(TaskName, AnEarlierVersionsTaskIsKnownByItsWordsAndTheCommandItNames) {
  const ScheduledRun apps{"D:\\Green Apps", "%Programs%", {}, {}};
  const ScheduledRun nested{"D:\\Green\\Apps", "%Programs%", {}, {}};
  // The words alone, as the earlier version named both.
  EXPECT_EQ(earlier_task_name(apps), "Pinwright - D Green Apps to Programs");
  EXPECT_EQ(earlier_task_name(apps), earlier_task_name(nested));
  // Words as long as these have no earlier name, so callers must expect an empty result.
  EXPECT_EQ(earlier_task_name({"D:\\" + std::string(300, 'a'), "E:\\Menu", {}, {}}), std::nullopt);
  // Its description names the command as typed, quotes written in any of
  // the forms the Task Scheduler gives back.
  const std::string quoted = "<Description>Pinwright: C:\\p.exe \"D:\\Green Apps\" %Programs% --prune</Description>";
  // The same command with its quotes as XML entities, which has to match just as the plain form
  // does.
  const std::string escaped =
      "<Description>Pinwright: C:\\p.exe &quot;D:\\Green Apps&quot; %Programs% --log x</Description>";
  EXPECT_TRUE(is_earlier_task_of(quoted, apps));
  EXPECT_TRUE(is_earlier_task_of(escaped, apps));
  // The name fits both runs, but the command in the description holds the path with a space, not
  // the nested one.
  EXPECT_FALSE(is_earlier_task_of(quoted, nested));
  // The match has to end where an argument ends: "%Programs%x" begins with the run's folder but is
  // a different path.
  EXPECT_FALSE(
      is_earlier_task_of("<Description>Pinwright: C:\\p.exe D:\\Green\\Apps %Programs%x</Description>", nested));
}

// A scheduled run does not start in the folder where the user typed the command, so a path that
// leans on a current folder or drive must be told apart. "D:Green" depends on the current folder
// of drive D and "\Green" on the current drive. A leading variable counts as absolute without
// being expanded.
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
  // To Windows a bare "D:" is the drive's current folder, so the separator is added to mean its
  // root. The letter keeps its case, and longer paths are left alone.
  EXPECT_EQ(with_drive_root("D:"), "D:\\");
  EXPECT_EQ(with_drive_root("d:"), "d:\\");
  EXPECT_EQ(with_drive_root("D:\\Green"), "D:\\Green");
}

// Quotes are added only for an empty argument, white space or a quote inside. Backslashes are
// special only before a quote, where each is doubled: "D:\Green Apps\" needs two at its end, or
// the closing quote would be taken as text. In a\"b the backslash becomes two and the quote gains
// its own, three in all.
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

  // As the user would type them: a path made absolute without its mark.
  const ScheduledRun run{"D:\\Green Apps",
                         "\x01"
                         "C:\\x%y%\\Menu",
                         "C:\\p.toml",
                         {"--prune", "--score-ratio", "0.5"}};
  // The order is target, shortcut folder, configuration behind its option, then the further
  // arguments. This form is for people to read: without the mark it no longer says whether %y% is
  // a variable.
  EXPECT_EQ(typed_arguments(task_arguments(run)),
            "\"D:\\Green Apps\" C:\\x%y%\\Menu --config C:\\p.toml --prune --score-ratio 0.5");
  // The task's name is the log's file name, so each task has its own log. The variable is left
  // unexpanded.
  EXPECT_EQ(task_log_path("Pinwright - D Green"), "%LOCALAPPDATA%\\Pinwright\\logs\\Pinwright - D Green.log");
}

// Each byte becomes two lower-case digits and each argument ends with 00. "A%" and "b" give 41 25
// 00 and 62 00. The closing zero keeps an empty argument, which a separator alone could lose, and
// means that no argument may hold a zero byte.
TEST(TaskCommand, CarriesItsArgumentsAsHexDigits) {
  const std::vector<std::string> arguments{"D:\\Green Apps",
                                           "\x01"
                                           "C:\\x%y%",
                                           "", "绿", "--prune"};
  const std::string digits = encode_task_arguments(arguments);
  EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(decode_task_arguments(digits), arguments);
  EXPECT_EQ(encode_task_arguments({"A%", "b"}), "4125006200");
  EXPECT_EQ(decode_task_arguments("00"), std::vector<std::string>{""});
  // Nothing else reads back.
  for (const char* other : {"", "0", "41", "4100 ", "4A00", "zz00", "ff00", "e7bb00"}) {
    // In turn: no argument at all, half a byte, no closing zero, a stray space, an upper-case
    // digit, letters that are no digits, and two texts that are not valid UTF-8. Decoding is
    // strict, so a damaged command line is refused rather than run with other paths.
    EXPECT_EQ(decode_task_arguments(other), std::nullopt) << other;
  }

  // The name is passed along with the run because the log's path, which is built from it, is among
  // the carried arguments.
  const ScheduledRun run{"D:\\Green", "%Programs%", {}, {"--prune"}};
  const std::string carried = task_command_arguments(run, task_name(run));
  EXPECT_TRUE(carried.starts_with("--from-task "));
  // The log path is quoted here because the task's name contains spaces.
  EXPECT_EQ(readable_task_arguments(carried),
            "D:\\Green %Programs% --prune --log \"%LOCALAPPDATA%\\Pinwright\\logs\\" + task_name(run) + ".log\"");
  // The arguments of a task made otherwise are shown as they are.
  EXPECT_EQ(readable_task_arguments("D:\\Green %Programs%"), "D:\\Green %Programs%");
  // "xyz" does not decode, so the text comes back unchanged instead of as an error or an empty
  // string.
  EXPECT_EQ(readable_task_arguments("--from-task xyz --log a"), "--from-task xyz --log a");
}

// The Task Scheduler's expansion of environment variables in a task's
// command and arguments, as ExpandEnvironmentStrings does it: a %NAME% of a
// defined variable is replaced by its value (never scanned again), any other
// text stays. After a %NAME of no variable, Windows looks for a name again
// from the percent sign that closes it; Wine goes on after that sign. A text
// must survive both.
enum class Expansion { Windows, Wine };
// Keys of `variables` must be in lower case, since a name is lowered before it is looked up.
std::string expand_as_the_task_scheduler(std::string_view text, const std::map<std::string, std::string>& variables,
                                         Expansion rule) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // There is no closing position either when this character is no percent sign or when none
    // follows it. Both cases copy one character and go on.
    const std::size_t close = text[i] == '%' ? text.find('%', i + 1) : std::string_view::npos;
    if (close == std::string_view::npos) {
      out += text[i++];
      continue;
    }
    const auto variable = variables.find(ascii_lower(text.substr(i + 1, close - i - 1)));
    if (variable != variables.end()) {
      out += variable->second;
      // Going on behind the closing sign leaves the inserted value unscanned, even if it holds
      // percent signs itself.
      i = close + 1;
    } else if (rule == Expansion::Wine) {
      // The closing sign is copied too, so it can no longer open a name.
      out += text.substr(i, close + 1 - i);
      i = close + 1;
    } else {
      // Only the opening sign is copied, which leaves the closing one free to open the next name.
      out += text[i++];
    }
  }
  return out;
}

// The carried arguments are hex digits behind one option, with no percent sign for either rule to
// act on. The map defines the very names that the runs contain, so a path left in plain text would
// change and fail the test.
TEST(TaskCommand, SurvivesTheTaskSchedulersExpansionOfVariables) {
  // Names as the system compares them, without letter case.
  const std::map<std::string, std::string> variables{{"windir", "C:\\Windows"},
                                                     {"programs", "C:\\Elsewhere"},
                                                     {"y", "Y"},
                                                     {"localappdata", "C:\\Users\\me\\AppData\\Local"}};
  for (const Expansion rule : {Expansion::Windows, Expansion::Wine}) {
    // The rule itself, on what tasks used to carry.
    EXPECT_EQ(expand_as_the_task_scheduler("D:\\x%WINDIR%y %Programs%", variables, rule),
              "D:\\xC:\\Windowsy C:\\Elsewhere");
    EXPECT_EQ(expand_as_the_task_scheduler("%nothing", variables, rule), "%nothing");
  }
  // The two rules part here: "no" is no variable. Windows copies "%no" and then finds %WINDIR%
  // from the second sign. Wine copies "%no%" whole, after which the last sign has no partner.
  EXPECT_EQ(expand_as_the_task_scheduler("%no%WINDIR%", variables, Expansion::Windows), "%noC:\\Windows");
  EXPECT_EQ(expand_as_the_task_scheduler("%no%WINDIR%", variables, Expansion::Wine), "%no%WINDIR%");

  // Percent signs stand in the target, the shortcut folder and the configuration, in marked and
  // unmarked paths, and around names that are defined.
  const ScheduledRun runs[] = {
      {"\x01"
       "D:\\x%WINDIR%y\\green",
       "%Programs%\\Green",
       {},
       {"--prune"}},
      {"D:\\x%y\\green",
       "%Programs%",
       "\x01"
       "D:\\x%y%z\\p%WINDIR%.toml",
       {}},
      {{}, {}, "%Programs%\\%y%.toml", {"--score-ratio", "0.5"}},
  };
  for (const ScheduledRun& run : runs) {
    const std::string name = task_name(run);
    const std::string carried = task_command_arguments(run, name);
    for (const Expansion rule : {Expansion::Windows, Expansion::Wine}) {
      EXPECT_EQ(expand_as_the_task_scheduler(carried, variables, rule), carried) << carried;
    }
    // The log option is carried inside the digits as well, so its %LOCALAPPDATA% also reaches the
    // program unexpanded.
    std::vector<std::string> expected = task_arguments(run);
    expected.emplace_back("--log");
    expected.push_back(task_log_path(name));
    // Everything after the first space is the digits; what precedes it is the option that
    // announces them.
    EXPECT_EQ(decode_task_arguments(carried.substr(carried.find(' ') + 1)), expected) << name;
  }

  // The program's own path: as it is with one percent sign, never with two.
  for (const char* path : {"C:\\Tools\\pinwright.exe", "C:\\100% sure\\pinwright.exe", "C:\\X%WI~H4L\\pinwright.exe"}) {
    EXPECT_TRUE(is_literal_to_the_task_scheduler(path)) << path;
    for (const Expansion rule : {Expansion::Windows, Expansion::Wine}) {
      // The variable is named like all that follows the percent sign in the last path. With no
      // closing sign it is never looked up, so the path stays.
      EXPECT_EQ(expand_as_the_task_scheduler(path, {{"wi~h4l\\pinwright.exe", "no"}}, rule), path) << path;
    }
  }
  // Two percent signs are refused whether or not a variable of that name exists, since the
  // environment in which the task starts may define it.
  EXPECT_FALSE(is_literal_to_the_task_scheduler("C:\\x%WINDIR%y\\pinwright.exe"));
  EXPECT_FALSE(is_literal_to_the_task_scheduler("C:\\x%nothing%y\\pinwright.exe"));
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
  // Holds the characters that must be escaped, or the text would end its element early or make the
  // document malformed.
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
  // The user's name ties the trigger to that user's logon; without it, the logon of any user would
  // start the task.
  EXPECT_EQ(element(xml, "LogonTrigger"), "\n      <Enabled>true</Enabled>\n      <UserId>HOST\\me</UserId>\n    ");
  EXPECT_EQ(element(xml, "StartBoundary"), "2026-12-17T12:00:00");
  EXPECT_EQ(element(xml, "DaysInterval"), "1");
  // The task runs with the token of the logged-on user, so no password has to be stored.
  EXPECT_EQ(element(xml, "LogonType"), "InteractiveToken");
  EXPECT_EQ(element(xml, "RunLevel"), "LeastPrivilege");
  EXPECT_NE(xml.find("<Principal id=\"Author\">\n      <UserId>HOST\\me</UserId>"), std::string::npos);
  // The logon and the daily trigger can fall together. The second start is then dropped, so two
  // runs do not work on the same shortcuts at once.
  EXPECT_EQ(element(xml, "MultipleInstancesPolicy"), "IgnoreNew");
  // An ISO 8601 duration of ten minutes, after which a run that hangs is stopped.
  EXPECT_EQ(element(xml, "ExecutionTimeLimit"), "PT10M");
  // A daily start missed while the computer was off is made up for later.
  EXPECT_EQ(element(xml, "StartWhenAvailable"), "true");
  // The Task Scheduler takes both battery settings as true when they are absent, so they have to
  // be written out for laptops.
  EXPECT_EQ(element(xml, "DisallowStartIfOnBatteries"), "false");
  EXPECT_EQ(element(xml, "StopIfGoingOnBatteries"), "false");
  EXPECT_EQ(element(xml, "Command"), "C:\\Tools &amp; Co\\pinwright.exe");
  EXPECT_EQ(element(xml, "Arguments"),
            "&quot;D:\\A&amp;B &lt;x&gt;&quot; %Programs% --log &quot;%LOCALAPPDATA%\\Pinwright\\logs\\a.log&quot;");
  EXPECT_TRUE(xml.ends_with("</Actions>\n</Task>\n"));
  // The writer and the recogniser must agree, or a task made here would later be taken for someone
  // else's.
  EXPECT_TRUE(is_own_task_xml(xml));
}

// The text of the Source element decides, with white space around it ignored but letter case and
// the whole word compared. An author of that name, a longer name or an element that is never
// closed does not count, so a foreign task is not mistaken for one of ours.
TEST(TaskDocument, OnlyASourceOfPinwrightMakesATaskOurs) {
  EXPECT_TRUE(is_own_task_xml("<Task><RegistrationInfo><Source>Pinwright</Source></RegistrationInfo></Task>"));
  EXPECT_TRUE(is_own_task_xml("<RegistrationInfo>\n  <Source>\n    Pinwright\n  </Source>"));
  EXPECT_FALSE(is_own_task_xml("<Task><RegistrationInfo><Author>Pinwright</Author></RegistrationInfo></Task>"));
  EXPECT_FALSE(is_own_task_xml("<Source>Pinwright Tools</Source>"));
  EXPECT_FALSE(is_own_task_xml("<Source>pinwright</Source>"));
  EXPECT_FALSE(is_own_task_xml("<Source>Pinwright"));
  EXPECT_FALSE(is_own_task_xml(""));
}

// The third argument is how many lines are kept, the new one included. With 3, adding "d" to a, b
// and c drops "a", the oldest.
TEST(RunLog, KeepsTheLastRunsOneALine) {
  EXPECT_EQ(log_with_line("", "{}"), "{}\n");
  EXPECT_EQ(log_with_line("a\nb\n", "c", 3), "a\nb\nc\n");
  EXPECT_EQ(log_with_line("a\nb\nc\n", "d", 3), "b\nc\nd\n");
  // A line cut short by a writer that stopped, and Windows line ends.
  EXPECT_EQ(log_with_line("a\r\nb", "c", 3), "a\nb\nc\n");
  // Empty lines are removed and do not count towards the limit.
  EXPECT_EQ(log_with_line("\n\na\n\n", "b", 3), "a\nb\n");
  // Without a limit 30 lines are kept: after 31 runs only the first is gone.
  std::string log;
  for (int run = 1; run <= 31; ++run) log = log_with_line(log, std::to_string(run));
  std::string expected;
  for (int run = 2; run <= 31; ++run) expected += std::to_string(run) + "\n";
  EXPECT_EQ(log, expected);
}

// Writing the log anew would destroy a file of another kind that `--log` names by mistake, so one
// foreign line is enough to refuse the whole text. An empty text is accepted, which lets a new log
// begin. A line holding just a space is not an empty line and is refused.
TEST(RunLog, IsOnlyEverMadeOfRunDocuments) {
  // A complete run document on a single line, from which the accepted rows are built. Its first 20
  // characters end inside the key "version", which gives the row that is cut short.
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
