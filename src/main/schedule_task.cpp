/*
 * Turns a scheduled run into the texts its task is made of, a name, a command line and an XML
 * document, and reads such texts back to recognise and list tasks. The run's paths pass through
 * one ordered argument list, which feeds the hash in the name, the encoded command line and the
 * search in an earlier task's description; changing that order gives existing runs new names.
 * Encoding and decoding are inverses and must change together, since registered tasks keep the old
 * digits. Nothing here talks to the Task Scheduler or keeps state between calls.
 */
#include "main/schedule_task.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "platform/windows_path.h"
#include "utils/fnv1a.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace {

constexpr std::string_view kNamePrefix = "Pinwright - ";

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The words of a path: the pieces between separators, colons and percent
// signs, without "." and "..". "D:\Green" gives "D Green", "%Programs%\Green"
// gives "Programs Green".
std::string path_words(std::string_view path) {
  std::string words;
  std::size_t start = 0;
  // Runs one step past the end so that the last word is closed like the others. In "D:\Green" the
  // colon at 1 closes "D", the backslash at 2 closes an empty piece, which is skipped, and i = 8
  // closes "Green".
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !is_separator(path[i]) && path[i] != ':' && path[i] != '%') continue;
    const std::string_view word = path.substr(start, i - start);
    start = i + 1;
    if (word.empty() || word == "." || word == "..") continue;
    if (!words.empty()) words += ' ';
    words += word;
  }
  return words;
}

// The last component of a path.
std::string_view file_name_of(std::string_view path) {
  const std::size_t last = path.find_last_of("\\/:");
  return last == std::string_view::npos ? path : path.substr(last + 1);
}

// `name` without what the Task Scheduler refuses in a task's name, with one
// space between words and no space or dot at either end.
std::string safe_name(std::string_view name) {
  std::string out;
  // A space is only remembered here and written before the next character that is kept, so runs of
  // spaces shrink to one. Refused characters vanish without leaving a space: "a:b" gives "ab", but
  // "a : b" gives "a b".
  bool space = false;
  std::size_t pos = 0;
  while (pos < name.size()) {
    const char32_t c = next_code_point(name, pos);
    if (is_control(c) || c == U'\\' || c == U'/' || c == U':' || c == U'*' || c == U'?' || c == U'"' || c == U'<' ||
        c == U'>' || c == U'|') {
      continue;
    }
    // A percent sign would make the path of the log named after the task
    // read as holding a variable.
    if (is_white_space(c) || c == U'%') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    append_utf8(out, c);
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  return out;
}

// `name` cut to its first `length` characters.
std::string first_characters(std::string_view name, std::size_t length) {
  // Steps by code point, so the cut never falls inside a UTF-8 sequence.
  std::size_t pos = 0;
  for (std::size_t count = 0; count < length && pos < name.size(); ++count) next_code_point(name, pos);
  return std::string(name.substr(0, pos));
}

}  // namespace

// Whether the path means the same folder whatever the current folder and drive are. "D:" and
// "D:\Green" do; "D:Green" hangs on the current folder of drive D, and "\Green" on the current
// drive, so both give false. A leading percent sign is taken as the start of a variable.
bool is_absolute_as_typed(std::string_view typed) {
  if (typed.starts_with('%')) return true;
  if (typed.size() >= 2 && is_separator(typed[0]) && is_separator(typed[1])) return true;
  if (starts_with_drive(typed)) return typed.size() == 2 || is_separator(typed[2]);
  return false;
}

namespace {

// "Pinwright - " and the words of the run's paths, before they are made safe.
std::string readable_task_name(const ScheduledRun& run) {
  // Different paths can give the same words, which is why task_name adds a hash. Target
  // "D:\Green", shortcut folder "%Programs%\Green" and configuration "D:\cfg\a.json" give
  // "Pinwright - D Green to Programs Green with a.json". Without a target, the configuration's
  // whole path is used and a shortcut folder is left out.
  std::string name(kNamePrefix);
  if (run.target) {
    name += path_words(*run.target);
    if (run.shortcut_folder) name += " to " + path_words(*run.shortcut_folder);
    if (run.config) name += " with " + std::string(file_name_of(*run.config));
  } else if (run.config) {
    name += path_words(*run.config);
  }
  return name;
}

}  // namespace

// Has to keep giving the names that earlier tasks were registered under: a change to the wording
// or to safe_name would leave those tasks unfound. The length is measured in bytes, while
// task_name cuts by code points.
std::optional<std::string> earlier_task_name(const ScheduledRun& run) {
  std::string name = safe_name(readable_task_name(run));
  if (name.size() > kMaxTaskNameLength) return std::nullopt;
  return name;
}

namespace {

// `xml` with the character references of XML text written out; the Task
// Scheduler may give back a quote as "&quot;", "&#34;" or itself.
std::string xml_text(std::string_view xml) {
  static constexpr std::pair<std::string_view, char> kReferences[] = {
      {"&quot;", '"'}, {"&#34;", '"'}, {"&apos;", '\''}, {"&#39;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
  std::string text;
  // One pass, so a replaced character is never read again: "&amp;quot;" becomes "&quot;" and not a
  // quote. Other references are copied as they stand.
  for (std::size_t i = 0; i < xml.size();) {
    const auto* found = std::find_if(std::begin(kReferences), std::end(kReferences),
                                     [&](const auto& reference) { return xml.substr(i).starts_with(reference.first); });
    if (found != std::end(kReferences)) {
      text += found->second;
      i += found->first.size();
    } else {
      text += xml[i++];
    }
  }
  return text;
}

}  // namespace

// The space on each side keeps "D:\Green" from matching a description that names "D:\Green2".
bool is_earlier_task_of(std::string_view xml, const ScheduledRun& run) {
  // The description held the command as typed: the program, the paths,
  // then the switches and the log; in any language, the paths are there as
  // they were typed, between spaces.
  return xml_text(xml).find(" " + typed_arguments(task_path_arguments(run)) + " ") != std::string::npos;
}

// The switches are not hashed, so scheduling the same paths with other switches updates the same
// task. The mask keeps the low 32 bits, which always print as eight digits. safe_name runs again
// after the cut because the cut may leave a space or dot at the end.
std::string task_name(const ScheduledRun& run) {
  const std::string name = readable_task_name(run);
  Fnv1a64 paths;
  paths.add(encode_task_arguments(task_path_arguments(run)));
  char hash[17];
  std::snprintf(hash, sizeof(hash), "%08llx", static_cast<unsigned long long>(paths.value() & 0xffffffffULL));
  // The cut leaves room for a space and the eight digits of the hash.
  return safe_name(first_characters(safe_name(name), kMaxTaskNameLength - 9)) + " " + hash;
}

std::vector<std::string> task_path_arguments(const ScheduledRun& run) {
  std::vector<std::string> arguments;
  if (run.target) arguments.push_back(*run.target);
  if (run.shortcut_folder) arguments.push_back(*run.shortcut_folder);
  if (run.config) {
    arguments.emplace_back("--config");
    arguments.push_back(*run.config);
  }
  return arguments;
}

std::vector<std::string> task_arguments(const ScheduledRun& run) {
  std::vector<std::string> arguments = task_path_arguments(run);
  // The switches come after the paths, so the paths stay together as one piece of the line.
  arguments.insert(arguments.end(), run.options.begin(), run.options.end());
  return arguments;
}

std::string typed_arguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::string_view argument : arguments) {
    // Takes off one byte, so the mark must stay a single character.
    if (argument.starts_with(kAsIsMark)) argument.remove_prefix(1);
    if (!line.empty()) line += ' ';
    line += quote_argument(argument);
  }
  return line;
}

// The digits hold no space, quote or percent sign, so neither splitting the command line nor
// expanding variables can alter a path. The log's path is encoded too, and reaches the run with
// its variable still unexpanded.
std::string task_command_arguments(const ScheduledRun& run, std::string_view name) {
  std::vector<std::string> arguments = task_arguments(run);
  arguments.emplace_back("--log");
  arguments.push_back(task_log_path(name));
  return std::string(kFromTaskSwitch) + " " + encode_task_arguments(arguments);
}

// Each byte becomes two lower-case digits and each argument ends in 00: "D:" gives "443a00". The
// ending keeps "ab", "c" apart from "a", "bc", also in the hash of task_name. An argument must not
// hold a null byte, which would read as its end.
std::string encode_task_arguments(const std::vector<std::string>& arguments) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string digits;
  for (const std::string& argument : arguments) {
    for (const char c : argument) {
      // A plain char may be negative above 0x7f and would then index outside the digits.
      const auto byte = static_cast<unsigned char>(c);
      digits += kDigits[byte >> 4];
      digits += kDigits[byte & 0xf];
    }
    digits += "00";
  }
  return digits;
}

// Strict: gives nothing for an empty text, an odd count, a digit encode_task_arguments does not
// write (upper case included), invalid UTF-8 or a last argument without its 00.
std::optional<std::vector<std::string>> decode_task_arguments(std::string_view digits) {
  const auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (digits.empty() || digits.size() % 2 != 0) return std::nullopt;
  std::vector<std::string> arguments;
  std::string argument;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = value(digits[i]);
    const int low = value(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    const char byte = static_cast<char>(high * 16 + low);
    if (byte != '\0') {
      argument += byte;
      continue;
    }
    if (!is_valid_utf8(argument)) return std::nullopt;
    arguments.push_back(std::move(argument));
    // A moved-from string has no specified content, so it is cleared before the next argument.
    argument.clear();
  }
  // Every argument ends in 00.
  if (!argument.empty()) return std::nullopt;
  return arguments;
}

// Arguments that are not in the encoded form, or do not decode, come back unchanged, so a listing
// can still show them. Whatever follows the digits after a space is kept.
std::string readable_task_arguments(std::string_view arguments) {
  const std::string prefix = std::string(kFromTaskSwitch) + " ";
  if (!arguments.starts_with(prefix)) return std::string(arguments);
  const std::string_view rest = arguments.substr(prefix.size());
  const std::size_t end = rest.find(' ');
  const std::optional<std::vector<std::string>> decoded = decode_task_arguments(rest.substr(0, end));
  if (!decoded) return std::string(arguments);
  return typed_arguments(*decoded) + (end == std::string_view::npos ? "" : std::string(rest.substr(end)));
}

// A variable needs a percent sign on each side of its name, so a single one cannot be expanded.
// Two are refused even when they enclose no known variable.
bool is_literal_to_the_task_scheduler(std::string_view text) { return std::count(text.begin(), text.end(), '%') <= 1; }

std::string task_log_path(std::string_view name) {
  return "%LOCALAPPDATA%\\Pinwright\\logs\\" + std::string(name) + ".log";
}

std::string quote_argument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  // Backslashes are held back until the next character shows whether they need doubling. In "C:\My
  // Docs\" the first is written once and the last is doubled before the closing quote; one
  // backslash before a quote becomes three. An empty argument gives a pair of quotes, so it still
  // counts as an argument.
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quote.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  // ... and before the closing one.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Values from the document are escaped on the way in; the rest is fixed text.
std::string task_xml(const TaskDocument& document) {
  const std::string user = xml_escape(document.user);
  std::string xml;
  xml += "<?xml version=\"1.0\"?>\n";
  xml += "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n";
  xml += "  <RegistrationInfo>\n";
  // The mark is_own_task_xml looks for: without it, scheduling again or unscheduling would refuse
  // the task as foreign. It is written and compared unescaped, so it must hold no character that
  // XML escapes.
  xml += "    <Source>" + std::string(kTaskSource) + "</Source>\n";
  xml += "    <Description>" + xml_escape(document.description) + "</Description>\n";
  xml += "  </RegistrationInfo>\n";
  xml += "  <Triggers>\n";
  xml += "    <LogonTrigger>\n";
  xml += "      <Enabled>true</Enabled>\n";
  xml += "      <UserId>" + user + "</UserId>\n";
  xml += "    </LogonTrigger>\n";
  xml += "    <CalendarTrigger>\n";
  // The day must come as YYYY-MM-DD; without a zone, noon is local time.
  xml += "      <StartBoundary>" + xml_escape(document.start_day) + "T12:00:00</StartBoundary>\n";
  xml += "      <Enabled>true</Enabled>\n";
  xml += "      <ScheduleByDay>\n";
  xml += "        <DaysInterval>1</DaysInterval>\n";
  xml += "      </ScheduleByDay>\n";
  xml += "    </CalendarTrigger>\n";
  xml += "  </Triggers>\n";
  xml += "  <Principals>\n";
  xml += "    <Principal id=\"Author\">\n";
  xml += "      <UserId>" + user + "</UserId>\n";
  // The task runs only while the user is logged on, so no password is stored.
  xml += "      <LogonType>InteractiveToken</LogonType>\n";
  xml += "      <RunLevel>LeastPrivilege</RunLevel>\n";
  xml += "    </Principal>\n";
  xml += "  </Principals>\n";
  xml += "  <Settings>\n";
  // A start that falls into a run still going, such as a logon just before noon, is dropped.
  xml += "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n";
  xml += "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n";
  xml += "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n";
  // A noon missed while the computer was off is made up for later.
  xml += "    <StartWhenAvailable>true</StartWhenAvailable>\n";
  xml += "    <Enabled>true</Enabled>\n";
  xml += "    <ExecutionTimeLimit>PT10M</ExecutionTimeLimit>\n";
  xml += "  </Settings>\n";
  xml += "  <Actions Context=\"Author\">\n";
  xml += "    <Exec>\n";
  xml += "      <Command>" + xml_escape(document.command) + "</Command>\n";
  xml += "      <Arguments>" + xml_escape(document.arguments) + "</Arguments>\n";
  xml += "    </Exec>\n";
  xml += "  </Actions>\n";
  xml += "</Task>\n";
  return xml;
}

// Looks at the first Source element only. A text without a complete one counts as someone else's,
// and the callers then neither replace nor remove that task.
bool is_own_task_xml(std::string_view xml) {
  constexpr std::string_view kOpen = "<Source>";
  constexpr std::string_view kClose = "</Source>";
  const std::size_t open = xml.find(kOpen);
  if (open == std::string_view::npos) return false;
  const std::size_t begin = open + kOpen.size();
  const std::size_t close = xml.find(kClose, begin);
  if (close == std::string_view::npos) return false;
  return trim_white_space(xml.substr(begin, close - begin)) == kTaskSource;
}

}  // namespace pinwright
