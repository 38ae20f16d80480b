#include "shortcut/own_file.h"

namespace pinwright {

std::optional<std::string> what_is_in_the_way(const OwnFileFacts& facts) {
  // A link to a folder is a folder too; it is told as the link it is.
  if (facts.reparse_point) return std::string("a link");
  if (facts.folder) return std::string("a folder");
  if (facts.leads_to) return "a link to " + *facts.leads_to;
  if (!facts.on_disk) return std::string("a device");
  if (facts.names != 1) return "a file with " + std::to_string(facts.names) + " names (hard links)";
  return std::nullopt;
}

std::string not_own_file_text(std::string_view path, std::string_view what) {
  return std::string(path) + " is " + std::string(what) + ", not a file of Pinwright's own";
}

}  // namespace pinwright
