// The rules that read one name by itself: whether it is a code identifier,
// which tags at its end are no part of it, and how a lower-case file stem
// takes the program's own spelling. Each rule states its principle on its
// declaration; program_names.h applies them with every program of a run in
// view.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pinwright {

// The words of `text`: runs of letters and digits, split at every other
// character and where a lower-case letter is followed by a capital
// ("MetafileViewer" gives "Metafile" and "Viewer"). Characters beyond ASCII
// count as letters.
std::vector<std::string> name_words(std::string_view text);

// Whether `text` is a dotted code identifier rather than a name: two or
// more parts joined by dots, no spaces, each part a word of letters, digits
// and underscores that begins with a capital and holds a lower-case letter
// ("WideMargin.Controller", "Mono.Upnp.GtkClient"). A .NET assembly title
// left at its namespace reads so. Names that carry a dot of their own do
// not: "Node.js" and "Paint.NET" end in a part that is no such word, and
// a version ("Tool 1.2") or a file name ("tool.exe") has parts that are not
// capitalised words.
bool is_code_identifier(std::string_view text);

// Whether a description says what a program does rather than what it is
// called: of its words (a lone dash or other punctuation is none), three or
// more, and more than half begin in lower case ("Authenticode(R) - signing
// and verifying tool"). A name is written in capitals ("Blue Screen
// Viewer", "qBittorrent - A Bittorrent Client").
bool describes_a_job(std::string_view text);

// The readable part of the code identifier `text`: its last part
// ("Mono.Upnp.GtkClient" gives "GtkClient"), which names the program where
// the parts before it name its vendor and namespace.
std::string identifier_last_part(std::string_view identifier);

// Whether `tag` is a version number: digits joined by dots, perhaps after a
// "v" and before one letter ("21.0.4", "v1.2", "2.10b"). A bare number is
// not one: "Sublime Text 4" and "Heroes 3" name the program with theirs.
bool is_version_number(std::string_view tag);

// `name` without a trailing version number or a trailing bare number of
// `architecture`'s bits ("IrfanView 64" of an x64 program) that none of
// `other_names` carries as a word: a tag the program's other names leave
// out is the release's, not the name's. The tag goes with the separator
// (space, "-" or "_") before it; a name that is nothing but the tag is
// kept. `architecture` is "x32", "x64" or "arm64", or empty.
std::string drop_release_tags(std::string_view name, std::string_view architecture,
                              std::span<const std::string> other_names);

// `name` without a trailing "gui" word set off by a space, "-" or "_"
// ("themonospot-gui", "CMake GUI"): it marks the graphical build of a tool
// whose command-line build gets no shortcut. Nothing when `name` has no such
// tag or nothing is left before it.
std::optional<std::string> without_gui_tag(std::string_view name);

// `name` in the program's own spelling when it is written all in lower case
// or all in capitals (a file stem, "SIGNTOOL"): when one of `spellings` (its product, description, suite)
// is the same name but for letter case and separators, that spelling; a
// one-word name that a run of a spelling's words writes together takes the
// run's capitals ("signtool" of "SignTool 10" gives "SignTool"); else each
// word that one of `spellings` spells with a capital takes that
// spelling, the other words their first letter raised, and the words are
// joined by spaces ("git-bash" with "Git" gives "Git Bash"). Otherwise, and
// for a name in both cases, `name` as it is.
std::string own_spelling(std::string_view name, std::span<const std::string> spellings);

// Whether `name` is named like the folder name `folder`: the same once
// case, spaces and separators are dropped, or one of them is a whole word
// of the other ("jq" in "jq-1.7.1", but not "view" in "Metafile-Viewer"),
// or `name` is a run of the folder's words written together ("signtool" in
// "SignTool 10").
bool named_as_word_of(std::string_view name, std::string_view folder);

}  // namespace pinwright
