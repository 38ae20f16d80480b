// The files Pinwright keeps beside the shortcuts of a folder: the ledger,
// the ledger's temporary file, its lock and its journal, each under a name
// of its own, and the temporary files of the shortcuts it writes. Each is a
// plain file that the tool made. Whatever else has one of those names, a
// link, a file that has other names too (hard links), a folder or a device,
// belongs to someone else: it is never read, written, renamed or deleted,
// since each of those would reach what it leads to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "utils/result.h"

namespace pinwright {

// What the system tells of what is found under one of those names, opened
// without following a link.
struct OwnFileFacts {
  bool on_disk = true;  // a file on a disk, not a device or a pipe
  bool folder = false;
  bool reparse_point = false;  // a symbolic link, a junction or another reparse point
  std::uint32_t names = 1;     // its hard links
  // The final path of what was opened, when it is not the name itself: a
  // link that the system followed all the same, as Wine does.
  std::optional<std::string> leads_to;
};

// What stands in the way, in words ("a folder", "a link to C:\x"), or
// nothing for a plain file that can be the tool's own.
std::optional<std::string> what_is_in_the_way(const OwnFileFacts& facts);

// "`path` is `what`, not a file of Pinwright's own".
std::string not_own_file_text(std::string_view path, std::string_view what);

// A failure on one of the tool's own files. `in_the_way` when the name holds
// something that is not the tool's (see `what_is_in_the_way`): it was left
// as it is.
struct OwnFileError {
  Error error;
  bool in_the_way = false;
};

// Who a file or folder is, as the system tells it: the volume's serial
// number and the file's number on it. A file made again under the same name
// is another; the same file renamed, or written to, is the same. (NTFS
// never gives a number twice: a sequence count in its upper bits changes
// when a number is used again. No time is part of it: Wine tells the time
// of the last write as the creation time, and the tool writes a temporary
// file after it made it, and shortcuts into the folders it made.)
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The whole text of the file at `path`, a file of the tool's own (`kind`
// says which, for the error). Nothing when there is none; an error naming
// the file when it cannot be read, when it is larger than `max_bytes`, far
// beyond what a real one holds, or when the name holds what is not the
// tool's.
Result<std::optional<std::string>, OwnFileError> read_own_file(const std::filesystem::path& path,
                                                               std::uint64_t max_bytes, std::string_view kind);

// Whether the name `path` is free or holds a plain file that can be the
// tool's own; an error (`in_the_way`) when it holds anything else.
Result<void, OwnFileError> check_own_file(const std::filesystem::path& path);

// Removes the plain file at `path`; that there is none is no error. What
// is not the tool's is left as it is, with an error.
Result<void, OwnFileError> remove_own_file(const std::filesystem::path& path);

// Renames the plain file at `path`, which could not be used, to the first
// of "NAME.unreadable-1", "-2", ... that does not exist yet, beside it; no
// earlier file is ever overwritten. Returns the new path. What is not the
// tool's is left as it is, with an error.
Result<std::filesystem::path, OwnFileError> set_aside_own_file(const std::filesystem::path& path);

// Who the file or folder at `path` is, found without following a link.
Result<FileIdentity> identify_file(const std::filesystem::path& path);

// Removes the plain file at `path` only when it is `identity`; true when it
// did. A file that is not, or what is not a plain file, is left alone.
bool remove_file_if(const std::filesystem::path& path, const FileIdentity& identity);

}  // namespace pinwright
