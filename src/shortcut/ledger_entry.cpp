// What a ledger entry may hold. The ledger is read back from a folder the
// user owns, and its paths decide which files a later run may remove, so
// every path must name one file inside the folder in exactly one way.
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows_path.h"
#include "shortcut/ledger.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

constexpr std::string_view kShortcutExtension = ".lnk";

bool ends_with_ascii_ignoring_case(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && ascii_iequals(text.substr(text.size() - end.size()), end);
}

// Why `text` cannot be a field's value, or nothing.
std::optional<std::string> text_fault(std::string_view text) {
  if (text.empty()) return "is empty";
  if (!is_valid_utf8(text)) return "is not valid UTF-8";
  for (const char c : text) {
    // Windows file names hold no control characters, and a NUL would cut
    // the path short where it reaches the system.
    if (static_cast<unsigned char>(c) < 0x20) return "contains a control character";
  }
  return std::nullopt;
}

// Why `name`, one component of a relative path, is not a plain file name.
std::optional<std::string> name_fault(std::string_view name) {
  if (name.empty()) return "has an empty name (two backslashes together, or one at an end)";
  if (name == "..") return "climbs out of the ledger's folder (\"..\")";
  if (name == ".") return "has a \".\" component";
  // Windows drops dots and spaces at the end of a name, so the name would
  // mean a file of another spelling.
  if (name.back() == '.' || name.back() == ' ') return "has a name ending in a dot or a space";
  if (is_device_name(name)) return "has a name that Windows takes for a device";
  return std::nullopt;
}

// Why `path` is not a plain path relative to the ledger's folder, or nothing.
std::optional<std::string> relative_path_fault(std::string_view path) {
  if (auto fault = text_fault(path)) return fault;
  if (path.front() == '\\') return "begins with a backslash; it must be relative to the ledger's folder";
  if (starts_with_drive(path)) return "begins with a drive; it must be relative to the ledger's folder";
  if (path.find('/') != std::string_view::npos) return "contains \"/\"; names are separated by backslashes";
  // A colon would name a drive or a stream of a file; the others cannot
  // stand in a Windows file name at all.
  if (path.find_first_of(":*?\"<>|") != std::string_view::npos) {
    return "contains a character that Windows file names cannot hold (:*?\"<>|)";
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('\\', start);
    if (auto fault = name_fault(path.substr(start, end == std::string_view::npos ? end : end - start))) return fault;
    if (end == std::string_view::npos) return std::nullopt;
    start = end + 1;
  }
}

// Why `path` is not an absolute Windows path (C:\..., or \\server\share and
// the other forms that begin with two backslashes), or nothing.
std::optional<std::string> absolute_path_fault(std::string_view path) {
  if (auto fault = text_fault(path)) return fault;
  const auto is_separator = [](char c) { return c == '\\' || c == '/'; };
  const bool drive_root = starts_with_drive(path) && path.size() >= 3 && is_separator(path[2]);
  const bool double_separator = path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
  if (!drive_root && !double_separator) return "is not an absolute path";
  return std::nullopt;
}

// The error for field `name` with value `value` and its `fault`. The value
// is shown where it is printable.
Error field_error(std::string_view name, std::string_view value, const std::string& fault) {
  std::string message = "\"" + std::string(name) + "\"";
  if (!value.empty() && !text_fault(value)) message += " (" + std::string(value) + ")";
  return make_error(message + " " + fault);
}

template <typename FaultOf>
Result<void> check_field(std::string_view name, std::string_view value, FaultOf fault_of) {
  if (std::optional<std::string> fault = fault_of(value)) return field_error(name, value, *fault);
  return {};
}

Result<void> check_source(const TreeSource& source) {
  if (auto checked = check_field("tree", source.tree, text_fault); !checked) return checked;
  if (auto checked = check_field("tree_absolute", source.tree_absolute, absolute_path_fault); !checked) return checked;
  return check_field("program", source.program, relative_path_fault);
}

Result<void> check_source(const ConfigSource& source) {
  if (auto checked = check_field("config", source.config, absolute_path_fault); !checked) return checked;
  return check_field("exec", source.exec, text_fault);
}

}  // namespace

bool is_own_file_name(std::string_view name) {
  constexpr std::string_view kOwnPrefix = ".pinwright";
  return name.size() >= kOwnPrefix.size() && ascii_iequals(name.substr(0, kOwnPrefix.size()), kOwnPrefix);
}

Result<void> check_plain_relative_path(std::string_view path) {
  if (std::optional<std::string> fault = relative_path_fault(path)) return make_error(*fault);
  return {};
}

Result<void> check_ledger_entry(const LedgerEntry& entry) {
  if (auto checked = check_field("shortcut", entry.shortcut, relative_path_fault); !checked) return checked;
  // Only shortcuts are ever listed, so that no edit of the ledger can make a
  // run remove a file of another kind.
  if (!ends_with_ascii_ignoring_case(entry.shortcut, kShortcutExtension)) {
    return field_error("shortcut", entry.shortcut, "is not a .lnk file");
  }
  if (auto checked = check_field("target", entry.target, text_fault); !checked) return checked;
  if (auto checked = std::visit([](const auto& source) { return check_source(source); }, entry.source); !checked) {
    return checked;
  }
  if (entry.created_folder) {
    const std::string& folder = *entry.created_folder;
    if (auto checked = check_field("created_folder", folder, relative_path_fault); !checked) return checked;
    if (!lies_below(to_path(folder), to_path(entry.shortcut)))
      return field_error("created_folder", folder, "does not contain the shortcut");
  }
  return {};
}

}  // namespace pinwright
