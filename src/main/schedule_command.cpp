#include "main/schedule_command.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "main/schedule_task.h"
#include "main/std_streams.h"
#include "platform/process.h"
#include "platform/task_scheduler.h"
#include "platform/windows_path.h"
#include "report/catalogue.h"
#include "report/reporter.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

// A path argument as the task carries it: as typed when it means the same
// folder from anywhere, else the absolute form of the folder it named here,
// which the run takes as it stands.
std::optional<std::string> task_path(const std::optional<std::string>& typed,
                                     const std::optional<std::string>& expanded) {
  if (!typed || !expanded) return std::nullopt;
  if (is_absolute_as_typed(*typed)) return with_drive_root(*typed);
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(to_path(*expanded), error);
  return kAsIsMark + (error ? *expanded : path_text(absolute));
}

// The run the command line describes, as a task makes it.
ScheduledRun scheduled_run(const Cli& cli) {
  ScheduledRun run;
  run.target = task_path(cli.typed.target, cli.targetPath);
  run.shortcut_folder = task_path(cli.typed.shortcut_folder, cli.lnkPath);
  run.config = task_path(cli.typed.config, cli.config);
  const RunSwitches& asked = cli.switches;
  // Only switches listed here reach the task, and their fixed order makes its arguments
  // independent of the order in which they were typed.
  const std::pair<bool, const char*> switches[] = {
      {asked.only_match, "--only-match"},     {asked.create_dir, "--create-dir"},
      {asked.install, "--install"},           {asked.install_parallel, "--install-parallel"},
      {asked.use_filename, "--use-filename"}, {asked.prune, "--prune"},
  };
  for (const auto& [present, name] : switches) {
    if (present) run.options.emplace_back(name);
  }
  // The ratio travels as text, so no conversion to a number and back can change it.
  if (cli.score_ratio_text) {
    run.options.emplace_back("--score-ratio");
    run.options.push_back(*cli.score_ratio_text);
  }
  return run;
}

// This program's path as the task's command: as it is when the Task
// Scheduler's expansion leaves it alone, else its short form (each folder's
// 8.3 name) when that does. With neither, no task could start it.
Result<std::string> task_program(const std::string& program) {
  if (is_literal_to_the_task_scheduler(program)) return program;
  const std::optional<std::string> short_form = short_path(program);
  if (short_form && is_literal_to_the_task_scheduler(*short_form)) return *short_form;
  return make_error(Catalogue::text("schedule.program_percent", {{"path", program}}));
}

Error task_failed(const std::string& name, const Error& error) {
  return make_error(Catalogue::text("schedule.failed", {{"name", name}, {"error", error.message}}));
}

// The task that an earlier version registered for the paths of `run`, under
// the name it gave it (without the hash of `name`), when there is one:
// Pinwright's own, and naming exactly those paths. Another tree's task of
// that name, whose words were alike, is not it.
std::optional<std::string> earlier_task(const ScheduledRun& run, const std::string& name) {
  std::optional<std::string> earlier = earlier_task_name(run);
  if (!earlier || *earlier == name) return std::nullopt;
  const Result<std::optional<std::string>> xml = registered_task_xml(*earlier);
  if (!xml || !*xml || !is_own_task_xml(**xml) || !is_earlier_task_of(**xml, run)) return std::nullopt;
  return earlier;
}

// Removes the task `name`, or in a dry run says that it would, with its line.
Result<void> remove_task(const std::string& name, bool dry_run) {
  if (dry_run) {
    report(Level::Info, "schedule.would_remove", {{"name", name}});
    return {};
  }
  Result<bool> deleted = delete_task(name);
  if (!deleted) return task_failed(name, deleted.error());
  if (*deleted) {
    report(Level::Success, "schedule.removed", {{"name", name}});
  } else {
    report(Level::Warning, "schedule.missing", {{"name", name}});
  }
  return {};
}

Result<void> schedule(const Cli& cli) {
  const ScheduledRun run = scheduled_run(cli);
  const std::string name = task_name(run);
  const std::string log = task_log_path(name);
  // The description shows the command as the user would type it.
  std::vector<std::string> typed = task_arguments(run);
  typed.emplace_back("--log");
  typed.push_back(log);
  const std::string program = path_text(own_executable_path());

  TaskDocument document;
  Result<std::string> command = task_program(program);
  if (!command) return command.error();
  document.command = *command;
  document.arguments = task_command_arguments(run, name);
  document.description =
      Catalogue::text("schedule.description", {{"command", quote_argument(program) + " " + typed_arguments(typed)}});
  document.start_day = local_date_today();
  Result<std::string> user = current_user_name();
  if (!user) return task_failed(name, user.error());
  document.user = *user;
  const std::string xml = task_xml(document);
  if (cli.switches.dry_run) {
    write_stream(StdStream::Out, xml);
    return {};
  }

  // A task of that name that someone else made is never replaced.
  Result<std::optional<std::string>> existing = registered_task_xml(name);
  if (!existing) return task_failed(name, existing.error());
  if (*existing && !is_own_task_xml(**existing)) {
    return make_error(Catalogue::text("schedule.foreign", {{"name", name}}));
  }
  if (auto registered = register_task(name, xml); !registered) return task_failed(name, registered.error());
  report(Level::Success, *existing ? MessageKey("schedule.updated") : MessageKey("schedule.registered"),
         {{"name", name}, {"log", log}});
  // The task takes the place of the one an earlier version made for the
  // same paths: two tasks would keep one folder.
  if (const std::optional<std::string> earlier = earlier_task(run, name)) return remove_task(*earlier, false);
  return {};
}

Result<void> unschedule(const Cli& cli) {
  const ScheduledRun run = scheduled_run(cli);
  const std::string name = task_name(run);
  Result<std::optional<std::string>> existing = registered_task_xml(name);
  if (!existing) return task_failed(name, existing.error());
  if (*existing && !is_own_task_xml(**existing)) {
    return make_error(Catalogue::text("schedule.foreign", {{"name", name}}));
  }
  // The task an earlier version made for these paths goes too.
  const std::optional<std::string> earlier = earlier_task(run, name);
  if (!*existing && !earlier) {
    report(Level::Warning, "schedule.missing", {{"name", name}});
    return {};
  }
  if (*existing) {
    if (auto removed = remove_task(name, cli.switches.dry_run); !removed) return removed;
  }
  if (earlier) return remove_task(*earlier, cli.switches.dry_run);
  return {};
}

Result<void> list_schedules() {
  Result<std::vector<TaskSummary>> tasks = root_tasks();
  if (!tasks) return make_error(Catalogue::text("schedule.list_failed", {{"error", tasks.error().message}}));
  bool any = false;
  for (const TaskSummary& task : *tasks) {
    if (!is_own_task_xml(task.xml)) continue;
    any = true;
    std::string result = Catalogue::text("schedule.never_run");
    if (task.has_run) {
      char hex[16];
      std::snprintf(hex, sizeof(hex), "0x%08X", static_cast<unsigned>(task.last_result));
      result = hex;
    }
    const std::string arguments = readable_task_arguments(task.arguments);
    const std::string command =
        arguments.empty() ? quote_argument(task.command) : quote_argument(task.command) + " " + arguments;
    report(Level::Info, "schedule.listed",
           {{"name", task.name},
            {"command", command},
            {"next", task.next_run ? *task.next_run : Catalogue::text("schedule.no_next_run")},
            {"result", result}});
  }
  if (!any) report(Level::Info, "schedule.none");
  return {};
}

}  // namespace

Result<void> schedule_command(const Cli& cli) {
  switch (cli.schedule) {
    case ScheduleAction::Schedule:
      return schedule(cli);
    case ScheduleAction::Unschedule:
      return unschedule(cli);
    case ScheduleAction::List:
      return list_schedules();
    case ScheduleAction::None:
      break;
  }
  return {};
}

}  // namespace pinwright
