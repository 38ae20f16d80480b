/*
 * Carries the result of reading a PortableApps.com description into the scan and its reports. A
 * recognized layout goes to act_on_portable_apps, which reports it, claims the folder and then
 * runs the program action per launcher; explain_ignored_layout covers the statuses that leave a
 * folder unrecognized. The meaning of the layout's detail text depends on its status, which is why
 * it is reported under different field names.
 */
#include "discovery/portable_apps_program.h"

#include "discovery/program_action.h"
#include "report/reporter.h"
#include "utils/ini.h"
#include "utils/path_text.h"

namespace pinwright {

namespace fs = std::filesystem;

void explain_ignored_layout(const PortableAppsLayout& layout, const fs::path& folder) {
  // Leaves before the paths are converted to text, which would be wasted work without debug
  // output.
  if (!debug_enabled()) return;
  const std::string path = path_text(folder);
  const std::string file = path_text(layout.app_info);
  switch (layout.status) {
    case PortableAppsStatus::Absent:
    case PortableAppsStatus::Recognized:
      return;
    case PortableAppsStatus::Unreadable:
      report_debug("portable.unreadable", {{"path", path}, {"file", file}, {"error", layout.detail}});
      return;
    case PortableAppsStatus::TooLarge:
      report_debug("portable.too_large", {{"path", path}, {"file", file}, {"limit", std::to_string(kMaxIniBytes)}});
      return;
    case PortableAppsStatus::NotText:
      report_debug("portable.not_text", {{"path", path}, {"file", file}});
      return;
    case PortableAppsStatus::NotFormat:
      report_debug("portable.not_format", {{"path", path}, {"file", file}});
      return;
    case PortableAppsStatus::NoLauncher:
      report_debug("portable.no_launcher", {{"path", path}, {"file", file}, {"key", layout.detail}});
      return;
    case PortableAppsStatus::LauncherMissing:
      report_debug("portable.launcher_missing", {{"path", path}, {"launcher", layout.detail}});
      return;
    case PortableAppsStatus::LauncherOutside:
      report_debug("portable.launcher_outside", {{"path", path}, {"launcher", layout.detail}});
      return;
  }
}

void report_layout(const PortableAppsLayout& layout, const fs::path& folder) {
  if (layout.status == PortableAppsStatus::Absent || !reporter().wants_facts()) return;
  // For a description that was ignored the launcher list is empty, so the status name alone tells
  // what happened.
  PortableAppsFacts facts{folder, portable_apps_status_name(layout.status), {}};
  for (const PortableLauncher& launcher : layout.launchers) facts.launchers.push_back(launcher.path);
  reporter().portable_apps_layout(facts);
}

void act_on_portable_apps(ScanContext& scan, const fs::path& folder, const PortableAppsLayout& layout) {
  report_layout(layout, folder);
  if (debug_enabled()) {
    for (const PortableLauncher& launcher : layout.launchers) {
      report_debug("portable.launcher", {{"path", path_text(launcher.path)}});
    }
  }
  // Claiming the folder comes before any action: a second visit finds it a member and stops here,
  // so scripts and launchers do not run twice. The facts above have been reported by then. The
  // insertion recognizes this very folder, not one inside a handled folder.
  if (!scan.handled.insert(folder)) {
    report_debug("scan.prune", {{"path", path_text(folder)}});
    return;
  }
  // Install scripts run once for the folder, ahead of its launchers, however many there are.
  if (scan.plan->switches.install) run_install_scripts(scan, folder);
  for (const PortableLauncher& launcher : layout.launchers) {
    program_action(scan, launcher.path, ProgramOrigin::GreenFolder, launcher_hints(layout, launcher, *scan.records));
  }
}

}  // namespace pinwright
