/*
 * Reads folders and answers questions about single paths through the Win32 API. A listing takes
 * attributes and sizes from the find data and opens no entry, so a link is described as itself.
 * The other path queries open the path through one helper that follows links, then ask the handle.
 * Failures come back as an error, an empty optional or FollowedKind::Missing.
 */
#include "platform/win32.h"  // before the other Windows headers

#include "platform/directory_walk.h"
#include "platform/win_error.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"

namespace pinwright {

namespace {

// Symbolic links, junctions and other name surrogates are links; Microsoft's
// data tags (cloud placeholders, deduplicated or compressed files) are
// ordinary files and folders. A tag that is neither (Wine reports junk
// here) counts as a link: a link is never followed by mistake.
bool is_link(const WIN32_FIND_DATAW& data) {
  // dwReserved0 holds a reparse tag only when this attribute is set, so it must be tested first.
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  const DWORD tag = data.dwReserved0;
  const bool name_surrogate = (tag & 0x20000000) != 0;
  const bool microsoft = (tag & 0x80000000) != 0;
  // A symbolic link's tag, 0xA000000C, has both bits and is a link; 0x9000001A, a cloud tag, has
  // only the Microsoft bit and is not.
  return name_surrogate || !microsoft;
}

UniqueHandle open_for_metadata(const std::filesystem::path& path) {
  // c_str() would end at the NUL and name a different file. The error is set by hand so that
  // callers reading the last error get a fitting one.
  if (has_embedded_nul(path)) {
    SetLastError(ERROR_INVALID_NAME);
    return UniqueHandle(nullptr);
  }
  // Access 0 is enough to query attributes, size and final path. Without
  // FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened; FILE_FLAG_OPEN_REPARSE_POINT is left
  // out so that links are followed.
  return UniqueHandle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::size_t g_listings_read = 0;

Result<std::vector<DirEntry>> read_directory(const std::filesystem::path& folder) {
  // Counted before the attempt, so a folder that cannot be read counts too.
  ++g_listings_read;
  WIN32_FIND_DATAW data;
  const FindHandle find(FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) {
    // Only an empty drive root has not even "." and "..".
    if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
      return make_error(path_text(folder) + ": " + win32_error_text(error));
    }
    return std::vector<DirEntry>{};
  }
  std::vector<DirEntry> entries;
  do {
    const std::wstring_view name(data.cFileName);
    // Taking these in would make a walk enter the same folder again or climb to its parent.
    if (name == L"." || name == L"..") continue;
    DirEntry entry;
    entry.path = folder / name;
    entry.is_directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.is_symlink = is_link(data);
    // The high half is widened before the shift: high 1 and low 5 give 4294967301.
    entry.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    entries.push_back(std::move(entry));
  } while (FindNextFileW(find.get(), &data));
  // FindNextFileW returns false both at the end and on a failure; only the last error tells them
  // apart. After a failure the entries read so far are dropped, so a partial listing never passes
  // for a whole one.
  if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES) {
    return make_error(path_text(folder) + ": " + win32_error_text(error));
  }
  return entries;
}

}  // namespace

std::size_t folder_listings_read() { return g_listings_read; }

Result<std::vector<DirEntry>> list_directory(const std::filesystem::path& folder) { return read_directory(folder); }

FollowedKind followed_kind(const std::filesystem::path& path) {
  const UniqueHandle handle = open_for_metadata(path);
  BY_HANDLE_FILE_INFORMATION info;
  // Missing also covers a path that exists but cannot be opened or queried.
  if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return FollowedKind::Missing;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FollowedKind::Directory : FollowedKind::File;
}

std::optional<std::uint64_t> followed_file_size(const std::filesystem::path& path) {
  const UniqueHandle handle = open_for_metadata(path);
  LARGE_INTEGER size;
  // The size comes from the opened handle, so for a link it is the target's, unlike
  // DirEntry::size.
  if (!handle || !GetFileSizeEx(handle.get(), &size)) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

Result<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
  const UniqueHandle handle = open_for_metadata(path);
  if (!handle) return last_win32_error();
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return last_win32_error();
    // On success the length leaves out the NUL; when the buffer is too small it counts it. A
    // 300-character path first gives 301 against 260, then 300 against 301, which ends the loop.
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(length);
  }
  // \\?\C:\dir is C:\dir, \\?\UNC\server\share is \\server\share.
  if (buffer.rfind(LR"(\\?\UNC\)", 0) == 0) return std::filesystem::path(L"\\" + buffer.substr(7));
  // Tested after the UNC form, which starts with the same four characters and would be left here
  // as UNC\server\share.
  if (buffer.rfind(LR"(\\?\)", 0) == 0) return std::filesystem::path(buffer.substr(4));
  return std::filesystem::path(buffer);
}

}  // namespace pinwright
