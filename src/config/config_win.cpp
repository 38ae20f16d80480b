// Loading the configuration file from disk: the thin Windows step around the
// decoder.
#include "platform/win32.h"  // before the other Windows headers

#include <string>

#include "config/config.h"
#include "config/path_variables.h"
#include "platform/win_error.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"

namespace pinwright {

namespace {

Error windows_error(std::string_view what, const std::string& path) {
  return make_error(std::string(what) + " " + path + ": " + win32_error_text(GetLastError()));
}

Result<std::string> read_whole_file(const std::string& path) {
  UniqueHandle file(CreateFileW(to_wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return windows_error("cannot open", path);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return windows_error("cannot get the size of", path);
  // A configuration file is text of ordinary size; refuse anything that
  // could not be held in one read.
  if (size.QuadPart > 0x7FFF'FFFF) return make_error("the file is too large: " + path);

  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    const auto wanted = static_cast<DWORD>(bytes.size() - done);
    if (!ReadFile(file.get(), bytes.data() + done, wanted, &read, nullptr)) return windows_error("cannot read", path);
    if (read == 0) break;  // the file shrank while it was read
    done += read;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

ConfigDecoding load_config(const std::string& path) { return load_config(path, build_variable_table); }

ConfigDecoding load_config(const std::string& path, const VariableTableBuilder& build_table) {
  Result<std::string> bytes = read_whole_file(path);
  if (!bytes) return {bytes.error(), false};

  // One variable table for every string of the file: building it asks the
  // shell for each known folder.
  const PathVariables variables(build_table(path));
  return decode_config(*bytes, [&](std::string_view text) { return variables.expand(text); });
}

}  // namespace pinwright
