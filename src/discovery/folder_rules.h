// The folder rules, in one ordered table: what kind of folder the walk has
// reached, and what is to be done with it. Classification asks the rules
// in the table's order and takes the first that answers; the table is the
// one statement of which rule wins. Each rule reads the folder through the
// file-system seam and the executable records and gives a verdict
// (folder_verdict.h); none prints or changes anything.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "discovery/executable_filter.h"
#include "discovery/folder_facts.h"
#include "discovery/folder_verdict.h"
#include "discovery/recognition.h"
#include "executable/executable_record.h"
#include "executable/file_system.h"

namespace pinwright {

// What a rule reads a folder through, and the scan's settings.
struct FolderContext {
  FileSystem& fs;
  ExecutableRecords& records;
  FolderFacts& folders;
  const ExecutableFilter& filter;
  RecognitionInput recognition;
};

struct FolderRule {
  std::string_view name;
  // Whether a folder this rule answers for is a program's folder: a folder
  // of such folders is a category.
  bool makes_program_folder = false;
  // For a rule that answers from the folder's own contents, that answer
  // (remembered by the folder facts); nullptr for a rule that looks at what
  // the sub-folders are. Only such rules tell whether a sub-folder is a
  // program folder, so that the question never descends the tree.
  bool (*holds)(FolderFacts& folders, const std::filesystem::path& folder) = nullptr;
  // The verdict, when the rule answers for `folder`.
  std::optional<FolderVerdict> (*decide)(FolderContext& context, const std::filesystem::path& folder) = nullptr;
};

// The rules, first to last.
std::span<const FolderRule> folder_rules();

// The verdict of the first rule that answers for `folder`; the last rule
// answers for every folder.
FolderVerdict classify_folder(FolderContext& context, const std::filesystem::path& folder);

// Whether `folder` is a program folder by its own contents: the first of
// the rules that answer from them says.
bool is_program_folder_by_rules(FolderFacts& folders, const std::filesystem::path& folder);

// The verdict on a folder whose program is recognised among the candidates
// of `inside` (the folder itself, or the build or version it holds):
// its program and root, or nothing when no candidate scored above the
// threshold. With `own_first`, the folder's own executables are chosen from
// before its sub-folders'.
FolderVerdict recognised_program(FolderContext& context, const std::filesystem::path& folder,
                                 const std::filesystem::path& inside, bool own_first = false);

// The verdict on a folder of loose executables, `claimed` as a whole: each
// of the executables directly in `inside` is a program but for those the
// filter passes over.
FolderVerdict loose_programs(FolderContext& context, const std::filesystem::path& claimed,
                             const std::filesystem::path& inside);

// The verdict on `folder` whose program lies in its sub-folder `inside`
// (the native build, the version a pointer leads to): the loose programs of
// `inside` when it holds executables alone, else the program recognised in
// it; a green folder either way, decided by `rule`.
FolderVerdict program_inside(FolderContext& context, const std::filesystem::path& folder,
                             const std::filesystem::path& inside, std::string_view rule);

// A verdict of `kind` on `folder`, by the rule named `rule`.
FolderVerdict verdict_of(const std::filesystem::path& folder, FolderKind kind, std::string_view rule);

}  // namespace pinwright
