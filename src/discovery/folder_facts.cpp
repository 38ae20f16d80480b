/*
 * Answers questions about folders from their listings and keeps most answers in one map, keyed by
 * path identity, so two spellings that share a key share their answers. A remembered question
 * takes the folder's entry, fills the field if it is still empty and returns it; nothing here
 * clears a field, so later changes on disk go unseen. Tests call one another through the same
 * object: the hybrid test asks the folder rules about sub-folders, and those rules come back for
 * the remembered tests. The category mark alone is set by a caller, not read from disk.
 */
#include "discovery/folder_facts.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "discovery/executable_filter.h"
#include "discovery/folder_rules.h"
#include "discovery/folder_tests.h"
#include "discovery/folder_vocabulary.h"
#include "discovery/named_like.h"
#include "discovery/portable_apps.h"
#include "discovery/scoring.h"
#include "discovery/updater_layout.h"
#include "platform/directory_walk.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace fs = std::filesystem;

// A name that strict_path_text cannot give as text counts as no part folder.
bool is_part_folder(const fs::path& folder) {
  const auto name = strict_path_text(final_name(folder));
  return name && is_part_folder_name(*name);
}

bool FolderFacts::is_executable(const DirEntry& entry) { return pinwright::is_executable(*fs_, entry); }

// A marker's kind must fit its name: a file is judged by its extension alone, a directory by its
// whole name in lower case. A folder called like a marker file therefore marks nothing.
bool FolderFacts::is_root_marker(const DirEntry& entry) {
  switch (fs_->kind_of(entry)) {
    case FollowedKind::File:
      return is_one_of(lower_extension_of(entry.path).value_or(""), kMarkerExtensions);
    case FollowedKind::Directory: {
      const auto name = strict_path_text(entry.path.filename());
      return name && is_one_of(ascii_lower(*name), kMarkerFolders);
    }
    case FollowedKind::Missing:
      break;
  }
  return false;
}

// Whether an entry of `folder`'s listing satisfies `test`; false when it
// cannot be listed.
bool FolderFacts::listing_has(const fs::path& folder, bool (FolderFacts::*test)(const DirEntry&)) {
  return listing_has(folder, [&](const DirEntry& entry) { return (this->*test)(entry); });
}

bool FolderFacts::listing_has(const fs::path& folder, const std::function<bool(const DirEntry&)>& test) {
  const auto listing = fs_->list(folder);
  return listing && std::any_of(listing->begin(), listing->end(), test);
}

// Asking about a folder for the first time creates its entry with every field empty. Callers hold
// the returned reference while a test adds entries for other folders, so the map must remain one
// whose references survive growth.
FolderFacts::Facts& FolderFacts::of(const fs::path& folder) { return facts_[PathIdentity(folder).key()]; }

bool FolderFacts::has_executable(const fs::path& folder) {
  Facts& facts = of(folder);
  if (!facts.executable) facts.executable = listing_has(folder, &FolderFacts::is_executable);
  return *facts.executable;
}

bool FolderFacts::is_green(const fs::path& folder) {
  Facts& facts = of(folder);
  if (!facts.green) facts.green = is_green_dir(*fs_, folder);
  return *facts.green;
}

bool FolderFacts::is_single_file(const fs::path& folder) {
  Facts& facts = of(folder);
  if (!facts.single_file) facts.single_file = is_single_file_dir(*fs_, folder);
  return *facts.single_file;
}

bool FolderFacts::is_hybrid(const fs::path& folder) {
  Facts& facts = of(folder);
  // Empty means not asked yet, while a stored false is an answer and is not worked out again.
  if (!facts.hybrid) {
    // A sub-folder named for a part of a program is no program beside it.
    facts.hybrid = is_hybrid_dir(*fs_, folder, hybrid_skips_, [this](const fs::path& sub) {
      return !is_part_folder(sub) && is_program_folder(sub);
    });
  }
  return *facts.hybrid;
}

bool FolderFacts::is_updater_layout(const fs::path& folder) {
  Facts& facts = of(folder);
  if (!facts.updater_layout) facts.updater_layout = find_updater_layout(*fs_, *this, folder).has_value();
  return *facts.updater_layout;
}

// The reference returned points into the map's entry, so it is good only as long as this object
// lives.
const PortableAppsLayout& FolderFacts::portable_apps_layout(const fs::path& folder) {
  Facts& facts = of(folder);
  if (!facts.portable_apps) facts.portable_apps = read_portable_apps_layout(*fs_, folder);
  return *facts.portable_apps;
}

// A description that was found but not recognised gives false here, though its layout is still
// kept for callers that want its status.
bool FolderFacts::is_portable_apps(const fs::path& folder) {
  return portable_apps_layout(folder).status == PortableAppsStatus::Recognized;
}

// Not remembered itself: each call goes through the rules again, at little cost once the tests
// they ask have their answers stored.
bool FolderFacts::is_program_folder(const fs::path& folder) { return is_program_folder_by_rules(*this, folder); }

bool FolderFacts::holds_program_folders(const fs::path& folder) {
  const auto listing = fs_->list(folder);
  if (!listing) return false;
  return std::any_of(listing->begin(), listing->end(),
                     [&](const DirEntry& entry) { return entry.is_real_directory() && program_inside(entry.path); });
}

// A folder has a program inside when it is a program folder, or when it has
// no executables of its own and one of its sub-folders has one inside. The
// search goes depth first on a stack of its own and remembers the answer
// for every folder it finishes.
bool FolderFacts::program_inside(const fs::path& start) {
  struct Pending {
    fs::path folder;
    std::vector<fs::path> sub_folders;
    std::size_t next = 0;
  };
  std::vector<Pending> stack;
  // The answer for `folder` when it needs no search below it; otherwise it
  // goes on the stack.
  const auto begin = [&](const fs::path& folder) -> std::optional<bool> {
    Facts& facts = of(folder);
    if (facts.program_inside) return facts.program_inside;
    // This must come before the check for executables: a program folder usually has some of its
    // own, and would otherwise be answered false.
    if (is_program_folder(folder)) return facts.program_inside = true;
    const auto listing = fs_->list(folder);
    // Executables that make no program folder end the search here, so programs deeper down do not
    // count for the folders above.
    if (!listing || has_executable(folder)) return facts.program_inside = false;
    Pending pending{folder, {}, 0};
    for (const DirEntry& entry : *listing) {
      if (entry.is_real_directory()) pending.sub_folders.push_back(entry.path);
    }
    stack.push_back(std::move(pending));
    return std::nullopt;
  };

  std::optional<bool> finished = begin(start);  // the answer for the folder last done
  while (!stack.empty()) {
    Pending& top = stack.back();
    // With Viewer a program in Green\Office\Viewer, Green and Office are pushed, Viewer answers
    // true, and Office and then Green are popped as true without looking at their remaining
    // sub-folders. A folder with no sub-folders arrives here with `finished` empty, which value_or
    // turns into false.
    if (finished == true || top.next == top.sub_folders.size()) {
      // A program below makes every folder on the way to it hold one.
      of(top.folder).program_inside = finished.value_or(false);
      finished = of(top.folder).program_inside;
      stack.pop_back();
      continue;
    }
    // `begin` may push and so move the stack's elements: `top` must not be used after this call.
    finished = begin(top.sub_folders[top.next++]);
  }
  // Holds a value here: either `begin` answered at once and the stack stayed empty, or the last
  // pop set it.
  return *finished;
}

bool FolderFacts::has_own_named_executable(const fs::path& folder) {
  Facts& facts = of(folder);
  if (!facts.own_named_executable) {
    // The name is compared first, so only entries named like the folder go on to the executable
    // test.
    facts.own_named_executable = listing_has(
        folder, [&](const DirEntry& entry) { return named_like_its_folder(entry.path) && is_executable(entry); });
  }
  return *facts.own_named_executable;
}

void FolderFacts::mark_category(const fs::path& folder) { of(folder).category = true; }

// False for a folder not marked so far, so the answer depends on the walk having marked it before
// anyone asks.
bool FolderFacts::is_category(const fs::path& folder) { return of(folder).category; }

bool FolderFacts::groups_only_pass_through_folders(const fs::path& folder) {
  const auto listing = fs_->list(folder);
  // Suite with bin, x64 and a docs folder without programs passes; add a Viewer folder with a
  // program inside and it fails. A folder without sub-folders passes too, but one that cannot be
  // listed does not. The name is tested first, which spares the search below bin and its like.
  return listing && std::all_of(listing->begin(), listing->end(), [&](const DirEntry& entry) {
           if (!entry.is_real_directory()) return true;
           const auto name = strict_path_text(entry.path.filename());
           return (name && is_one_of(ascii_lower(*name), kPassThroughFolders)) || !program_inside(entry.path);
         });
}

bool FolderFacts::holds_root_marker(const fs::path& folder) {
  Facts& facts = of(folder);
  if (!facts.root_marker) facts.root_marker = listing_has(folder, &FolderFacts::is_root_marker);
  return *facts.root_marker;
}

}  // namespace pinwright
