// What an executable that comes with a program, or brings one, is for when
// nobody starts it as the program itself: installers, uninstallers,
// updaters, and helpers that serve the program (crash reporters, plug-in
// hosts, elevation and restart helpers, background services).
//
// They are told by the words of their file names and of their version
// descriptions; never by the product name alone, which is the program's
// name ("Foo Setup" is a product, and its "Foo Setup Compiler" is no
// installer; "Windows Script Host" is a program, not a helper). A word
// counts only as a word of its own: the runs of letters and of digits of a
// name, split where a lower-case letter meets an upper-case one
// ("UnityCrashHandler64" is unity, crash, handler, 64).
#pragma once

#include <optional>
#include <string_view>

namespace pinwright {

enum class ExecutableRole { Program, Installer, Uninstaller, Updater, Helper };

// The role that an executable's file stem gives it, by these principles:
// - A role word as a word of its own anywhere in the stem: uninstall,
//   uninst, unins000 (Inno Setup's), setup, install, installer, update,
//   updater ("Firefox Setup 128.0.3", "gnupg-uninstall"), and the older
//   spellings setup*, *setup, install*, update* of one word.
// - A downloaded installer carries its release in its name: a stem holding
//   a version number (3.12.4) that the product name (`product`) holds too
//   ("python-3.12.4-amd64" of product "Python 3.12.4 (64-bit)"); a program
//   names itself in its product name, without its version.
// - Redistributable packages of runtimes, which only install them (see the
//   classes in the implementation).
// - A helper's head word, the last word of the stem once build tags (x64,
//   64, console) are dropped, names a job of service (helper, host,
//   service, container, handler, worker, elevator, restarter, watcher,
//   notifier, reporter, agent, svc), alone or as the end of a compound word
//   ("nmhost", "crashreporter"); or a word of the stem is crash or
//   minidump.
// A stem that is the product's own name is the program's name, whatever it
// holds, unless it is nothing but a role word.
ExecutableRole role_by_file_name(std::string_view stem, std::optional<std::string_view> product);

// The role that a version description gives, the words of the product name
// aside: a word says uninstall, installer, install, setup or updater; the
// description or the product says redistributable; the description's head
// word (its last, before any "for" or "of") names a job of service as a
// file name's does, agent aside ("PuTTY SSH authentication agent" is
// Pageant, a program people start); or a word is crash or minidump.
ExecutableRole role_by_description(std::optional<std::string_view> description,
                                   std::optional<std::string_view> product);

// The file name's role, else the description's.
ExecutableRole executable_role(std::string_view stem, std::optional<std::string_view> description,
                               std::optional<std::string_view> product);

// The role of an executable of a program folder. One named like its folder
// (tool.exe in Tool) is taken for the folder's program, whatever its
// description says: only its file name may say otherwise.
ExecutableRole role_in_folder(std::string_view stem, bool named_like_folder,
                              std::optional<std::string_view> description, std::optional<std::string_view> product);

// Whether the version resource could change what `role_in_folder` says of
// the executable: for one not named like its folder, its description could;
// for one whose file name says installer, or holds a version number, its
// product name could.
bool role_needs_version(std::string_view stem, bool named_like_folder);

// The component of the score details that names a role ("installer",
// "uninstaller", "updater", "helper"); nothing for a program.
std::optional<std::string_view> role_component(ExecutableRole role);

// What tells an interpreter's windowless twin: its file stem, its
// subsystem and its version description.
struct TwinFacts {
  std::string_view stem;
  std::optional<bool> gui;
  std::optional<std::string_view> description;
};

// Whether `windowless` is the windowless twin of the console program
// `console` beside it: an interpreter ships a console build and a GUI
// build that runs scripts without a console window, named like it with a
// "w" added (pythonw beside python, javaw beside java), both describing
// themselves alike. Nobody starts the windowless one from a menu: it only
// runs what is given to it.
bool is_windowless_twin(const TwinFacts& windowless, const TwinFacts& console);

// The component of the score details that marks a windowless twin.
inline constexpr std::string_view kWindowlessTwinComponent = "windowless_twin";

}  // namespace pinwright
