// The built-in message texts, generated at build time from messages/*.txt.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "report/message_keys.h"

namespace pinwright {

// One language's texts, one for every message, in the order of the keys
// (kMessageKeyNames): the text of a MessageKey is texts[key.index()].
struct CatalogueLocale {
  std::string_view locale;
  std::array<std::string_view, kMessageKeyNames.size()> texts;
};

std::span<const CatalogueLocale> catalogue_data();

}  // namespace pinwright
