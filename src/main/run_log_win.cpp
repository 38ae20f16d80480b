// The log's file, read and replaced as the ledger's is; with the Windows
// layer, since the ledger's file functions live there.
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "main/run_log.h"
#include "shortcut/ledger_file.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

// Thirty lines of a run's document each; a log far larger than that is not
// one this program wrote, and is not read into memory.
constexpr std::uint64_t kMaxLogBytes = 64LL * 1024 * 1024;

}  // namespace

Result<void> append_to_log(const std::filesystem::path& path, std::string_view line) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) return make_error("cannot create " + path_text(path.parent_path()) + ": " + error.message());

  Result<std::optional<std::string>> existing = read_small_file(path, kMaxLogBytes, "log");
  if (!existing) return existing.error();
  std::filesystem::path temporary = path;
  temporary += L".tmp";
  return replace_file_contents(path, temporary, log_with_line(existing->value_or(""), line), false);
}

}  // namespace pinwright
