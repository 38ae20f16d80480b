// What the scan does with a folder's PortableApps.com description: a
// recognised folder is one program, dealt with as a whole like the root of a
// recognised green program; an ignored description only says why, and the
// folder is classified as any other.
#pragma once

#include "discovery/portable_apps.h"
#include "discovery/scan_context.h"

namespace pinwright {

// Prints the Debug line that says why the description of `layout` was
// ignored (nothing for a folder without one).
void explain_ignored_layout(const PortableAppsLayout& layout, const std::filesystem::path& folder);

// Gives reporters of facts what the description of `folder` came to.
void report_layout(const PortableAppsLayout& layout, const std::filesystem::path& folder);

// Deals with the recognised folder `folder` as a whole: marks it handled,
// runs its install scripts when asked, and runs the program action for
// each of its launchers with its hints.
void act_on_portable_apps(ScanContext& scan, const std::filesystem::path& folder, const PortableAppsLayout& layout);

}  // namespace pinwright
