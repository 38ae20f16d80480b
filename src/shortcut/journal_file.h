// The journal's file beside the ledger: appended to line by line, read
// back, and removed once the ledger has absorbed it. Only the holder of the
// folder's LedgerLock touches it. It is a plain file of the tool's own
// (own_file.h): what is not is never read, written, renamed or removed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shortcut/own_file.h"
#include "utils/result.h"

namespace pinwright {

// An open journal that lines are added to at its end.
class JournalWriter {
 public:
  // Opens the journal of `folder`, making it when there is none. A journal
  // whose last line was cut short gets a line break first, so that the
  // next line is read as a line of its own. Fails when the name holds what
  // is not the tool's own.
  static Result<JournalWriter> open(const std::filesystem::path& folder);

  // Adds `line` (with its line break). With `flush`, the line is on the
  // disk, through every cache, when this returns: what is written after it
  // can then never be there without it.
  Result<void> append(std::string_view line, bool flush);

  JournalWriter(JournalWriter&& other) noexcept;
  JournalWriter& operator=(JournalWriter&& other) noexcept;
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;
  ~JournalWriter();

 private:
  JournalWriter(void* file, std::filesystem::path path) : file_(file), path_(std::move(path)) {}

  void* file_ = nullptr;  // the journal's HANDLE
  std::filesystem::path path_;
};

// The text of `folder`'s journal, or nothing when there is none. An error
// when it cannot be read, is larger than any journal the tool writes, or is
// not the tool's own (`in_the_way`).
Result<std::optional<std::string>, OwnFileError> read_journal(const std::filesystem::path& folder);

// Renames `folder`'s journal, which could not be read, to the first free
// ".pinwright.json.journal.unreadable-N" (see `set_aside_own_file`).
Result<std::filesystem::path, OwnFileError> set_aside_journal(const std::filesystem::path& folder);

// Removes `folder`'s journal; that there is none is no error.
Result<void, OwnFileError> remove_journal(const std::filesystem::path& folder);

}  // namespace pinwright
