// The ledger's file in the folder it describes: read, replaced at once,
// set aside when it cannot be read, and locked for the length of a run.
// The fingerprints it keeps are taken here too.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shortcut/ledger.h"
#include "shortcut/own_file.h"
#include "utils/result.h"

namespace pinwright {

// The file that a LedgerLock holds open beside the ledger.
inline constexpr std::string_view kLedgerLockFileName = ".pinwright.json.lock";

// Beside the ledger while it is being replaced; a leftover from a run that
// stopped midway is removed by the next write, or by the next run that
// takes the folder's lock.
inline constexpr std::string_view kLedgerTemporaryFileName = ".pinwright.json.tmp";

// The whole text of the file at `path`, a file the tool writes such as its
// log (`kind` says which, for the error). Nothing when the file does not
// exist; an error naming the file when it cannot be read or is larger than
// `max_bytes`, far beyond what a real one holds.
Result<std::optional<std::string>> read_small_file(const std::filesystem::path& path, std::uint64_t max_bytes,
                                                   std::string_view kind);

// The ledger of `folder`. Nothing when there is none: no ledger file, or no
// such folder. An error, naming the file and the reason, when the file
// cannot be read or is no valid ledger (see `parse_ledger`); the caller may
// then set it aside. What is not a file of the tool's own (own_file.h) is
// not read, and the error says so (`in_the_way`).
Result<std::optional<Ledger>, OwnFileError> read_ledger(const std::filesystem::path& folder);

// Makes `ledger` the ledger of `folder`, which must exist. The text goes to
// a temporary file in the same folder, which then replaces the ledger in
// one step: readers, and a run after a crash, find the old ledger or the
// new one, never a part. The file is hidden. An empty ledger removes the
// file instead (that there was none is no error). A ledger name that holds
// what is not the tool's own is left as it is, and the write fails. Only
// the holder of the folder's LedgerLock should write.
Result<void> write_ledger(const std::filesystem::path& folder, const Ledger& ledger);

// Makes `text` the whole content of the file at `path` in one step: it goes
// to `temporary`, in the same folder and on the disk, which then replaces
// the file. Readers, and a run after a crash, find the old file or the new
// one, never a part; a write that fails leaves no temporary file. A plain
// file left at `temporary` is removed first, and the temporary file is then
// made new: what is not a plain file there is never written through, and
// the write fails. `hidden` makes the file hidden.
Result<void> replace_file_contents(const std::filesystem::path& path, const std::filesystem::path& temporary,
                                   std::string_view text, bool hidden);

// As `replace_file_contents`, through a temporary file beside `path` with a
// name of this program's own, `path` followed by ".pinwright-<process
// id>-<n>.tmp", which is made new: a file someone else has there, under any
// name, is never written over.
Result<void> replace_file_contents_through_own_temporary(const std::filesystem::path& path, std::string_view text);

// Renames the ledger file of `folder`, which could not be read, to the
// first of ".pinwright.json.unreadable-1", "-2", ... that does not exist
// yet, so that the run can begin a new ledger while the old one stays for
// the user to look at. Returns the new path. What is not a file of the
// tool's own is left where it is, with an error.
Result<std::filesystem::path> set_aside_ledger(const std::filesystem::path& folder);

// The size, last-write time and hash of the file at `path` as it is now.
Result<FileFingerprint> fingerprint_file(const std::filesystem::path& path);

// Whether the file at `path` has the size and last-write time of
// `fingerprint`, found with one look at its attributes, without reading it.
// A file left as it was written passes; one written since almost never
// does. (Before deleting a file, compare its whole fingerprint.)
bool has_size_and_time(const std::filesystem::path& path, const FileFingerprint& fingerprint);

// The right to read and write the ledger of one folder, held by one run at
// a time across all processes. It is a hidden lock file that the holder
// keeps open without sharing and that is removed when it is closed, which
// the system also does for a process that is killed: a crashed run never
// leaves the folder locked. The lock file is a plain file of the tool's own
// (own_file.h): it is made sure of before it is opened to be removed on
// closing, so that a link in its place never takes the removal elsewhere.
class LedgerLock {
 public:
  static constexpr std::chrono::milliseconds kDefaultWait{30'000};

  // Takes the lock of `folder`, which must exist, waiting while another
  // holds it, for at most `wait`. Fails at once when the lock file cannot
  // be made (no such folder, no right to write there, something that is
  // not the tool's own in its place), with an error that says why; and
  // after `wait` with an error saying that another run holds the folder.
  // `pauses`, when given, counts the times it paused for the holder.
  static Result<LedgerLock> acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait = kDefaultWait,
                                    int* pauses = nullptr);

  LedgerLock(LedgerLock&& other) noexcept;
  LedgerLock& operator=(LedgerLock&& other) noexcept;
  LedgerLock(const LedgerLock&) = delete;
  LedgerLock& operator=(const LedgerLock&) = delete;
  // Releases the lock.
  ~LedgerLock();

 private:
  explicit LedgerLock(void* file) : file_(file) {}

  void* file_ = nullptr;  // the lock file's HANDLE
};

}  // namespace pinwright
