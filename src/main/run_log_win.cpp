// The log's file, read and replaced as the ledger's is, by one run at a
// time; with the Windows layer, since the ledger's file functions live
// there.
#include "platform/win32.h"  // before the other Windows headers

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "main/run_log.h"
#include "platform/win_error.h"
#include "platform/win_handle.h"
#include "report/catalogue.h"
#include "shortcut/ledger_file.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

// Thirty lines of a run's document each; a log far larger than that is not
// one this program wrote, and is not read into memory.
constexpr std::uint64_t kMaxLogBytes = 64LL * 1024 * 1024;

// A run holds the lock for as long as it takes to read and replace a small
// file; runs that wait for one another wait this long at most.
constexpr std::chrono::milliseconds kLockWait{30'000};
constexpr std::chrono::milliseconds kLockPoll{20};

// The lock file beside a log.
std::filesystem::path lock_path(const std::filesystem::path& log) {
  std::filesystem::path lock = log;
  lock += L".pinwright-lock";
  return lock;
}

Error lock_error(const std::filesystem::path& lock, DWORD code) {
  return win32_error(code, "cannot lock the log with " + path_text(lock) + ": ");
}

// The right to read and replace one log, held by one run at a time across
// all processes: its lock file, open without sharing. The lock file is made
// new and removed when it is closed, which the system also does for a
// process that dies. A file of that name that is there already and is not
// held (left by a machine that stopped, or somebody's own) is held open
// instead and left where it is: it is never removed, not being this run's.
Result<UniqueHandle> lock_log(const std::filesystem::path& log) {
  const std::filesystem::path lock = lock_path(log);
  const auto start = std::chrono::steady_clock::now();
  while (true) {
    UniqueHandle made(CreateFileW(lock.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (made) return made;
    DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
      UniqueHandle found(
          CreateFileW(lock.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (found) return found;
      code = GetLastError();
      // Gone since: the run that held it has just finished.
      if (code == ERROR_FILE_NOT_FOUND) continue;
    }
    // A lock file just released may still be in the middle of being
    // removed, which also denies access; without a lock file, access is
    // denied for good.
    const bool held = code == ERROR_SHARING_VIOLATION ||
                      (code == ERROR_ACCESS_DENIED && GetFileAttributesW(lock.c_str()) != INVALID_FILE_ATTRIBUTES);
    if (!held) return lock_error(lock, code);
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= kLockWait) {
      return make_error("the log is in use by another run of Pinwright; gave up after " +
                        std::to_string(kLockWait.count() / 1000) + " s");
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(kLockWait - waited);
    std::this_thread::sleep_for(std::min(kLockPoll, left));
  }
}

}  // namespace

Result<void> check_log(const std::filesystem::path& path) {
  // Read while no other run replaces it: an open file cannot be replaced.
  if (std::error_code error; !std::filesystem::exists(path, error)) return {};
  Result<UniqueHandle> lock = lock_log(path);
  if (!lock) return lock.error();
  Result<std::optional<std::string>> existing = read_small_file(path, kMaxLogBytes, "log");
  if (!existing) return existing.error();
  if (*existing && !is_run_log(**existing)) return make_error(Catalogue::text("log.foreign"));
  return {};
}

Result<void> append_to_log(const std::filesystem::path& path, std::string_view line) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) return make_error("cannot create " + path_text(path.parent_path()) + ": " + error.message());

  Result<UniqueHandle> lock = lock_log(path);
  if (!lock) return lock.error();
  Result<std::optional<std::string>> existing = read_small_file(path, kMaxLogBytes, "log");
  if (!existing) return existing.error();
  if (*existing && !is_run_log(**existing)) return make_error(Catalogue::text("log.foreign"));
  return replace_file_contents_through_own_temporary(path, log_with_line(existing->value_or(""), line));
}

}  // namespace pinwright
