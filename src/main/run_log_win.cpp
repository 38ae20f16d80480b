#include "platform/win32.h"  // before the other Windows headers

#include <algorithm>
#include <string>
#include <system_error>

#include "main/run_log.h"
#include "platform/win_error.h"
#include "platform/win_handle.h"
#include "shortcut/ledger_file.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

// Thirty lines of a run's document each; a log far larger than that is not
// one this program wrote, and is not read into memory.
constexpr std::uint64_t kMaxLogBytes = 64LL * 1024 * 1024;

Error file_error(std::string_view what, const std::filesystem::path& path, DWORD code = GetLastError()) {
  return make_error(std::string(what) + " " + path_text(path) + ": " + win32_error_text(code));
}

}  // namespace

Result<void> append_to_log(const std::filesystem::path& path, std::string_view line) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) return make_error("cannot create " + path_text(path.parent_path()) + ": " + error.message());

  Result<std::optional<std::string>> existing = read_small_file(path, kMaxLogBytes, "log");
  if (!existing) return existing.error();
  const std::string text = log_with_line(existing->value_or(""), line);

  std::filesystem::path temporary = path;
  temporary += L".tmp";
  UniqueHandle file(
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return file_error("cannot create", temporary);
  std::string_view rest = text;
  bool written = true;
  while (written && !rest.empty()) {
    DWORD done = 0;
    const auto piece = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 30));
    written = WriteFile(file.get(), rest.data(), piece, &done, nullptr) != 0;
    rest.remove_prefix(done);
  }
  // On the disk before the rename makes it the log.
  if (!written || !FlushFileBuffers(file.get())) {
    const DWORD code = GetLastError();
    file.reset();
    DeleteFileW(temporary.c_str());
    return file_error("cannot write", temporary, code);
  }
  file.reset();  // a file open without sharing cannot be renamed
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = GetLastError();
    DeleteFileW(temporary.c_str());
    return file_error("cannot replace", path, code);
  }
  return {};
}

}  // namespace pinwright
