/*
 * Reads Windows paths purely as text, without asking the disk. The parser measures the prefix,
 * adds one root separator, then cuts the rest into components held as offsets into the path. File
 * name and parent both come from that list, as views that last only as long as the caller's text.
 * The device-name test stands apart: it takes UTF-8 and compares against small tables.
 */
#include "platform/windows_path.h"

#include <vector>

#include "utils/text.h"

namespace pinwright {

namespace {

bool is_separator(char16_t c, bool verbatim) { return c == u'\\' || (!verbatim && c == u'/'); }

// The position of the first separator at or after `pos`, or the end.
std::size_t next_separator(std::u16string_view path, std::size_t pos, bool verbatim) {
  while (pos < path.size() && !is_separator(path[pos], verbatim)) ++pos;
  return pos;
}

struct Component {
  std::size_t start;
  std::size_t end;
  bool is_name;  // not "." or ".."
};

struct ParsedPath {
  std::size_t prefix_and_root = 0;  // length of the prefix and root separator
  std::vector<Component> body;
};

// The length of the prefix of `path`, and whether it is verbatim.
std::size_t prefix_length(std::u16string_view path, bool& verbatim) {
  verbatim = false;
  const auto starts = [&](std::u16string_view start) { return path.substr(0, start.size()) == start; };
  if (starts(u"\\\\?\\")) {
    verbatim = true;
    if (starts(u"\\\\?\\UNC\\")) {
      const std::size_t server_end = next_separator(path, 8, true);
      return server_end == path.size() ? server_end : next_separator(path, server_end + 1, true);
    }
    // The drive must be a whole component after the 4 units of \\?\: \\?\C:\a gives 6, while
    // \\?\C:a falls to the general case and gives 7.
    if (starts_with_drive(path.substr(4)) && (path.size() == 6 || path[6] == u'\\')) {
      return 6;
    }
    return next_separator(path, 4, true);
  }
  if (path.size() >= 2 && is_separator(path[0], false) && is_separator(path[1], false)) {
    if (path.size() >= 4 && path[2] == u'.' && is_separator(path[3], false)) return next_separator(path, 4, false);
    const std::size_t server_end = next_separator(path, 2, false);
    // With 0 the parser takes the first separator as the root, so \\srv alone has the component
    // srv.
    if (server_end == 2 || server_end == path.size()) return 0;
    const std::size_t share_end = next_separator(path, server_end + 1, false);
    return share_end == server_end + 1 ? 0 : share_end;  // \\server\share, both named
  }
  if (starts_with_drive(path)) return 2;
  return 0;
}

ParsedPath parse(std::u16string_view path) {
  ParsedPath parsed;
  bool verbatim = false;
  const std::size_t prefix = prefix_length(path, verbatim);
  std::size_t pos = prefix;
  const bool has_root = pos < path.size() && is_separator(path[pos], verbatim);
  if (has_root) ++pos;
  parsed.prefix_and_root = pos;
  // A relative path may begin with "." (".\tool.exe", or "." alone), which
  // stays a component of its own; "." elsewhere is skipped.
  const bool implicit_root = prefix > 0 && !(prefix == 2 && path[1] == u':');
  // After a bare drive the path is still relative, so C:. keeps its "." and has the parent C:.
  if (!has_root && !implicit_root && pos < path.size() && path[pos] == u'.' &&
      (pos + 1 == path.size() || is_separator(path[pos + 1], verbatim))) {
    parsed.body.push_back({pos, pos + 1, false});
    ++pos;
  }
  while (pos < path.size()) {
    const std::size_t end = next_separator(path, pos, verbatim);
    const std::u16string_view text = path.substr(pos, end - pos);
    if (text == u"..") {
      parsed.body.push_back({pos, end, false});
    } else if (text == u".") {
      if (verbatim) parsed.body.push_back({pos, end, false});
    } else if (!text.empty()) {
      parsed.body.push_back({pos, end, true});
    }
    // Doubled separators give empty text, which is dropped above. After the last component this is
    // one past the end, which stops the loop.
    pos = end + 1;
  }
  return parsed;
}

constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL"};
constexpr std::string_view kNumberedDevices[] = {"COM", "LPT"};
constexpr std::string_view kDeviceDigits[] = {"1", "2", "3", "4",        "5",        "6",
                                              "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

}  // namespace

bool is_device_name(std::string_view name) {
  // Without a dot, find gives npos and the whole name is kept. "nul.tar.gz" is cut to "nul", and
  // "con .txt" to "con " before its space goes.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  const std::string upper = ascii_upper(base);
  for (const auto device : kDevices) {
    if (upper == device) return true;
  }
  for (const auto prefix : kNumberedDevices) {
    if (!std::string_view(upper).starts_with(prefix)) continue;
    for (const auto digit : kDeviceDigits) {
      // The whole remainder must match, so COM1 is a device but COM and COM10 are not.
      if (std::string_view(upper).substr(prefix.size()) == digit) return true;
    }
  }
  return false;
}

std::optional<std::u16string_view> path_file_name(std::u16string_view path) {
  const ParsedPath parsed = parse(path);
  if (parsed.body.empty() || !parsed.body.back().is_name) return std::nullopt;
  const Component& last = parsed.body.back();
  return path.substr(last.start, last.end - last.start);
}

std::optional<std::u16string_view> path_parent(std::u16string_view path) {
  const ParsedPath parsed = parse(path);
  if (parsed.body.empty()) return std::nullopt;
  if (parsed.body.size() == 1) {
    // The only component may be the leading ".", which is not part of the
    // prefix and root; any other one leaves them alone.
    return path.substr(0, parsed.prefix_and_root);
  }
  // Cutting where the component before the last one ends also drops the separators and any skipped
  // "." between them: C:\a\.\b gives C:\a.
  return path.substr(0, parsed.body[parsed.body.size() - 2].end);
}

}  // namespace pinwright
