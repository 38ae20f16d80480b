// Installers, uninstallers and updaters: executables that come with a
// program, or bring one, but that nobody starts as the program itself.
// They are told by their file names and by the words of their version
// descriptions; never by the product name, which is the program's name
// ("Foo Setup" is a product, and its "Foo Setup Compiler" is no installer).
#pragma once

#include <optional>
#include <string_view>

namespace pinwright {

enum class ExecutableRole { Program, Installer, Uninstaller, Updater };

// The role that an executable's file stem gives it: unins000, uninst*,
// setup*, *setup, install*, update*. A stem that is the product's own
// name (`product`, when known) is the program's name, whatever it holds.
ExecutableRole role_by_file_name(std::string_view stem, std::optional<std::string_view> product);

// The role that a version description gives: one of its words says
// uninstall, installer, setup or updater, and that word is not a word of
// the product name.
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
// for one whose file name says installer, its product name could.
bool role_needs_version(std::string_view stem, bool named_like_folder);

// The component of the score details that names a role ("installer",
// "uninstaller", "updater"); nothing for a program.
std::optional<std::string_view> role_component(ExecutableRole role);

}  // namespace pinwright
