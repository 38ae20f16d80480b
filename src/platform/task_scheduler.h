// The root folder of the Task Scheduler, through its COM object model: the
// tasks there, read, registered from XML, deleted and listed, and the facts
// of this user and program that a task document names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/result.h"

namespace pinwright {

// The XML document of the task `name` in the root folder, or nothing when
// there is no such task.
Result<std::optional<std::string>> registered_task_xml(std::string_view name);

// Registers the task document `xml` as `name` in the root folder, replacing
// a task of that name, to run with the user's interactive token (no
// password is stored).
Result<void> register_task(std::string_view name, std::string_view xml);

// Deletes the task `name` from the root folder; false when there was none.
Result<bool> delete_task(std::string_view name);

// A task of the root folder as a list shows it.
struct TaskSummary {
  std::string name;
  std::string xml;
  std::string command;  // the program of its first action, and its arguments
  std::string arguments;
  std::optional<std::string> next_run;  // local time, "YYYY-MM-DD HH:MM"; nothing when none is planned
  bool has_run = false;
  std::uint32_t last_result = 0;  // the HRESULT or exit code of its last run
};

// Every task of the root folder that this user may read.
Result<std::vector<TaskSummary>> root_tasks();

// The user the process runs as, in the form DOMAIN\user.
Result<std::string> current_user_name();

// The short form of the path of an existing file, each name in it the 8.3
// name the volume keeps for it (a name without one stays as it is);
// nothing when the system cannot tell.
std::optional<std::string> short_path(std::string_view path);

// Today's date in local time, "YYYY-MM-DD".
std::string local_date_today();

}  // namespace pinwright
