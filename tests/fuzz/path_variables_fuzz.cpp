// Fuzz target for path-variable expansion: the input is a path as a
// configuration file writes it, expanded against a fixed table (not this
// machine's). The result must be that of the plain reading, done here one
// character at a time: a %Name% whose name is in the table (ASCII letters
// in any case, the first of two such names winning) is replaced by its
// value once, left to right, and the value is never read again; anything
// else, a text without "%" above all, stays as it is.
//
// Values here hold references and percent signs of their own, so that a
// value read again would show, and "%Loop%" would grow without end. A pass
// that is not linear in the text shows as a slow input or a timeout.
//
// With clang and -fsanitize=fuzzer this is a libFuzzer target; otherwise
// replay_main.cpp runs it once on each file named on its command line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/path_variables.h"
#include "fuzz_check.h"

namespace {

using pinwright::VariableTable;
using pinwright::fuzz::check;

const VariableTable& fixed_table() {
  static const VariableTable table = [] {
    VariableTable variables;
    for (const auto& [name, value] : {
             std::pair<const char*, const char*>{"CurDir", "D:\\Green"},
             {"CurFile", "D:\\Green\\shortcuts.toml"},
             {"CurDrv", "D:"},
             {"Programs", "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
             {"Desktop", "C:\\Users\\me\\Desktop"},
             {"DESKTOP", "not found: the name above wins"},
             {"ProgramFiles", "C:\\Program Files"},
             {"Percent", "100%"},
             {"Loop", "%Loop%%Loop%"},
             {"Empty", ""},
             {"文档", "C:\\Users\\me\\文档"},
             {"Ünï", "u"},
             {"A", "1"},
         }) {
      pinwright::add_variable(variables, name, value);
    }
    return variables;
  }();
  return table;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

const std::string* value_of(std::string_view name) {
  for (const auto& [known, value] : fixed_table()) {
    if (same_name(known, name)) return &value;
  }
  return nullptr;
}

// The plain reading: at each "%", the name up to the next "%" is looked up;
// when it is unknown, the first "%" is kept and the reading goes on with the
// character after it, so the closing sign may open the next reference.
std::string expanded_by_hand(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t close = text[i] == '%' ? text.find('%', i + 1) : std::string_view::npos;
    const std::string* value = close == std::string_view::npos ? nullptr : value_of(text.substr(i + 1, close - i - 1));
    if (value == nullptr) {
      out += text[i++];
      continue;
    }
    out += *value;
    i = close + 1;
  }
  return out;
}

void run_one(std::string_view input) {
  const std::string expanded = pinwright::expand_with_table(input, fixed_table());
  if (input.find('%') == std::string_view::npos) check(expanded == input, "a text without references changed");
  check(expanded == expanded_by_hand(input), "the expansion differs from the plain reading");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_one(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
