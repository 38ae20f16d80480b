#include "discovery/executable_filter.h"

#include <algorithm>
#include <map>
#include <string>

#include "config/configured_entry.h"
#include "discovery/executable_role.h"
#include "discovery/gui_links.h"
#include "discovery/named_like.h"
#include "discovery/twin_choice.h"
#include "platform/windows_path.h"
#include "utils/path_text.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace fs = std::filesystem;

bool is_executable(FileSystem& fs, const DirEntry& entry) {
  return lower_extension_of(entry.path) == "exe" && fs.kind_of(entry) == FollowedKind::File;
}

bool is_loose_executable(const DirEntry& entry) {
  return !entry.is_directory && !entry.is_symlink && lower_extension_of(entry.path) == "exe";
}

bool ExecutableFilter::configured(const fs::path& executable) const {
  return find_configured_entry(executable, *shortcuts_).has_value();
}

std::optional<PassedOver> ExecutableFilter::barred(const fs::path& executable) const {
  if (is_device_name(path_text(executable.filename()))) return PassedOver::DeviceName;
  if (ignore_->matches(executable)) return PassedOver::Ignored;
  return std::nullopt;
}

std::optional<PassedOver> ExecutableFilter::role(const fs::path& executable) const {
  if (configured(executable)) return std::nullopt;
  const std::string stem = strict_path_text(executable.stem()).value_or(std::string());
  const bool named_like_folder = named_like_its_folder(executable);
  if (!role_needs_version(stem, named_like_folder)) return std::nullopt;
  const ExecutableFacts& facts = records_->of(executable).version();
  switch (role_in_folder(stem, named_like_folder, facts.file_description, facts.product_name)) {
    case ExecutableRole::Program:
      return std::nullopt;
    case ExecutableRole::Installer:
      return PassedOver::Installer;
    case ExecutableRole::Uninstaller:
      return PassedOver::Uninstaller;
    case ExecutableRole::Updater:
      return PassedOver::Updater;
    case ExecutableRole::Helper:
      return PassedOver::Helper;
  }
  return std::nullopt;
}

std::vector<std::optional<fs::path>> ExecutableFilter::twins(std::span<const fs::path> executables) const {
  const auto giving_way = twins_giving_way(executables, *records_, processor_architecture_,
                                           [&](const fs::path& path) { return configured(path); });
  std::vector<std::optional<fs::path>> twins(executables.size());
  for (std::size_t i = 0; i < executables.size(); ++i) {
    if (giving_way[i]) twins[i] = executables[*giving_way[i]];
  }
  return twins;
}

ExecutableVerdict ExecutableFilter::lone_executable(const fs::path& executable) const {
  ExecutableVerdict verdict{executable, barred(executable), {}, ProgramOrigin::Walk, {}};
  if (!verdict.passed_over) verdict.passed_over = role(executable);
  return verdict;
}

std::vector<ExecutableVerdict> ExecutableFilter::loose_executables(
    const std::vector<DirEntry>& listing, const std::function<bool(const DirEntry&)>& counted) const {
  std::vector<ExecutableVerdict> verdicts;
  std::vector<fs::path> unbarred;  // the twins are told among these
  std::vector<std::size_t> unbarred_verdicts;
  for (const DirEntry& entry : listing) {
    if (!is_loose_executable(entry) || (counted && !counted(entry))) continue;
    ExecutableVerdict verdict{entry.path, barred(entry.path), {}, ProgramOrigin::Walk, {}};
    if (!verdict.passed_over) {
      unbarred.push_back(entry.path);
      unbarred_verdicts.push_back(verdicts.size());
    }
    verdicts.push_back(std::move(verdict));
  }
  // What an executable is for is asked first, in listing order; the twins
  // are told among all that are not barred.
  std::vector<std::optional<PassedOver>> roles;
  roles.reserve(unbarred_verdicts.size());
  for (const std::size_t i : unbarred_verdicts) roles.push_back(role(verdicts[i].path));
  const auto twin_of = twins(unbarred);
  for (std::size_t k = 0; k < unbarred_verdicts.size(); ++k) {
    ExecutableVerdict& verdict = verdicts[unbarred_verdicts[k]];
    if (roles[k]) {
      verdict.passed_over = roles[k];
    } else if (twin_of[k]) {
      verdict.passed_over = PassedOver::Twin;
      verdict.twin = twin_of[k];
    }
  }
  pass_over_command_line_tools(verdicts);
  return verdicts;
}

void ExecutableFilter::pass_over_command_line_tools(std::vector<ExecutableVerdict>& verdicts) const {
  const auto is_program = [](const ExecutableVerdict& verdict) { return !verdict.passed_over; };
  if (std::count_if(verdicts.begin(), verdicts.end(), is_program) < 2) return;
  std::vector<ExecutableVerdict*> gui_programs;
  std::map<std::string, int> tool_descriptions;  // how many tools carry each
  for (ExecutableVerdict& verdict : verdicts) {
    if (!is_program(verdict) || configured(verdict.path)) continue;
    ExecutableRecord& record = records_->of(verdict.path);
    // A console program that links a GUI framework is a GUI program; only
    // a program about to be passed over has its links read.
    const bool gui =
        record.headers().gui != false || (record.links().links && links_gui_framework(*record.links().links));
    if (gui) {
      gui_programs.push_back(&verdict);
      continue;
    }
    verdict.passed_over = PassedOver::CommandLineTool;
    if (const auto description = description_of(verdict.path)) ++tool_descriptions[*description];
  }
  for (ExecutableVerdict* verdict : gui_programs) {
    const auto description = description_of(verdict->path);
    if (!description) continue;
    // A description that is the product's own name names the product's
    // program (LibreOffice's soffice among its python and regview, all
    // described "LibreOffice"), never one more tool of a box.
    const auto& product = records_->of(verdict->path).version().product_name;
    if (product && ascii_lower(trim_white_space(*product)) == *description) continue;
    const auto shared = tool_descriptions.find(*description);
    if (shared != tool_descriptions.end() && shared->second >= 2) verdict->passed_over = PassedOver::ToolOfBox;
  }
}

std::optional<std::string> ExecutableFilter::description_of(const fs::path& executable) const {
  const std::optional<std::string>& description = records_->of(executable).version().file_description;
  if (!description) return std::nullopt;
  std::string text = ascii_lower(trim_white_space(*description));
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace pinwright
