// Fuzz target for display-name cleaning: the input is the description or
// product name of a version resource, any bytes. A name that cleaning leaves
// must be usable as a shortcut's file name as it is, and must be what the
// cleaning promises: UTF-8, trademark signs and the characters Windows
// forbids gone, white space collapsed to single spaces.
//
// Cleaning is not idempotent, and is not meant to be: it drops at most three
// trailing tokens ("A x64 x86 x32 arm" gives "A x64"), and what one step
// removes can leave a marker for another ("-@home" gives "@home", which a
// second cleaning rejects). The program cleans each name once.
//
// With clang and -fsanitize=fuzzer this is a libFuzzer target; otherwise
// replay_main.cpp runs it once on each file named on its command line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "executable/display_name.h"
#include "fuzz_check.h"
#include "shortcut/file_name.h"
#include "utils/text.h"
#include "utils/unicode.h"

namespace {

using pinwright::fuzz::check;

void run_one(std::string_view input) {
  using namespace pinwright;
  // A stem loses at most a tag at its end, never all of itself.
  const std::string untagged = drop_architecture_tag(input);
  check(input.starts_with(untagged), "an untagged stem that is not a beginning of the stem");
  check(untagged.empty() == input.empty(), "a stem dropped whole");

  const std::optional<std::string> name = clean_display_name(input);
  if (!name) return;
  check(!name->empty(), "an empty name instead of nothing");
  check(is_valid_utf8(*name), "name not UTF-8");
  check(is_valid_file_name(*name), "name not a valid file name");
  check(name->find_first_of("\"*/:;<>?\\|") == std::string::npos, "a replaced character is left");

  bool after_space = true;  // no space at the start either
  for (std::size_t pos = 0; pos < name->size();) {
    const char32_t c = next_code_point(*name, pos);
    check(c != U'®' && c != U'™' && c != U'©', "a trademark sign is left");
    check(!is_white_space(c) || (c == U' ' && !after_space), "white space not collapsed to single spaces");
    after_space = c == U' ';
  }
  // Cleaning removes and replaces characters one for one, or white space
  // by a space; only malformed bytes, read as U+FFFD, grow.
  if (is_valid_utf8(input)) check(name->size() <= input.size(), "name longer than its text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_one(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
