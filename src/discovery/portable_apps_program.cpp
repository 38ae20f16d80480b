/*
 * Translates a folder's PortableApps.com description into what the scan uses: a verdict when the
 * layout is recognised, an explanation when it is present but rejected, and plain facts for
 * either. The status of the layout selects the outcome, so a folder gets a verdict or an
 * explanation, never both.
 */
#include "discovery/portable_apps_program.h"

#include "utils/ini.h"
#include "utils/path_text.h"

namespace pinwright {

namespace fs = std::filesystem;

bool holds_portable_apps(FolderFacts& folders, const fs::path& folder) { return folders.is_portable_apps(folder); }

std::optional<FolderVerdict> portable_apps_verdict(FolderContext& context, const fs::path& folder) {
  const PortableAppsLayout& layout = context.folders.portable_apps_layout(folder);
  // Any other status yields no verdict, which leaves the folder to the usual classification.
  if (layout.status != PortableAppsStatus::Recognized) return std::nullopt;
  FolderVerdict verdict = verdict_of(folder, FolderKind::PortableApps, "portable_apps");
  verdict.description = layout;
  verdict.layout = LayoutChoice{LayoutChoice::Kind::PortableLaunchers, {}, {}};
  verdict.claims = folder;
  verdict.runs_install_scripts = true;
  // Each launcher becomes an executable of the one verdict, in the layout's order, with hints
  // worked out for it alone; two launchers give two entries.
  for (const PortableLauncher& launcher : layout.launchers) {
    verdict.executables.push_back({launcher.path, std::nullopt, std::nullopt, ProgramOrigin::GreenFolder,
                                   launcher_hints(layout, launcher, context.records)});
  }
  return verdict;
}

std::optional<LayoutExplanation> explain_ignored_layout(const PortableAppsLayout& layout, const fs::path& folder) {
  const std::string path = path_text(folder);
  const std::string file = path_text(layout.app_info);
  // The layout's detail changes meaning with the status, so each case files it under its own
  // argument: "error" for a read failure, "key" for a missing Start key, "launcher" for a launcher
  // that is absent or outside.
  switch (layout.status) {
    case PortableAppsStatus::Absent:
    case PortableAppsStatus::Recognized:
      // Neither status is a rejection: there was no description to ignore, or it was accepted.
      return std::nullopt;
    case PortableAppsStatus::Unreadable:
      return LayoutExplanation{"portable.unreadable", {{"path", path}, {"file", file}, {"error", layout.detail}}};
    case PortableAppsStatus::TooLarge:
      return LayoutExplanation{"portable.too_large",
                               {{"path", path}, {"file", file}, {"limit", std::to_string(kMaxIniBytes)}}};
    case PortableAppsStatus::NotText:
      return LayoutExplanation{"portable.not_text", {{"path", path}, {"file", file}}};
    case PortableAppsStatus::NotFormat:
      return LayoutExplanation{"portable.not_format", {{"path", path}, {"file", file}}};
    case PortableAppsStatus::NoLauncher:
      return LayoutExplanation{"portable.no_launcher", {{"path", path}, {"file", file}, {"key", layout.detail}}};
    case PortableAppsStatus::LauncherMissing:
      return LayoutExplanation{"portable.launcher_missing", {{"path", path}, {"launcher", layout.detail}}};
    case PortableAppsStatus::LauncherOutside:
      return LayoutExplanation{"portable.launcher_outside", {{"path", path}, {"launcher", layout.detail}}};
  }
  // Each enumerator returns inside the switch, so this is reached only by a value outside the
  // enumeration.
  return std::nullopt;
}

PortableAppsFacts portable_apps_facts(const PortableAppsLayout& layout) {
  PortableAppsFacts facts{portable_apps_status_name(layout.status), {}};
  // Only the paths are carried over; the names of the launchers stay behind in the layout.
  for (const PortableLauncher& launcher : layout.launchers) facts.launchers.push_back(launcher.path);
  return facts;
}

}  // namespace pinwright
