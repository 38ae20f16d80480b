// The variable table of this machine: known folders and the environment.
#include "platform/win32.h"  // before the other Windows headers

#include <filesystem>

#include "config/known_folders_win.h"
#include "config/path_variables.h"
#include "platform/win_text.h"

namespace pinwright {

namespace {

// Ties a variable's name to the id the shell knows its folder by. The name is written here in
// mixed case for reading only: PathVariables lowercases names before it compares them.
struct KnownFolderVariable {
  const char* name;
  GUID id;
};

// {F38BF404-1D43-42F2-9305-67DE0B28FC23}
constexpr GUID kFolderWindows = {0xF38BF404, 0x1D43, 0x42F2, {0x93, 0x05, 0x67, 0xDE, 0x0B, 0x28, 0xFC, 0x23}};

// The folders offered as variables, in the order they enter the table.
constexpr KnownFolderVariable kKnownFolderVariables[] = {
    {"ProgramFiles(x86)", {0x7C5A40EF, 0xA0FB, 0x4BFC, {0x87, 0x4A, 0xC0, 0xF2, 0xE0, 0xB9, 0xFA, 0x8E}}},
    {"Desktop", {0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}}},
    {"Downloads", {0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}}},
    {"Videos", {0x18989B1D, 0x99B5, 0x455B, {0x84, 0x1C, 0xAB, 0x7C, 0x74, 0xE4, 0xDD, 0xFC}}},
    {"Pictures", {0x33E28130, 0x4E1E, 0x4676, {0x83, 0x5A, 0x98, 0x39, 0x5C, 0x3B, 0xC3, 0xBB}}},
    {"Music", {0x4BD8D571, 0x6D19, 0x48D3, {0xBE, 0x97, 0x42, 0x22, 0x20, 0x08, 0x0E, 0x43}}},
    {"Favorites", {0x1777F761, 0x68AD, 0x4D8A, {0x87, 0xBD, 0x30, 0xB7, 0x59, 0xFA, 0x33, 0xDD}}},
    {"Personal", {0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}}},
    {"PublicDesktop", {0xC4AA340D, 0xF20F, 0x4863, {0xAF, 0xEF, 0xF8, 0x7E, 0xF2, 0xE6, 0xBA, 0x25}}},
    {"PublicDownloads", {0x3D644C9B, 0x1FB8, 0x4F30, {0x9B, 0x45, 0xF6, 0x70, 0x23, 0x5F, 0x79, 0xC0}}},
    {"PublicVideos", {0x2400183A, 0x6185, 0x49FB, {0xA2, 0xD8, 0x4A, 0x39, 0x2A, 0x60, 0x2B, 0xA3}}},
    {"PublicPictures", {0xB6EBFB86, 0x6907, 0x413C, {0x9A, 0xF7, 0x4F, 0xC2, 0xAB, 0xF0, 0x7C, 0xC5}}},
    {"PublicMusic", {0x3214FAB5, 0x9757, 0x4298, {0xBB, 0x61, 0x92, 0xA9, 0xDE, 0xAA, 0x44, 0xFF}}},
    {"PublicPersonal", {0xED4824AF, 0xDCE4, 0x45A8, {0x81, 0xE2, 0xFC, 0x79, 0x65, 0x08, 0x36, 0x34}}},
    {"Programs", {0xA77F5D77, 0x2E2B, 0x44C3, {0xA6, 0xA2, 0xAB, 0xA6, 0x01, 0x05, 0x4A, 0x51}}},
    {"SendTo", {0x8983036C, 0x27C0, 0x404B, {0x8F, 0x08, 0x10, 0x2D, 0x10, 0xDC, 0xFD, 0x74}}},
    {"StartMenu", {0x625B53C3, 0xAB48, 0x4EC1, {0xBA, 0x1F, 0xA1, 0xEF, 0x41, 0x46, 0xFC, 0x19}}},
    {"Startup", {0xB97D20BB, 0xF46A, 0x4C97, {0xBA, 0x10, 0x5E, 0x36, 0x08, 0x43, 0x08, 0x54}}},
    {"QuickLaunch", {0x52A4F021, 0x7B75, 0x48A9, {0x9F, 0x6B, 0x4B, 0x87, 0xA2, 0x10, 0xBC, 0x8F}}},
};

// Owns a copy of the process environment from construction to destruction. When Windows cannot
// supply one the pointer is null, and then for_each visits nothing and the destructor frees
// nothing.
class EnvironmentBlock {
 public:
  EnvironmentBlock() : block_(GetEnvironmentStringsW()) {}
  ~EnvironmentBlock() {
    if (block_ != nullptr) FreeEnvironmentStringsW(block_);
  }
  // A copy would hold the same pointer, and the block would be freed twice.
  EnvironmentBlock(const EnvironmentBlock&) = delete;
  EnvironmentBlock& operator=(const EnvironmentBlock&) = delete;

  // Calls `visit(name, value)` for each variable in block order. A name may
  // begin with "=": "=C:=C:\dir" holds drive C:'s current folder.
  template <typename Visit>
  void for_each(Visit visit) const {
    if (block_ == nullptr) return;
    // The block is a run of null-terminated strings closed by an empty one, such as A=1, B=2, then
    // a lone null. The step is the string's length plus its terminator: 3 + 1 = 4 characters from
    // A=1 to B=2.
    for (const wchar_t* entry = block_; *entry != L'\0'; entry += std::wstring_view(entry).size() + 1) {
      const std::wstring_view text(entry);
      // Searching from index 1 keeps a leading "=" in the name: "=C:=C:\dir" splits at index 3
      // into "=C:" and "C:\dir". An entry without a later "=" has no value to give and is skipped.
      const auto equals = text.find(L'=', 1);
      if (equals == std::wstring_view::npos) continue;
      visit(from_wide(text.substr(0, equals)), from_wide(text.substr(equals + 1)));
    }
  }

 private:
  wchar_t* block_;
};

}  // namespace

// The order of the steps is the order of precedence. add_variable drops a name already present,
// and PathVariables keeps the first of two that differ in case, so an environment variable called
// DESKTOP is stored but %Desktop% still finds the shell's folder.
VariableTable build_variable_table(const std::optional<std::string>& context) {
  VariableTable table;
  if (context) {
    // For D:\Apps\list.ini this gives D:\Apps, then the whole path, then D: as the three values.
    add_variable(table, "CurDir", path_text(to_path(*context).parent_path()));
    add_variable(table, "CurFile", *context);
    add_variable(table, "CurDrv", drive_of(*context));
  }
  // Program Files is always the folder beside Windows, whatever the
  // environment or the bitness of this process says.
  if (auto windows = get_known_folder(kFolderWindows)) {
    // C:\Windows has the parent C:\, which gives C:\Program Files. Without a Windows folder
    // nothing is added here, and the environment's own ProgramFiles can fill the name.
    add_variable(table, "ProgramFiles", path_text(to_path(*windows).parent_path() / L"Program Files"));
  }
  for (const auto& folder : kKnownFolderVariables) {
    // A folder the shell cannot give is left out, which leaves its name free for the environment.
    if (auto path = get_known_folder(folder.id)) add_variable(table, folder.name, std::move(*path));
  }
  // The temporary lives until the end of this statement, so the block is freed only after the last
  // visit.
  EnvironmentBlock().for_each(
      [&](std::string name, std::string value) { add_variable(table, std::move(name), std::move(value)); });
  return table;
}

std::string expand_path_variables(std::string_view text, const std::optional<std::string>& context) {
  return expand_with_table(text, build_variable_table(context));
}

}  // namespace pinwright
