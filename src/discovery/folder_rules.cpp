#include "discovery/folder_rules.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "discovery/arch_folders.h"
#include "discovery/folder_vocabulary.h"
#include "discovery/gui_links.h"
#include "discovery/named_like.h"
#include "discovery/portable_apps_program.h"
#include "discovery/scoring.h"
#include "discovery/updater_layout.h"
#include "discovery/version_pointer.h"
#include "platform/directory_walk.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace pinwright {

namespace fs = std::filesystem;

FolderVerdict verdict_of(const fs::path& folder, FolderKind kind, std::string_view rule) {
  FolderVerdict verdict;
  verdict.folder = folder;
  verdict.kind = kind;
  verdict.rule = rule;
  return verdict;
}

namespace {

// Whether the folder of `executable` is named for it: by its file name, or
// by a name its version resource gives it.
bool named_for_it(FolderContext& context, const fs::path& executable) {
  if (named_like_its_folder(executable)) return true;
  const auto folder_name = likeness_folder_name(executable);
  if (!folder_name) return false;
  const ExecutableFacts& facts = context.records.of(executable).version();
  for (const auto* name : {&facts.product_name, &facts.file_description, &facts.original_filename}) {
    if (*name && version_name_matches(**name, *folder_name)) return true;
  }
  return false;
}

// Whether the toolbox rule passes `executable` over as one more tool of the
// box, among the loose executables of its folder.
bool is_tool_of_box(FolderContext& context, const fs::path& executable) {
  const auto listing = context.fs.list(executable.parent_path());
  if (!listing) return false;
  // A tool of a box is a GUI program beside two command-line tools at least.
  const auto executables = std::count_if(listing->begin(), listing->end(), [](const DirEntry& entry) {
    return !entry.is_real_directory() && lower_extension_of(entry.path) == "exe";
  });
  if (executables < 3) return false;
  for (const ExecutableVerdict& verdict : context.filter.loose_executables(*listing)) {
    if (verdict.path == executable) return verdict.passed_over == PassedOver::ToolOfBox;
  }
  return false;
}

// A folder named for none of the programs in it, whose GUI programs (by
// their subsystem or by what they link) each carry a product of their own,
// is a collection of programs kept together (a publisher's tools side by
// side, a few GTK# tools unpacked into one folder): each of them is a
// program with a shortcut of its own. A program's own folder is named for
// it, and its side tools share its product (7-Zip's 7zG, Paint.NET's
// repair tool): they are parts of that program, never programs beside it.
// So the rule asks, of the GUI executables beside the chosen program, for
// a product name that no other of them has, no role (installer, updater,
// helper) and no native twin beside it; and it finds no
// collection as soon as one of them is named like the folder. Nothing is
// read when the chosen program is named like its folder.
std::vector<fs::path> collection_beside(FolderContext& context, const RecognitionDecision& decision) {
  const ScoredCandidate* best = decision.best();
  if (best == nullptr || best->evidence.config_match || best->evidence.name_match) return {};
  const fs::path here = best->path.parent_path();
  std::vector<fs::path> beside;
  for (const ScoredCandidate& candidate : decision.candidates) {
    if (same_path(candidate.path.parent_path(), here)) beside.push_back(candidate.path);
  }
  if (beside.size() < 2) return {};
  const auto twins = context.filter.twins(beside);
  std::vector<fs::path> members;
  std::vector<std::string> products;
  for (std::size_t i = 0; i < beside.size(); ++i) {
    const fs::path& path = beside[i];
    ExecutableRecord& record = context.records.of(path);
    const bool gui = record.headers().gui == true || (record.headers().gui == false && record.links().links &&
                                                      links_gui_framework(*record.links().links));
    if (!gui) continue;
    if (named_for_it(context, path)) return {};
    const auto& product = record.version().product_name;
    if (twins[i] || !product || product->empty() || context.filter.role(path)) {
      continue;
    }
    members.push_back(path);
    products.push_back(unicode_lower(*product));
  }
  std::vector<fs::path> collection;
  bool holds_best = false;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (std::count(products.begin(), products.end(), products[i]) != 1) continue;
    holds_best = holds_best || same_path(members[i], best->path);
    collection.push_back(members[i]);
  }
  if (!holds_best || collection.size() < 2) return {};
  return collection;
}

}  // namespace

FolderVerdict recognised_program(FolderContext& context, const fs::path& folder, const fs::path& inside,
                                 bool own_first) {
  RecognitionInput input = context.recognition;
  input.own_executables_first = own_first;
  RecognitionDecision decision = recognise_green_folder(input, inside, context.fs, context.records, context.folders);
  // The folder is the program's root, and the one its scores are shown for.
  decision.folder = folder;
  if (decision.root && inside != folder) decision.root = folder;
  // A toolbox's tool is no program of a folder, whatever it scores.
  if (const ScoredCandidate* best = decision.best(); best && is_tool_of_box(context, best->path)) {
    decision.tool_of_box = decision.chosen;
    decision.chosen.reset();
  }
  FolderVerdict verdict = verdict_of(folder, FolderKind::Green, {});
  if (const ScoredCandidate* best = decision.best()) {
    verdict.claims = decision.root;
    verdict.runs_install_scripts = true;
    verdict.executables.push_back({best->path, std::nullopt, std::nullopt, ProgramOrigin::GreenFolder, {}});
    for (const fs::path& other : collection_beside(context, decision)) {
      if (!same_path(other, best->path)) {
        verdict.executables.push_back({other, std::nullopt, std::nullopt, ProgramOrigin::GreenFolder, {}});
      }
    }
  } else {
    // A folder without its program is dealt with all the same: whatever
    // lies inside was weighed.
    verdict.claims = folder;
  }
  verdict.recognition = std::move(decision);
  return verdict;
}

FolderVerdict loose_programs(FolderContext& context, const fs::path& claimed, const fs::path& inside) {
  FolderVerdict verdict = verdict_of(claimed, FolderKind::SingleFile, {});
  verdict.claims = claimed;
  if (const auto listing = context.fs.list(inside)) verdict.executables = context.filter.loose_executables(*listing);
  return verdict;
}

FolderVerdict program_inside(FolderContext& context, const fs::path& folder, const fs::path& inside,
                             std::string_view rule) {
  FolderVerdict verdict = context.folders.is_single_file(inside) ? loose_programs(context, folder, inside)
                                                                 : recognised_program(context, folder, inside);
  verdict.kind = FolderKind::Green;
  verdict.rule = rule;
  return verdict;
}

namespace {

// The real sub-folders of `folder`.
std::vector<fs::path> sub_folders(FolderContext& context, const fs::path& folder) {
  std::vector<fs::path> folders;
  if (const auto listing = context.fs.list(folder)) {
    for (const DirEntry& entry : *listing) {
      if (entry.is_real_directory()) folders.push_back(entry.path);
    }
  }
  return folders;
}

// A folder without executables of its own whose sub-folders are the parts
// of one program (its binaries, libraries, data, add-ons, a runtime it
// brings: kPartFolders) is that program's tree: D:\Green\GIMP with bin,
// lib and share. The program found in it claims it whole, so that the
// plug-ins in lib and the runtime's tools are never programs of their own.
// Without a program found at the top of its parts, the folder is no such
// tree, and the rules below it decide.
std::optional<FolderVerdict> program_tree(FolderContext& context, const fs::path& folder) {
  FolderFacts& folders = context.folders;
  if (folders.has_executable(folder)) return std::nullopt;
  bool holds_program = false;
  for (const fs::path& sub : sub_folders(context, folder)) {
    if (!folders.has_program_inside(sub)) continue;
    if (!is_part_folder(sub)) return std::nullopt;
    holds_program = true;
  }
  if (!holds_program) return std::nullopt;
  FolderVerdict verdict = recognised_program(context, folder, folder);
  // A tree whose best executable is a toolbox's tool (a JDK) is still the
  // tree of what it holds: its parts are no programs of their own.
  if (!verdict.recognition->best() && !verdict.recognition->tool_of_box) return std::nullopt;
  verdict.recognition->root = folder;
  verdict.claims = folder;
  verdict.rule = "program_tree";
  return verdict;
}

// A folder with executables of its own beside a program of its own in a
// sub-folder (a sub-folder, named for no part of a program, whose program
// folder holds an executable named like it: CPU-Z\cpuz_x64.exe) is a
// container of programs that holds programs of its own too: each of its
// executables is a program, and each sub-folder is classified in turn. A
// loose program and its settings never make the programs beside it its
// own.
std::optional<FolderVerdict> programs_beside(FolderContext& context, const fs::path& folder) {
  FolderFacts& folders = context.folders;
  // A folder named like its own program is that program's (own_program,
  // green): what lies in its sub-folders is part of it.
  if (!folders.has_executable(folder) || folders.has_own_named_executable(folder)) return std::nullopt;
  for (const fs::path& sub : sub_folders(context, folder)) {
    if (!is_part_folder(sub) && folders.is_program_folder(sub) && folders.has_own_named_executable(sub)) {
      return verdict_of(folder, FolderKind::Hybrid, "programs_beside");
    }
  }
  return std::nullopt;
}

// A folder without executables of its own that holds program folders, at
// any depth below folders like it, groups programs: D:\Green\Office\Viewer
// makes both D:\Green and D:\Green\Office categories.
std::optional<FolderVerdict> category(FolderContext& context, const fs::path& folder) {
  if (context.folders.has_executable(folder) || !context.folders.holds_program_folders(folder)) return std::nullopt;
  return verdict_of(folder, FolderKind::Category, "category");
}

bool holds_single_file(FolderFacts& folders, const fs::path& folder) { return folders.is_single_file(folder); }

// Whether `folder` holds several executables, exactly one of them named
// like it, and that one a GUI program.
bool one_of_several_named_like_it(FolderContext& context, const fs::path& folder) {
  const auto listing = context.fs.list(folder);
  if (!listing) return false;
  std::size_t executables = 0;
  std::vector<fs::path> named;
  for (const DirEntry& entry : *listing) {
    if (entry.is_real_directory() || lower_extension_of(entry.path) != "exe") continue;
    ++executables;
    if (named_like_its_folder(entry.path)) named.push_back(entry.path);
  }
  return executables > 1 && named.size() == 1 && context.records.of(named.front()).headers().gui == true;
}

// A folder of executables and icons alone: each executable is a program.
// But one named for exactly one of several, a GUI program, is that
// program's folder, as a green folder is, and the others are its parts
// (Wine's WordPad folder: wordpad.exe and the write.exe that starts it). A
// folder named like several of them (putty.exe and puttygen.exe in PuTTY)
// stays a folder of programs, and one named for a command-line tool (go.exe
// in Go's bin) a toolbox.
std::optional<FolderVerdict> single_file(FolderContext& context, const fs::path& folder) {
  if (!context.folders.is_single_file(folder)) return std::nullopt;
  if (one_of_several_named_like_it(context, folder)) {
    FolderVerdict verdict = recognised_program(context, folder, folder, true);
    verdict.rule = "single_file";
    return verdict;
  }
  FolderVerdict verdict = loose_programs(context, folder, folder);
  verdict.rule = "single_file";
  return verdict;
}

// A folder with an executable named like itself beside program folders is
// that program's, and the engine or helper in a sub-folder is part of it:
// its own executables are chosen from first.
std::optional<FolderVerdict> own_program(FolderContext& context, const fs::path& folder) {
  if (!context.folders.is_hybrid(folder) || !context.folders.has_own_named_executable(folder)) return std::nullopt;
  FolderVerdict verdict = recognised_program(context, folder, folder, true);
  verdict.rule = "own_program";
  return verdict;
}

// Executables of its own beside program folders, and little else: both a
// program folder and a container of them. Its sub-folders are classified
// each in turn.
std::optional<FolderVerdict> hybrid(FolderContext& context, const fs::path& folder) {
  if (!context.folders.is_hybrid(folder)) return std::nullopt;
  return verdict_of(folder, FolderKind::Hybrid, "hybrid");
}

bool holds_green(FolderFacts& folders, const fs::path& folder) { return folders.is_green(folder); }

// A portable program's folder: its main program is recognised, among its
// own executables first when one of them is named like it (the program is
// the candidate whose own name is the folder's, not a plug-in's).
std::optional<FolderVerdict> green(FolderContext& context, const fs::path& folder) {
  if (!context.folders.is_green(folder)) return std::nullopt;
  FolderVerdict verdict = recognised_program(context, folder, folder, context.folders.has_own_named_executable(folder));
  verdict.rule = "green";
  return verdict;
}

bool holds_always(FolderFacts& /*folders*/, const fs::path& /*folder*/) { return true; }

// A folder no rule above describes is searched for a program all the same,
// as a green folder; but it is no program folder that would make the folder
// above a category.
std::optional<FolderVerdict> other(FolderContext& context, const fs::path& folder) {
  FolderVerdict verdict = recognised_program(context, folder, folder);
  verdict.rule = "other";
  return verdict;
}

constexpr std::array kRules = {
    FolderRule{"portable_apps", true, &holds_portable_apps, &portable_apps_verdict},
    FolderRule{"version_pointer", true, nullptr, &version_pointer_verdict},
    FolderRule{"arch_folders", true, nullptr, &arch_folders_verdict},
    FolderRule{"updater_layout", true, &holds_updater_layout, &updater_layout_verdict},
    FolderRule{"program_tree", true, nullptr, &program_tree},
    FolderRule{"category", false, nullptr, &category},
    FolderRule{"single_file", true, &holds_single_file, &single_file},
    FolderRule{"own_program", true, nullptr, &own_program},
    FolderRule{"programs_beside", false, nullptr, &programs_beside},
    FolderRule{"hybrid", false, nullptr, &hybrid},
    FolderRule{"green", true, &holds_green, &green},
    FolderRule{"other", false, &holds_always, &other},
};

}  // namespace

std::span<const FolderRule> folder_rules() { return kRules; }

namespace {

FolderVerdict first_answer(FolderContext& context, const fs::path& folder) {
  for (const FolderRule& rule : kRules) {
    if (auto verdict = rule.decide(context, folder)) return *std::move(verdict);
  }
  return other(context, folder).value();
}

}  // namespace

FolderVerdict classify_folder(FolderContext& context, const fs::path& folder) {
  FolderVerdict verdict = first_answer(context, folder);
  // A description that was not recognised is told all the same.
  const PortableAppsLayout& description = context.folders.portable_apps_layout(folder);
  if (!verdict.description && description.status != PortableAppsStatus::Absent) verdict.description = description;
  return verdict;
}

bool is_program_folder_by_rules(FolderFacts& folders, const fs::path& folder) {
  for (const FolderRule& rule : kRules) {
    if (rule.holds != nullptr && rule.holds(folders, folder)) return rule.makes_program_folder;
  }
  return false;
}

}  // namespace pinwright
