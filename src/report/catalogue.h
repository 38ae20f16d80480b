// The message catalogue: every text the program shows about its work, in
// English ("en"), Simplified Chinese ("zh-CN") and Traditional Chinese
// ("zh-TW"), looked up by key in the current locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/message_key.h"

namespace pinwright {

// A placeholder name and the text that replaces %{name}.
using MessageArg = std::pair<std::string_view, std::string_view>;

class Catalogue {
 public:
  // Makes `locale` the current locale. Called once at start-up.
  static void set_locale(std::string_view locale);

  // The text of `key` for `locale`, trying the locale's parents ("zh-CN",
  // then "zh") but never falling back to English.
  static std::optional<std::string_view> lookup(std::string_view locale, MessageKey key);

  // The text of `key` in the current locale, or the key's name itself when
  // the locale has no texts, with each %{name} placeholder that `args` names
  // filled in verbatim.
  static std::string text(MessageKey key, const std::vector<MessageArg>& args = {});
};

// Fills %{name} placeholders of `text` from `args`. Placeholders without a
// value stay as they are; inserted values are not scanned again.
std::string fill_placeholders(std::string_view text, const std::vector<MessageArg>& args);

}  // namespace pinwright
