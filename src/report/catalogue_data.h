// The built-in message texts, generated at build time from messages/*.txt.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace pinwright {

struct CatalogueLocale {
  std::string_view locale;
  std::vector<std::pair<std::string_view, std::string_view>> messages;
};

const std::vector<CatalogueLocale>& catalogue_data();

}  // namespace pinwright
