// Opening the tool's own files (own_file.h) for the Windows files of this
// folder that keep them: opened without following a link, and checked by
// the handle for what the name really holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32.h"
#include "platform/win_handle.h"
#include "utils/result.h"

namespace pinwright {

// One file of the tool's own, opened: the handle, or the system's error
// code, or what stands in the way (see `what_is_in_the_way`), in which case
// there is no handle: what was opened has been closed again untouched.
struct OwnFileOpen {
  UniqueHandle file;
  DWORD code = ERROR_SUCCESS;
  std::optional<std::string> in_the_way;
};

// Opens `path` as CreateFileW does with these arguments, but never through a
// link (FILE_FLAG_OPEN_REPARSE_POINT is added to `flags`), and keeps the
// handle only when it is a plain file that can be the tool's own. A folder
// in its place is told as such, though the system refuses to open it.
// `flags` must not ask for deletion on close: a name that holds a link
// would take the deletion to what it leads to, as it does on Wine.
OwnFileOpen open_own_file(const std::filesystem::path& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);

// What stands in the way at `path`, now open as `file`; nothing for a plain
// file of the tool's own.
std::optional<std::string> what_is_in_the_way(HANDLE file, const std::filesystem::path& path);

// The whole text of the open `file`, read from where it stands, which is
// at `path` (`kind` says what it is, for the error): an error naming it when
// it cannot be read or is larger than `max_bytes`.
Result<std::string> read_open_file(HANDLE file, const std::filesystem::path& path, std::uint64_t max_bytes,
                                   std::string_view kind);

// The final path of the open `file`, as the system resolves it, without the
// "\\?\" of the form the system gives it in; nothing when the system cannot
// tell it.
std::optional<std::wstring> final_path_of(HANDLE file);

}  // namespace pinwright
