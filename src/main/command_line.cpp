#include "main/command_line.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include <CLI/CLI.hpp>

#include "config/path_variables.h"
#include "main/schedule_task.h"
#include "main/std_streams.h"
#include "platform/windows_path.h"
#include "report/catalogue.h"
#include "utils/number.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// A value that failed its check. It derives from CLI11's ParseError but not
// from ValidationError, so the parser passes it on unchanged and our own
// wording reaches the user.
class InvalidValue : public CLI::ParseError {
 public:
  InvalidValue(const std::string& value, const std::string& argument, const std::string& reason)
      : CLI::ParseError("InvalidValue", "invalid value '" + value + "' for '" + argument + "': " + reason,
                        CLI::ExitCodes::ValidationError) {}
};

class MissingArgument : public CLI::ParseError {
 public:
  explicit MissingArgument(const std::string& message)
      : CLI::ParseError("MissingArgument", message, CLI::ExitCodes::RequiredError) {}
};

// A recorded directory may be gone: the path it was recorded under names it.
// An unchecked path may name nothing yet, or nothing any more: a log file is
// made when it is missing, and the task of a tree that is gone can still be
// removed.
enum class PathKind { Directory, RecordedDirectory, File, Unchecked };

// The texts of the arguments that path checks treat apart: those that were
// not valid Unicode, refused, and the paths to take as they stand.
struct SpecialTexts {
  std::set<std::string> invalid_unicode;
  std::set<std::string> as_is;
};

// The check of a path argument: Unicode, drive fix-up, expansion (but not
// of a path to take as it stands), existence.
// Replaces the typed value by the expanded one, and keeps the typed one in
// `typed` when it is given.
CLI::Validator path_check(PathKind kind, const std::string& argument, const SpecialTexts* special,
                          std::optional<std::string>* typed = nullptr) {
  return CLI::Validator(
      [kind, argument, special, typed](std::string& value) -> std::string {
        if (special->invalid_unicode.count(value) != 0) {
          throw InvalidValue(value, argument, "invalid unicode in argument");
        }
        if (typed != nullptr) *typed = value;
        const std::string expanded =
            special->as_is.count(value) != 0 ? with_drive_root(value) : expand_path_variables(with_drive_root(value));
        if (kind == PathKind::Unchecked) {
          value = expanded;
          return {};
        }
        std::error_code error;
        const fs::file_status status = fs::status(to_path(expanded), error);
        const bool dir = kind != PathKind::File;
        if (kind == PathKind::RecordedDirectory && !fs::exists(status)) {
          value = expanded;
          return {};
        }
        if (!fs::exists(status)) {
          throw InvalidValue(value, argument, (dir ? "Dir does not exist: " : "File not found: ") + expanded);
        }
        if (dir ? !fs::is_directory(status) : !fs::is_regular_file(status)) {
          throw InvalidValue(value, argument, (dir ? "Path is not a dir: " : "Path is not a file: ") + expanded);
        }
        value = expanded;
        return {};
      },
      "", "");
}

// Tests only that the text parses and leaves it unchanged. parse_command_line converts it after
// the parse, so that the Cli can hold both the number and the spelling.
CLI::Validator ratio_check(const std::string& argument) {
  return CLI::Validator(
      [argument](std::string& value) -> std::string {
        // Tested first so that `--score-ratio=` gets its own reason instead of "invalid float
        // literal".
        if (value.empty()) throw InvalidValue(value, argument, "cannot parse float from empty string");
        if (!parse_float(value)) throw InvalidValue(value, argument, "invalid float literal");
        return {};
      },
      "", "");
}

std::string usage_line(const std::string& program) {
  return "Usage: " + program + " [OPTIONS] [TARGET_PATH] [LNK_PATH]";
}

// The spelling of an action's switch, for use in messages. None gives an empty text;
// check_schedule returns before asking for that one.
std::string_view schedule_switch(ScheduleAction action) {
  switch (action) {
    case ScheduleAction::Schedule:
      return "--schedule";
    case ScheduleAction::Unschedule:
      return "--unschedule";
    case ScheduleAction::List:
      return "--schedules";
    case ScheduleAction::None:
      break;
  }
  return "";
}

// The rules of the Task Scheduler's switches. A task runs its command
// unattended, with its own log: what needs a person or another form of
// output cannot go into one.
void check_schedule(const Cli& cli, int schedule_switches) {
  // The count is needed because cli.schedule holds one action only: `--schedule --schedules`
  // arrives as Schedule with a count of 2, and the action alone would hide the second switch.
  if (schedule_switches > 1) throw MissingArgument(Catalogue::text("cli.schedule_one"));
  if (cli.schedule == ScheduleAction::None) return;
  const std::string asked(schedule_switch(cli.schedule));
  // Applies to all three actions, which is why the test for List below does not mention cli.json.
  if (cli.json) throw MissingArgument(Catalogue::text("cli.json_alone", {{"other", asked}}));
  if (cli.schedule == ScheduleAction::List) {
    // Listing describes no run, so the paths, the configuration, the run switches as a group and
    // the other output options are all refused with one message.
    if (cli.targetPath || cli.lnkPath || cli.config || cli.switches != RunSwitches{} || cli.score_ratio || cli.debug ||
        cli.tree || cli.log) {
      throw MissingArgument(Catalogue::text("cli.schedules_alone"));
    }
    return;
  }
  // The first present entry in table order is the one named: `--schedule --tree --list` complains
  // about --list. --dry-run is left out on purpose, since with --schedule it prints the task's
  // XML.
  const std::pair<bool, std::string_view> conflicts[] = {
      {cli.switches.list, "--list"},     {cli.switches.start, "--start"}, {cli.tree, "--tree"},
      {cli.switches.remove, "--remove"}, {cli.debug, "--debug"},          {cli.log.has_value(), "--log"},
  };
  for (const auto& [present, other] : conflicts) {
    if (present) throw MissingArgument(Catalogue::text("cli.schedule_conflict", {{"switch", asked}, {"other", other}}));
  }
}

// Rules that depend on which arguments are present together.
void check_requirements(const Cli& cli, int schedule_switches) {
  // Runs before the tests for missing arguments, so a clash between switches is reported ahead of
  // an absent path.
  check_schedule(cli, schedule_switches);
  // Listing tasks takes no paths, so none of the requirements below may apply to it.
  if (cli.schedule == ScheduleAction::List) return;
  const bool config = cli.config.has_value();
  std::vector<std::string> missing;
  // A configuration replaces both paths, and --list or --start needs no shortcut folder. Without a
  // configuration, TARGET_PATH alone reports LNK_PATH; --list alone reports TARGET_PATH and
  // --config; --debug alone reports all three. The names are collected first so that one message
  // lists them together.
  if (!cli.targetPath && !config) missing.push_back("TARGET_PATH");
  if (!cli.lnkPath && !config && !cli.switches.list && !cli.switches.start) missing.push_back("LNK_PATH");
  if (!config && !cli.targetPath && !cli.lnkPath) missing.push_back("--config <CONFIG>");
  if (!missing.empty()) {
    std::string message = "the following required arguments were not provided:";
    for (const auto& name : missing) message += "\n  " + name;
    throw MissingArgument(message);
  }
  if (cli.switches.only_match && !config)
    throw MissingArgument("the argument '--only-match' requires '--config <CONFIG>'");
  if (cli.switches.install_parallel && !config) {
    throw MissingArgument("the argument '--install-parallel' requires '--config <CONFIG>'");
  }
  // One form of output per run.
  if (cli.json && (cli.tree || cli.debug)) {
    // With both present, --tree is the one named.
    throw MissingArgument(Catalogue::text("cli.json_alone", {{"other", cli.tree ? "--tree" : "--debug"}}));
  }
  if (cli.log && (cli.json || cli.tree || cli.debug)) {
    // --json is tested first, but together with --tree or --debug it has already been refused
    // above, so it is named here only when it is the sole clash with --log.
    throw MissingArgument(Catalogue::text("cli.log_alone", {{"other", cli.json   ? "--json"
                                                                      : cli.tree ? "--tree"
                                                                                 : "--debug"}}));
  }
  // Comes after the clashes between outputs, so `--json --tree` is reported as a clash and not as
  // a --tree without --list or --dry-run.
  if (cli.tree && !cli.switches.list && !cli.switches.dry_run) throw MissingArgument(Catalogue::text("cli.tree_alone"));
}

// The command line of a task's run: its arguments, carried as hex digits
// after --from-task, written out in their place. Any other command line,
// and one whose digits do not read back, is left for the parser (which
// knows no --from-task, and says so).
std::vector<Argument> task_run_arguments(const std::vector<Argument>& args) {
  if (args.size() < 3 || args[1].text != kFromTaskSwitch) return args;
  const std::optional<std::vector<std::string>> carried = decode_task_arguments(args[2].text);
  if (!carried) return args;
  std::vector<Argument> unpacked{args[0]};
  for (const std::string& argument : *carried) {
    if (argument.starts_with(kAsIsMark)) {
      unpacked.push_back({argument.substr(1), true, true});
    } else {
      unpacked.push_back({argument, true, false});
    }
  }
  unpacked.insert(unpacked.end(), args.begin() + 3, args.end());
  return unpacked;
}

}  // namespace

ParsedCommandLine parse_command_line(const std::vector<Argument>& given_args) {
  const std::vector<Argument> args = task_run_arguments(given_args);
  const std::string program = args.empty() ? "pinwright" : args.front().text;
  // The values the path checks may be handed from arguments that are not
  // valid Unicode: the whole argument, the part after "--name=", or the tail
  // of a short-option cluster ("-cX", "-dcX").
  SpecialTexts special;
  std::set<std::string>& invalid_unicode = special.invalid_unicode;
  for (const auto& arg : args) {
    if (arg.as_is) special.as_is.insert(arg.text);
    if (arg.valid_unicode) continue;
    const std::string& text = arg.text;
    invalid_unicode.insert(text);
    if (text.starts_with("--")) {
      if (const std::size_t equals = text.find('='); equals != std::string::npos) {
        invalid_unicode.insert(text.substr(equals + 1));
      }
    } else if (text.starts_with('-')) {
      for (std::size_t tail = 2; tail < text.size(); ++tail) invalid_unicode.insert(text.substr(tail));
    }
  }

  // With --remove, the tree may be gone: its shortcuts are found by the path
  // it was recorded under. With --unschedule, any of the paths may be gone:
  // they only name the task.
  const auto given = [&args](std::string_view name) {
    return std::any_of(args.begin(), args.end(), [name](const Argument& arg) { return arg.text == name; });
  };
  const bool removing = given("--remove");
  const bool unscheduling = given("--unschedule");
  const PathKind folder_kind = unscheduling ? PathKind::RecordedDirectory : PathKind::Directory;

  Cli cli;
  std::string ratio_text;
  CLI::App app{"Pinwright " + std::string(kVersion) + ": shortcuts for portable programs", program};
  app.add_option("TARGET_PATH", cli.targetPath, "Program Path")
      ->type_name("")
      ->transform(
          path_check(removing ? PathKind::RecordedDirectory : folder_kind, "TARGET_PATH", &special, &cli.typed.target));
  app.add_option("LNK_PATH", cli.lnkPath, "Shortcut Path")
      ->type_name("")
      ->transform(path_check(folder_kind, "LNK_PATH", &special, &cli.typed.shortcut_folder));
  app.add_option("-c,--config", cli.config, "Config Path")
      ->type_name("CONFIG")
      ->transform(path_check(unscheduling ? PathKind::Unchecked : PathKind::File, "--config <CONFIG>", &special,
                             &cli.typed.config));
  app.add_flag("-m,--only-match", cli.switches.only_match, "Create shortcuts to match profiles")
      ->disable_flag_override();
  app.add_flag("-d,--create-dir", cli.switches.create_dir, "Create parent directory")->disable_flag_override();
  app.add_flag("-i,--install", cli.switches.install, "Install program script")->disable_flag_override();
  app.add_flag("-p,--install-parallel", cli.switches.install_parallel,
               "Run install scripts in parallel instead of sequentially")
      ->disable_flag_override();
  app.add_flag("-l,--list", cli.switches.list, "Only list program path")->disable_flag_override();
  app.add_flag("-f,--use-filename", cli.switches.use_filename, "Use original file name for shortcut")
      ->disable_flag_override();
  app.add_option("-r,--score-ratio", ratio_text, "Ratio (0.0~1.0) of max possible score to use as threshold")
      ->type_name("SCORE_RATIO")
      ->check(ratio_check("--score-ratio <SCORE_RATIO>"));
  app.add_flag("--debug", cli.debug, "Debug model")->disable_flag_override();
  app.add_flag("-s,--start", cli.switches.start, "Run program")->disable_flag_override();
  app.add_flag("--prune", cli.switches.prune,
               "Afterwards delete the shortcuts this tool made for programs that are gone")
      ->disable_flag_override();
  app.add_flag("--remove", cli.switches.remove,
               "Delete every shortcut this tool made for TARGET_PATH (which may be gone) or the config")
      ->disable_flag_override();
  app.add_flag("-n,--dry-run", cli.switches.dry_run, "Print what would be done; write, delete, run and start nothing")
      ->disable_flag_override();
  app.add_flag("--json", cli.json, "Write one JSON document about the run instead of lines")->disable_flag_override();
  app.add_flag("--tree", cli.tree, "Draw the classified folders as a tree (with --list or --dry-run)")
      ->disable_flag_override();
  bool schedule = false;
  bool unschedule = false;
  bool schedules = false;
  app.add_flag("--schedule", schedule,
               "Register this command as a task of the current user that runs at logon and daily "
               "(with --dry-run: print the task's XML)")
      ->disable_flag_override();
  app.add_flag("--unschedule", unschedule, "Remove the task that --schedule registered for the same arguments")
      ->disable_flag_override();
  app.add_flag("--schedules", schedules, "List this user's Pinwright tasks")->disable_flag_override();
  app.add_option("--log", cli.log,
                 "Add the run's JSON document as one line to FILE, which keeps the last 30 runs; print nothing")
      ->type_name("FILE")
      ->transform(path_check(PathKind::Unchecked, "--log <FILE>", &special));
  // Version and help come last, as in the help text.
  app.set_version_flag("-v,--version", "Pinwright " + std::string(kVersion), "Print version");
  app.set_help_flag("-h,--help", "Print help");
  app.footer(
      "Exit codes: 0 success; 1 the run failed; 2 the command line was rejected;\n"
      "3 the run went to its end, but some shortcuts, install scripts or program starts failed.");
  app.failure_message([program](const CLI::App*, const CLI::Error& e) {
    return "error: " + std::string(e.what()) + "\n\n" + usage_line(program) +
           "\n\nFor more information, try '--help'.\n";
  });

  std::ostringstream out;
  std::ostringstream err;
  if (args.size() <= 1) {
    write_stream(StdStream::Err, app.help());
    return {std::nullopt, 2};
  }
  try {
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const auto& arg : args) argv.push_back(arg.text.c_str());
    app.parse(static_cast<int>(argv.size()), argv.data());
    if (app.count("--score-ratio") != 0) {
      cli.score_ratio = parse_float(ratio_text);
      cli.score_ratio_text = ratio_text;
    }
    cli.schedule = schedule     ? ScheduleAction::Schedule
                   : unschedule ? ScheduleAction::Unschedule
                   : schedules  ? ScheduleAction::List
                                : ScheduleAction::None;
    check_requirements(cli, int{schedule} + int{unschedule} + int{schedules});
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    write_stream(StdStream::Out, out.str());
    write_stream(StdStream::Err, err.str());
    return {std::nullopt, code == 0 ? 0 : 2};
  }
  return {std::move(cli), 0};
}

}  // namespace pinwright
