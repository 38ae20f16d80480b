// Entry point: Windows hands over the command line as UTF-16; everything
// inside the program works on UTF-8.
#include <vector>

#include "main/program_flow.h"
#include "platform/win_text.h"

int wmain(int argc, wchar_t* argv[]) {
  std::vector<pinwright::Argument> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    const auto strict = pinwright::from_wide_strict(argv[i]);
    args.push_back({strict ? *strict : pinwright::from_wide(argv[i]), strict.has_value()});
  }
  return pinwright::run_program(args);
}
