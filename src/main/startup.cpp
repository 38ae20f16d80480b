/*
 * Matches the two Chinese locales exactly, case included, but the file manager's name with ASCII
 * case ignored.
 */
#include "main/startup.h"

#include "utils/text.h"

namespace pinwright {

std::string locale_for_language(const std::optional<std::string>& language) {
  if (language == "zh-CN" || language == "zh-TW") return *language;
  return "en";
}

bool is_file_manager(std::string_view process_name) { return ascii_iequals(process_name, "explorer.exe"); }

}  // namespace pinwright
