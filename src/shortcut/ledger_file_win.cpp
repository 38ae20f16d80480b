#include "platform/win32.h"  // before the other Windows headers

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <thread>
#include <utility>

#include "platform/win_error.h"
#include "platform/win_handle.h"
#include "shortcut/ledger_file.h"
#include "shortcut/own_file_win.h"
#include "utils/fnv1a.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

// Temporary files that one process leaves behind only when the machine
// stops under it: a few at most.
constexpr int kMaxTemporaryNumber = 100;

// A ledger lists shortcuts in a few hundred bytes each; a file far larger
// than any real ledger is refused before it is read into memory.
constexpr std::uint64_t kMaxLedgerBytes = 64LL * 1024 * 1024;

constexpr DWORD kReadChunk = 64 * 1024;
constexpr std::chrono::milliseconds kLockPoll{50};
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::filesystem::path ledger_path(const std::filesystem::path& folder) { return folder / to_path(kLedgerFileName); }

// "`what` `path`: the system's reason", for the calling thread's last error.
Error file_error(std::string_view what, const std::filesystem::path& path, DWORD code = GetLastError()) {
  return win32_error(code, std::string(what) + " " + path_text(path) + ": ");
}

bool is_missing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

}  // namespace

Result<std::optional<std::string>> read_small_file(const std::filesystem::path& path, std::uint64_t max_bytes,
                                                   std::string_view kind) {
  UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD code = GetLastError();
    if (is_missing(code)) return std::optional<std::string>();
    return file_error("cannot open", path, code);
  }
  Result<std::string> text = read_open_file(file.get(), path, max_bytes, kind);
  if (!text) return text.error();
  return std::optional<std::string>(std::move(*text));
}

namespace {

// Removes the file at `path` when it goes out of scope, unless `keep` was
// called: the temporary file of a write that failed, which this write made
// new, so that what is there is its own.
class RemoveUnlessKept {
 public:
  explicit RemoveUnlessKept(std::filesystem::path path) : path_(std::move(path)) {}
  ~RemoveUnlessKept() {
    if (armed_ && !kept_) (void)remove_own_file(path_);
  }
  RemoveUnlessKept(const RemoveUnlessKept&) = delete;
  RemoveUnlessKept& operator=(const RemoveUnlessKept&) = delete;
  void arm() { armed_ = true; }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  bool armed_ = false;
  bool kept_ = false;
};

Result<void> write_whole_file(HANDLE file, std::string_view text, const std::filesystem::path& path) {
  while (!text.empty()) {
    DWORD written = 0;
    const auto piece = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
    if (!WriteFile(file, text.data(), piece, &written, nullptr)) return file_error("cannot write", path);
    text.remove_prefix(written);
  }
  // On the disk before the rename makes it the file.
  if (!FlushFileBuffers(file)) return file_error("cannot write", path);
  return {};
}

std::string wait_text(std::chrono::milliseconds wait) {
  const auto count = wait.count();
  return count % 1000 == 0 ? std::to_string(count / 1000) + " s" : std::to_string(count) + " ms";
}

}  // namespace

Result<std::optional<Ledger>, OwnFileError> read_ledger(const std::filesystem::path& folder) {
  const std::filesystem::path path = ledger_path(folder);
  Result<std::optional<std::string>, OwnFileError> text = read_own_file(path, kMaxLedgerBytes, "ledger");
  if (!text) return text.error();
  if (!*text) return std::optional<Ledger>();
  Result<Ledger> ledger = parse_ledger(**text);
  if (!ledger) return OwnFileError{make_error(path_text(path) + ": " + ledger.error().message)};
  return std::optional<Ledger>(std::move(*ledger));
}

Result<void> write_ledger(const std::filesystem::path& folder, const Ledger& ledger) {
  const std::filesystem::path path = ledger_path(folder);
  if (ledger.empty()) {
    if (auto removed = remove_own_file(path); !removed) return removed.error().error;
    return {};
  }
  // The rename below would put the new ledger in place of what the name
  // holds: never in place of what is not the tool's.
  if (auto checked = check_own_file(path); !checked) return checked.error().error;
  return replace_file_contents(path, folder / to_path(kLedgerTemporaryFileName), serialize_ledger(ledger), true);
}

namespace {

// Writes `text` to the temporary file that `file` has just made and puts it
// in the place of `path`; the temporary file is gone when this fails.
Result<void> write_and_rename(UniqueHandle file, const std::filesystem::path& temporary,
                              const std::filesystem::path& path, std::string_view text) {
  Result<void> written = write_whole_file(file.get(), text, temporary);
  // Closed before the rename or the removal: a file open without sharing
  // can be neither renamed nor removed.
  file.reset();
  if (written && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  const Error error = written ? file_error("cannot replace", path) : written.error();
  DeleteFileW(temporary.c_str());
  return error;
}

}  // namespace

Result<void> replace_file_contents(const std::filesystem::path& path, const std::filesystem::path& temporary,
                                   std::string_view text, bool hidden) {
  if (auto removed = remove_own_file(temporary); !removed) return removed.error().error;
  // Before the file's handle, so that the handle is closed first and the
  // file can be removed.
  RemoveUnlessKept remove_temporary(temporary);
  // Made new: a name taken meanwhile, by anything at all, fails the write.
  UniqueHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return file_error("cannot create", temporary);
  remove_temporary.arm();
  if (auto written = write_whole_file(file.get(), text, temporary); !written) return written;
  file.reset();  // a file open without sharing cannot be renamed
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return file_error("cannot replace", path);
  }
  remove_temporary.keep();
  return {};
}

Result<void> replace_file_contents_through_own_temporary(const std::filesystem::path& path, std::string_view text) {
  const std::string stem = ".pinwright-" + std::to_string(GetCurrentProcessId()) + "-";
  for (int number = 1; number <= kMaxTemporaryNumber; ++number) {
    std::filesystem::path temporary = path;
    temporary += to_path(stem + std::to_string(number) + ".tmp");
    // CREATE_NEW fails when the name is taken, so no file is written over.
    UniqueHandle file(
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return write_and_rename(std::move(file), temporary, path, text);
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) return file_error("cannot create", temporary, code);
  }
  return make_error("cannot replace " + path_text(path) + ": the names of its temporary file up to " + stem +
                    std::to_string(kMaxTemporaryNumber) + ".tmp are all taken");
}

Result<std::filesystem::path> set_aside_ledger(const std::filesystem::path& folder) {
  Result<std::filesystem::path, OwnFileError> aside = set_aside_own_file(ledger_path(folder));
  if (!aside) return aside.error().error;
  return *aside;
}

Result<FileFingerprint> fingerprint_file(const std::filesystem::path& path) {
  UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return file_error("cannot open", path);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return file_error("cannot read", path);
  FileFingerprint fingerprint;
  fingerprint.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  fingerprint.last_write_time =
      (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;

  Fnv1a64 hash;
  std::array<std::byte, kReadChunk> buffer{};
  std::uint64_t total = 0;
  while (true) {
    DWORD read = 0;
    if (!ReadFile(file.get(), buffer.data(), kReadChunk, &read, nullptr)) return file_error("cannot read", path);
    if (read == 0) break;
    hash.add(std::span(buffer).first(read));
    total += read;
  }
  // Another program wrote to it meanwhile: the size and the bytes would not
  // describe one file.
  if (total != fingerprint.size) return make_error(path_text(path) + " changed while it was read");
  fingerprint.hash = hash.value();
  return fingerprint;
}

bool has_size_and_time(const std::filesystem::path& path, const FileFingerprint& fingerprint) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  const std::uint64_t time =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && size == fingerprint.size &&
         time == fingerprint.last_write_time;
}

Result<LedgerLock> LedgerLock::acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                                       int* pauses) {
  const std::filesystem::path path = folder / to_path(kLedgerLockFileName);
  const auto cannot_lock = [&](const std::string& reason) {
    return make_error("cannot lock the ledger of " + path_text(folder) + ": " + reason);
  };
  const auto start = std::chrono::steady_clock::now();
  bool held = false;  // another run was seen holding it
  DWORD code = ERROR_SUCCESS;
  while (true) {
    // First a look, which makes the lock file when there is none: opened
    // for its attributes only, it never conflicts with a holder, and what
    // is not the tool's own is refused before anything could remove it.
    const OwnFileOpen look = open_own_file(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN);
    if (look.in_the_way) return cannot_lock(not_own_file_text(path_text(path), *look.in_the_way));
    bool again = false;
    if (!look.file) {
      code = look.code;
      // A lock file just released may still be in the middle of being
      // deleted, which denies access; without a lock file, access is
      // denied for good.
      again = code == ERROR_ACCESS_DENIED && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    } else {
      // No sharing: a second open fails with a sharing violation while
      // this one lasts. Delete on close: the system removes the file when
      // the handle closes, also when it closes it for a process that died.
      UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr));
      if (file) {
        // What was looked at a moment ago may have been replaced since.
        // (Closing the handle removes it all the same: only another program
        // that swaps the name in that very moment can come to this.)
        if (std::optional<std::string> in_the_way = what_is_in_the_way(file.get(), path)) {
          return cannot_lock(not_own_file_text(path_text(path), *in_the_way));
        }
        return LedgerLock(file.release());
      }
      code = GetLastError();
      held = held || code == ERROR_SHARING_VIOLATION;
      // Held, being deleted, or deleted since the look.
      again = code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED || is_missing(code);
    }
    if (!again) return file_error("cannot lock the ledger of", folder, code);
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= wait) {
      if (!held) return file_error("cannot lock the ledger of", folder, code);
      return make_error("the ledger of " + path_text(folder) +
                        " is in use by another run of Pinwright; gave up after " + wait_text(wait));
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wait - waited);
    std::this_thread::sleep_for(std::min(kLockPoll, left));
    if (pauses != nullptr) ++*pauses;
  }
}

LedgerLock::LedgerLock(LedgerLock&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}

LedgerLock& LedgerLock::operator=(LedgerLock&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) CloseHandle(file_);
    file_ = std::exchange(other.file_, nullptr);
  }
  return *this;
}

LedgerLock::~LedgerLock() {
  if (file_ != nullptr) CloseHandle(file_);
}

}  // namespace pinwright
