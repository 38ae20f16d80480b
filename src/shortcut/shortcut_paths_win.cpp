/*
 * Asks Windows whether a path exists and which folders to search for icons, and takes a file stem
 * from the text of a path alone. The three functions work independently; only file_exists needs
 * the WOW64 check, which is made once per process.
 */
#include "platform/win32.h"  // before the other Windows headers

#include "config/known_folders_win.h"
#include "platform/directory_walk.h"
#include "platform/process.h"
#include "platform/win_text.h"
#include "shortcut/file_name.h"
#include "shortcut/shortcut_paths.h"
#include "template/template_context.h"

namespace pinwright {

namespace {

bool running_under_wow64() {
  static const bool wow64 = [] {
    BOOL result = FALSE;
    return IsWow64Process(GetCurrentProcess(), &result) && result;
  }();
  return wow64;
}

}  // namespace

bool file_exists(const std::string& path) {
  const std::filesystem::path tested = to_path(running_under_wow64() ? to_sysnative_path(path) : path);
  // c_str() ends at the first NUL, so the call below would test the shortened path and could find
  // a different file.
  if (has_embedded_nul(tested)) return false;  // a TOML "\u0000"
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExW(tested.c_str(), GetFileExInfoStandard, &data) != 0;
}

std::vector<std::filesystem::path> icon_search_folders(const std::filesystem::path& executable) {
  std::vector<std::filesystem::path> folders{executable.parent_path()};
  std::error_code error;
  // The error_code overload keeps an unavailable working folder from throwing.
  if (auto current = std::filesystem::current_path(error); !error) folders.push_back(std::move(current));
  if (const std::filesystem::path own = own_executable_path(); !own.empty()) folders.push_back(own.parent_path());
  if (auto system = get_known_folder(kFolderSystem)) folders.push_back(to_path(*system));
  return folders;
}

std::string stem_text(const std::filesystem::path& path) { return path_parts(as_utf16(path.native())).front(); }

}  // namespace pinwright
