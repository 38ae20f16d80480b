// The default names of a run's shortcuts, decided with every program of the
// run in view: a name that one executable's strings would give can name a
// suite rather than the tool, be a code identifier, carry a release's tags,
// or be shared with another program. These rules run in the order listed
// below, each over the names the rules before it left:
//
//  1. A suite's product name names none of its tools. A product name that
//     programs with different descriptions share across the run, or that
//     programs of one folder share, is the suite's; its programs are named
//     by the first string that no other program of the suite shares: an
//     original file name written as a name, without an extension (PuTTY's
//     "PuTTYgen": the name its author gave the tool), the description
//     (Mono's "sdb" says what it is there), the original file name's stem
//     ("java" of a JDK whose launchers all say "OpenJDK Platform binary"),
//     the file stem ("DB Browser for SQLCipher" beside the SQLite build,
//     whose strings are all the same); a stem in lower case takes the
//     suite's spelling ("git-bash" of "Git" gives "Git Bash").
//  2. Readable names only. A dotted code identifier is passed over for the
//     next of the program's strings; when all are identifiers, the folder of
//     a program alone in it names it, else the identifier's last part. When
//     nothing but the file stem names a program alone in its folder and the
//     stem is not named like the folder, the folder's name is the name
//     ("view.exe" in "Metafile-Viewer").
//  3. Tags go: trailing version numbers and bitness that the program's
//     other strings leave out, a trailing "gui" unless another program
//     would then share the name; a lower-case stem takes the program's own
//     spelling from its product or description.
//  4. Names stay put: a program given the name the tool gave it before
//     keeps it.
//  5. Collisions are told apart before they are numbered: programs that
//     would share a name are named by the first of their description,
//     original file name, file stem, architecture and folder name that
//     differs between them; the newcomers beside a kept name are the ones
//     told apart. What cannot be told apart keeps the shared name, which the
//     shortcut plan numbers ("Name (2)").
//
// The names cleaned as the name template's are (clean_display_name), so a
// platform's own product name (Windows', Wine's) names no program here
// either: those two, fixed in display_name.cpp, are the one list of names,
// for they are names a single program carries as well as a suite.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pinwright {

// One program of a run as its naming sees it.
struct NamingProgram {
  std::filesystem::path path;  // the executable
  // The folder it was found as the program of (its program root); nothing
  // for a program found loose among others, as in a category.
  std::optional<std::filesystem::path> folder;
  // The strings of its version resource as read, not yet cleaned; nothing
  // when absent.
  std::optional<std::string> product;
  std::optional<std::string> description;
  std::optional<std::string> original_file_name;
  std::string architecture;  // "x32", "x64", "arm64", or empty when unknown
  // The name of the shortcut the tool made for this same, unchanged program
  // before, as its ledger holds it; nothing when there is none.
  std::optional<std::string> earlier_name;
};

// Where a default name came from.
enum class NameSource { Product, Description, OriginalFileName, Stem, Folder, Architecture, Earlier };

// The rule that chose a default name.
enum class NameRule {
  Plain,            // the first readable of product, description, original file name, stem
  SuiteShared,      // the product was a suite's; named by what tells its programs apart
  Identifier,       // a code identifier passed over or cut to its last part
  FolderNamed,      // only the stem named it; its folder's name instead
  Kept,             // the name it had before
  ToldApart,        // it would have shared a name; named by what differs
  CannotTellApart,  // it shares its name with another, which the plan numbers
};

// The stable English name of `source` and of `rule`, for reports and tests.
std::string_view name_source_name(NameSource source);
std::string_view name_rule_name(NameRule rule);

struct DefaultName {
  std::string name;
  NameSource source = NameSource::Stem;
  NameRule rule = NameRule::Plain;
};

// The default name of each of `programs`, in their order. Names compare
// without regard to letter case, as Windows' file names do; programs whose
// shortcuts go to different folders may be named in separate calls.
std::vector<DefaultName> default_names(std::span<const NamingProgram> programs);

}  // namespace pinwright
