#include "platform/win32.h"  // before the other Windows headers

#include <utility>

#include "platform/win_error.h"
#include "platform/win_handle.h"
#include "shortcut/journal.h"
#include "shortcut/journal_file.h"
#include "shortcut/own_file_win.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

// A journal holds a few lines for each shortcut a run writes; one far
// larger than any real journal is not read.
constexpr std::uint64_t kMaxJournalBytes = 64LL * 1024 * 1024;

std::filesystem::path journal_path(const std::filesystem::path& folder) { return folder / to_path(kJournalFileName); }

Error file_error(std::string_view what, const std::filesystem::path& path, DWORD code = GetLastError()) {
  return win32_error(code, std::string(what) + " " + path_text(path) + ": ");
}

// Whether the last byte of the open `file` is a line break (or the file is empty).
bool ends_with_line_break(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart == 0) return true;
  LARGE_INTEGER last{};
  last.QuadPart = size.QuadPart - 1;
  char byte = 0;
  DWORD read = 0;
  OVERLAPPED at{};
  at.Offset = last.LowPart;
  at.OffsetHigh = static_cast<DWORD>(last.HighPart);
  return !ReadFile(file, &byte, 1, &read, &at) || read != 1 || byte == '\n';
}

}  // namespace

Result<JournalWriter> JournalWriter::open(const std::filesystem::path& folder) {
  const std::filesystem::path path = journal_path(folder);
  // The journal of a run that was just killed may still be open for a
  // moment, while the system closes that process's handles (after its lock,
  // which let this run in): the open is tried again for a while.
  constexpr int kAttempts = 40;
  constexpr DWORD kPauseMs = 25;
  OwnFileOpen opened;
  for (int attempt = 1;; ++attempt) {
    opened = open_own_file(path, GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN);
    if (opened.in_the_way) return make_error(not_own_file_text(path_text(path), *opened.in_the_way));
    if (opened.file) break;
    if (opened.code != ERROR_SHARING_VIOLATION || attempt == kAttempts) {
      return file_error("cannot open", path, opened.code);
    }
    Sleep(kPauseMs);
  }
  JournalWriter writer(opened.file.release(), path);
  if (!ends_with_line_break(writer.file_)) {
    if (auto mended = writer.append("\n", false); !mended) return mended.error();
  }
  return writer;
}

Result<void> JournalWriter::append(std::string_view line, bool flush) {
  // One call for the whole line: a run killed meanwhile leaves a line cut
  // short at the end at worst, which readers pass over.
  DWORD written = 0;
  if (!WriteFile(static_cast<HANDLE>(file_), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
      written != line.size()) {
    return file_error("cannot write", path_);
  }
  if (flush && !FlushFileBuffers(static_cast<HANDLE>(file_))) return file_error("cannot write", path_);
  return {};
}

JournalWriter::JournalWriter(JournalWriter&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), path_(std::move(other.path_)) {}

JournalWriter& JournalWriter::operator=(JournalWriter&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) CloseHandle(static_cast<HANDLE>(file_));
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

JournalWriter::~JournalWriter() {
  if (file_ != nullptr) CloseHandle(static_cast<HANDLE>(file_));
}

Result<std::optional<std::string>, OwnFileError> read_journal(const std::filesystem::path& folder) {
  return read_own_file(journal_path(folder), kMaxJournalBytes, "journal");
}

Result<std::filesystem::path, OwnFileError> set_aside_journal(const std::filesystem::path& folder) {
  return set_aside_own_file(journal_path(folder));
}

Result<void, OwnFileError> remove_journal(const std::filesystem::path& folder) {
  return remove_own_file(journal_path(folder));
}

}  // namespace pinwright
