/*
 * Opens, reads, renames and deletes the tool's own files through Win32 handles. The operations
 * that touch such a file pass through one opening function, which does not follow a link and gives
 * back a handle, words for what is in the way, or the system's error code. What follows works on
 * that same handle rather than on the name, so the file that was checked is the one read, renamed
 * or removed. Failures come out in two kinds, told apart by `in_the_way`: an ordinary error, and a
 * name that must be left as it is.
 */
#include "platform/win32.h"  // before the other Windows headers

#include <string>
#include <utility>
#include <vector>

#include "platform/win_error.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"
#include "shortcut/own_file.h"
#include "shortcut/own_file_win.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

constexpr std::string_view kSetAsideSuffix = ".unreadable-";
constexpr int kMaxSetAsideNumber = 1000;
// Sharing deletion as well lets these handles coexist with another one that has the file open for
// deletion or renaming; without it such an open would fail with a sharing violation.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The default argument is evaluated at each call, so no other system call may come between the
// failure and this one. Where one does, the caller saves the code first and passes it.
Error file_error(std::string_view what, const std::filesystem::path& path, DWORD code = GetLastError()) {
  return win32_error(code, std::string(what) + " " + path_text(path) + ": ");
}

OwnFileError plain_error(Error error) { return OwnFileError{std::move(error), false}; }

OwnFileError in_the_way_error(const std::filesystem::path& path, const std::string& what) {
  return OwnFileError{make_error(not_own_file_text(path_text(path), what)), true};
}

// A missing parent folder counts as a missing file too.
bool is_missing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// The cast comes before the shift, because shifting a 32-bit value by 32 is undefined. High 1 and
// low 5 give 4294967301.
std::uint64_t join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// The final path of the folder at `path`; nothing when it cannot be told.
std::optional<std::wstring> final_path_of_folder(const std::filesystem::path& path) {
  // FILE_FLAG_BACKUP_SEMANTICS opens folders.
  const UniqueHandle folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder) return std::nullopt;
  return final_path_of(folder.get());
}

FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileIdentity{info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow)};
}

// Marks the open `file` to be deleted once its last handle closes: the
// file itself, whatever name it is reached by meanwhile.
bool delete_by_handle(HANDLE file) {
  // The handle must have been opened with DELETE access, or the call fails.
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition)) != 0;
}

// `path` in the system's own form, which a rename through a handle takes:
// "\??\C:\x" or "\??\UNC\server\share\x".
std::wstring nt_path(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::wstring text = std::filesystem::absolute(path, ignored).wstring();
  if (text.starts_with(L"\\\\?\\")) return L"\\??\\" + text.substr(4);
  if (text.starts_with(L"\\\\")) return L"\\??\\UNC\\" + text.substr(2);
  return L"\\??\\" + text;
}

}  // namespace

std::optional<std::wstring> final_path_of(HANDLE file) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    // On success the length leaves out the closing zero, so it is below the buffer's size. When
    // the buffer is too small it is the size needed, zero included: a path of 300 characters gives
    // 301, the buffer grows to that, and the next round gives 300. It loops because the path may
    // grow between two calls.
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(length);
  }
  constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
  constexpr std::wstring_view kVerbatim = L"\\\\?\\";
  // The longer prefix goes first, as the shorter one matches it too: "\\?\UNC\server\share\x" must
  // become "\\server\share\x", not "UNC\server\share\x".
  if (buffer.starts_with(kUnc)) return L"\\\\" + buffer.substr(kUnc.size());
  if (buffer.starts_with(kVerbatim)) return buffer.substr(kVerbatim.size());
  return buffer;
}

// Only gathers the facts from the open handle; the overload that takes OwnFileFacts decides and
// finds the words.
std::optional<std::string> what_is_in_the_way(HANDLE file, const std::filesystem::path& path) {
  OwnFileFacts facts;
  facts.on_disk = GetFileType(file) == FILE_TYPE_DISK;
  BY_HANDLE_FILE_INFORMATION info{};
  if (facts.on_disk && GetFileInformationByHandle(file, &info)) {
    facts.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.reparse_point = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    facts.names = info.nNumberOfLinks;
  }
  // Windows opens a link itself, and the attributes tell it; Wine follows
  // a symbolic link to a file all the same and shows its target as a plain
  // file, which only its final path gives away. When the system cannot
  // tell final paths, the attributes have to do.
  const std::optional<std::wstring> opened = final_path_of(file);
  // The parent is resolved with its links followed, so a folder that is itself reached through a
  // junction is no obstacle. With D:\menu leading to C:\real, the file opens as C:\real\x and is
  // compared with C:\real plus x, which match.
  const std::optional<std::wstring> folder = final_path_of_folder(path.parent_path());
  if (opened && folder &&
      !same_path(std::filesystem::path(*opened), std::filesystem::path(*folder) / path.filename())) {
    facts.leads_to = from_wide(*opened);
  }
  return what_is_in_the_way(facts);
}

// An empty handle goes with both kinds of failure, so a caller that reports errors must look at
// `in_the_way` before `file`. `code` is set only when the open itself failed.
OwnFileOpen open_own_file(const std::filesystem::path& path, DWORD access, DWORD share, DWORD disposition,
                          DWORD flags) {
  OwnFileOpen opened;
  opened.file = UniqueHandle(
      CreateFileW(path.c_str(), access, share, nullptr, disposition, flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!opened.file) {
    // Saved at once, since the attribute query below may replace the last error.
    opened.code = GetLastError();
    // The system refuses to open a folder as a file.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Access is also denied for a plain file the user has no rights to, so the attributes must
    // confirm a folder. A link to a folder carries both attributes and is told as a link.
    if (opened.code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      opened.in_the_way = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? "a link" : "a folder";
    }
    return opened;
  }
  opened.in_the_way = what_is_in_the_way(opened.file.get(), path);
  // Closing the handle here keeps every caller from acting on what is not the tool's.
  if (opened.in_the_way) opened.file.reset();
  return opened;
}

// Reads from the handle's current position, so the handle must still stand at the start of the
// file.
Result<std::string> read_open_file(HANDLE file, const std::filesystem::path& path, std::uint64_t max_bytes,
                                   std::string_view kind) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return file_error("cannot read", path);
  // Checked before the buffer is made, so an oversized file costs no memory. A file of exactly
  // `max_bytes` is still read.
  if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    return make_error(path_text(path) + " is too large for a " + std::string(kind) + " (" +
                      std::to_string(size.QuadPart) + " bytes)");
  }
  std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  // One read may give less than was asked for: 10 bytes may come as 6 and then 4. What is added to
  // the file after its size was taken is not read.
  while (done < text.size()) {
    DWORD read = 0;
    if (!ReadFile(file, text.data() + done, static_cast<DWORD>(text.size() - done), &read, nullptr)) {
      return file_error("cannot read", path);
    }
    if (read == 0) break;  // the file shrank while it was read
    done += read;
  }
  // Cuts off the zeros left at the end when the file shrank.
  text.resize(done);
  return text;
}

Result<std::optional<std::string>, OwnFileError> read_own_file(const std::filesystem::path& path,
                                                               std::uint64_t max_bytes, std::string_view kind) {
  const OwnFileOpen opened = open_own_file(path, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (opened.in_the_way) return in_the_way_error(path, *opened.in_the_way);
  if (!opened.file) {
    // No file is a success holding nothing, which differs from an empty file, whose result holds
    // an empty string.
    if (is_missing(opened.code)) return std::optional<std::string>();
    return plain_error(file_error("cannot open", path, opened.code));
  }
  Result<std::string> text = read_open_file(opened.file.get(), path, max_bytes, kind);
  if (!text) return plain_error(text.error());
  return std::optional<std::string>(std::move(*text));
}

// Asks for the attributes alone, not the contents. The handle closes on return, so the answer
// holds only for that moment.
Result<void, OwnFileError> check_own_file(const std::filesystem::path& path) {
  const OwnFileOpen opened = open_own_file(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, 0);
  if (opened.in_the_way) return in_the_way_error(path, *opened.in_the_way);
  if (!opened.file && !is_missing(opened.code)) return plain_error(file_error("cannot open", path, opened.code));
  return {};
}

Result<void, OwnFileError> remove_own_file(const std::filesystem::path& path) {
  // DELETE is what the deletion needs; the attributes are read by the check inside the open.
  const OwnFileOpen opened = open_own_file(path, DELETE | FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, 0);
  if (opened.in_the_way) return in_the_way_error(path, *opened.in_the_way);
  if (!opened.file) {
    if (is_missing(opened.code)) return {};
    return plain_error(file_error("cannot remove", path, opened.code));
  }
  if (!delete_by_handle(opened.file.get())) return plain_error(file_error("cannot remove", path));
  return {};
}

Result<std::filesystem::path, OwnFileError> set_aside_own_file(const std::filesystem::path& path) {
  const OwnFileOpen opened = open_own_file(path, DELETE | FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, 0);
  if (opened.in_the_way) return in_the_way_error(path, *opened.in_the_way);
  // Unlike in a removal, a missing file is an error here, as there is nothing to rename.
  if (!opened.file) return plain_error(file_error("cannot set aside", path, opened.code));
  for (int number = 1; number <= kMaxSetAsideNumber; ++number) {
    std::filesystem::path aside = path;
    // `+=` adds to the name itself, where `/=` would start a new path component: "x.json" becomes
    // "x.json.unreadable-1".
    aside += to_path(std::string(kSetAsideSuffix) + std::to_string(number));
    // Renamed through its handle: the file that was checked, whatever the
    // name holds meanwhile. Without ReplaceIfExists the rename fails when
    // the name is taken, so no earlier file is ever overwritten.
    const std::wstring target = nt_path(aside);
    // The structure already has room for one character of the name, so the zero-filled buffer also
    // leaves space for a closing zero. The length set below is in bytes and leaves that zero out.
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), rename->FileName);
    if (SetFileInformationByHandle(opened.file.get(), FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) {
      return aside;
    }
    const DWORD code = GetLastError();
    // Only a taken name is worth trying the next number for; another error ends the search at
    // once, with the file still under its old name.
    if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) {
      return plain_error(file_error("cannot set aside", path, code));
    }
  }
  return plain_error(make_error("cannot set aside " + path_text(path) + ": the names up to " +
                                path_text(path.filename()) + std::string(kSetAsideSuffix) +
                                std::to_string(kMaxSetAsideNumber) + " are all taken"));
}

Result<FileIdentity> identify_file(const std::filesystem::path& path) {
  // The backup flag is needed to open folders, which LedgerSet identifies as well as temporary
  // files. The other flag gives a link's own identity, not its target's.
  const UniqueHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return file_error("cannot open", path);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return file_error("cannot read", path);
  return identity_of(info);
}

bool remove_file_if(const std::filesystem::path& path, const FileIdentity& identity) {
  const OwnFileOpen opened = open_own_file(path, DELETE | FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, 0);
  // Also covers what is in the way, since `open_own_file` gives no handle for it.
  if (!opened.file) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  // Identity is read from the handle that is then deleted, so a file put under the name in between
  // is not touched.
  if (!GetFileInformationByHandle(opened.file.get(), &info) || identity_of(info) != identity) return false;
  return delete_by_handle(opened.file.get());
}

}  // namespace pinwright
