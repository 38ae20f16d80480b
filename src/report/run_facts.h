// The facts behind a run's lines, as reporters that give them another form
// (a JSON document, a drawn tree) receive them. The console shows them
// through its lines alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pinwright {

// What a run was asked to do, as the command line gave it.
struct RunSettings {
  std::string_view mode;  // "discovery", "configuration" or "remove"
  std::optional<std::filesystem::path> tree;
  std::optional<std::filesystem::path> shortcut_folder;
  std::optional<std::filesystem::path> config;
  bool list = false;
  bool dry_run = false;
  bool prune = false;
  bool install = false;
  bool start = false;
};

// What the walk took a folder for.
enum class FolderKind { Category, SingleFile, Hybrid, Green, PortableApps };

// The kind's stable English name, as reports give it.
constexpr std::string_view folder_kind_name(FolderKind kind) {
  switch (kind) {
    case FolderKind::Category:
      return "category";
    case FolderKind::SingleFile:
      return "single_file";
    case FolderKind::Hybrid:
      return "hybrid";
    case FolderKind::Green:
      return "green";
    case FolderKind::PortableApps:
      return "portable_apps";
  }
  return "green";
}

// What a folder's PortableApps.com description (App\AppInfo\appinfo.ini)
// came to: `status` is "recognized", with the launchers that became its
// programs, or the stable name of why it was ignored ("launcher_missing").
struct PortableAppsFacts {
  std::string_view status;
  std::vector<std::filesystem::path> launchers;
};

// One executable of a green folder with its score and the points of each
// component ("gui" 50, "icon" 40, "gui_penalty" -30).
struct CandidateScore {
  std::filesystem::path path;
  int score = 0;
  std::vector<std::pair<std::string, int>> points;
};

// What seeking a folder's program among its candidates came to: the
// candidates in the order they were met, the one chosen (an index into
// them) and its program root; nothing chosen when none scored above the
// threshold. `best` is the candidate the folder is known by: the one
// chosen, or else the first of the highest scores, which fell `short_by`
// points short of exceeding the threshold; nothing without candidates.
struct FolderScores {
  std::vector<CandidateScore> candidates;
  std::optional<std::size_t> chosen;
  std::optional<std::size_t> best;
  int short_by = 0;
  std::optional<std::filesystem::path> root;
  int threshold = 0;
  // `best` scored above the threshold but is one more tool of a toolbox:
  // no program, and nothing chosen.
  bool best_is_tool_of_box = false;
};

// A folder the scan decided, as its verdict has it. Decisions are numbered
// in the order the scan made them, from 0; `above` is the number of the
// decided folder the walk met this one in, nothing for the folder the walk
// began at. A program's facts name the decision it belongs to the same way.
struct FolderDecision {
  std::size_t number = 0;
  std::optional<std::size_t> above;
  std::filesystem::path folder;
  FolderKind kind = FolderKind::Green;
  std::string_view rule;  // the name of the folder rule that decided
  // For a folder whose program was sought among its candidates.
  std::optional<FolderScores> scores;
  // For a folder with a PortableApps.com description, used or not.
  std::optional<PortableAppsFacts> portable_apps;
  // The programs the verdict chose, in the order the scan acts on them.
  std::vector<std::filesystem::path> programs;
};

// An executable the scan met and passed over that no score of a folder
// accounts for: a toolbox's command-line tool, or a GUI program that is one
// more tool of the box. `reason` is its stable
// English name ("command_line_tool", "tool_of_box"); `folder` is the number of the
// decision (FolderDecision) whose folder holds it, nothing when the walk
// decided no folder above it.
struct PassedOverFacts {
  std::filesystem::path path;
  std::string_view reason;
  std::optional<std::size_t> folder;
};

// Where a program's default name came from, by the stable English names
// of its source ("product", "description", "original_file_name", "stem",
// "folder", "architecture", "earlier") and of the rule that chose it
// ("plain", "suite_name_shared", "identifier", "folder_named", "kept",
// "told_apart", "cannot_tell_apart").
struct NameSourceFacts {
  std::string_view from;
  std::string_view rule;
};

// A program the run acts on, with the facts its name is made from. A fact
// that could not be read is absent.
struct ProgramFacts {
  std::filesystem::path path;
  std::optional<std::string> product;
  std::optional<std::string> description;
  std::optional<std::string> company;
  std::optional<std::string> version;
  std::optional<std::string> architecture;  // "x32", "x64" or "arm64"
  std::optional<std::string> subsystem;     // "gui" or "console"
  bool is_signed = false;                   // it carries a certificate table
  std::optional<std::uint64_t> size;
  std::optional<std::string> shortcut_name;  // the name its shortcut gets
  // Where its default name came from, when its shortcut takes it.
  std::optional<NameSourceFacts> name_source;
  // The number of the decision (FolderDecision) whose verdict chose it, or
  // of the folder the walk met it in; nothing outside a scan, or when the
  // walk decided no folder above it.
  std::optional<std::size_t> folder;
};

// What became of a program's shortcut: `action` is one of "created",
// "numbered", "updated", "unchanged", "taken_over", "users_own" (a shortcut
// of the user's already starts it) and "failed"; in a dry run, what would
// become of it.
struct ShortcutFacts {
  std::string program;
  std::string_view action;
  bool planned = false;
  std::string name;  // the final name, without ".lnk"
  std::string path;  // the .lnk file
};

enum class ProcessKind { InstallScript, Program };

}  // namespace pinwright
