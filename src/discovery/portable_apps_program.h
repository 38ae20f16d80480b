// The PortableApps.com rule: a folder that describes itself in
// App\AppInfo\appinfo.ini is one program, started through its launchers and
// dealt with as a whole like the root of a recognised green program. A
// description that cannot be used leaves the folder to the other rules,
// and says why.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discovery/folder_rules.h"
#include "discovery/portable_apps.h"
#include "report/catalogue.h"

namespace pinwright {

bool holds_portable_apps(FolderFacts& folders, const std::filesystem::path& folder);

// The verdict on a folder whose description is recognised: its launchers,
// each with the name and icon its description gives.
std::optional<FolderVerdict> portable_apps_verdict(FolderContext& context, const std::filesystem::path& folder);

// The Debug line that says why the description of `layout` was ignored:
// its key, and its values. Nothing for a folder without one, or with one
// that was recognised.
struct LayoutExplanation {
  MessageKey key;
  std::vector<std::pair<std::string_view, std::string>> values;
  std::vector<MessageArg> args() const {
    std::vector<MessageArg> args;
    for (const auto& [name, value] : values) args.emplace_back(name, value);
    return args;
  }
};
std::optional<LayoutExplanation> explain_ignored_layout(const PortableAppsLayout& layout,
                                                        const std::filesystem::path& folder);

// What a folder's description `layout` came to, for reporters of facts.
PortableAppsFacts portable_apps_facts(const PortableAppsLayout& layout);

}  // namespace pinwright
