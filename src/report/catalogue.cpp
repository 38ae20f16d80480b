/*
 * Turns a message key into finished text. The process-wide locale picks a table, the lookup climbs
 * to parent locales until one has texts, and the placeholders are then filled in. If no locale
 * matches, the key's own name goes through the same filling.
 */
#include "report/catalogue.h"

#include <algorithm>

#include "report/catalogue_data.h"

namespace pinwright {

namespace {

std::string& current_locale() {
  // Built on first use, so it is ready even for a call made during static initialisation.
  static std::string locale = "en";
  return locale;
}

std::optional<std::string_view> find(std::string_view locale, MessageKey key) {
  for (const CatalogueLocale& texts : catalogue_data()) {
    if (texts.locale == locale) return texts.texts[key.index()];
  }
  return std::nullopt;
}

}  // namespace

void Catalogue::set_locale(std::string_view locale) { current_locale() = locale; }

std::optional<std::string_view> Catalogue::lookup(std::string_view locale, MessageKey key) {
  if (auto text = find(locale, key)) return text;
  // Walk up the locale's parents: "zh-Hant-TW" -> "zh-Hant" -> "zh". A
  // trailing private-use "-x" marker is dropped along the way.
  while (true) {
    const auto dash = locale.rfind('-');
    if (dash == std::string_view::npos) return std::nullopt;
    locale = locale.substr(0, dash);
    // "en-x-foo" is first cut to "en-x"; this reduces it to "en" before the next search.
    while (locale.size() >= 2 && locale.substr(locale.size() - 2) == "-x") {
      locale.remove_suffix(2);
    }
    if (auto text = find(locale, key)) return text;
  }
}

std::string Catalogue::text(MessageKey key, const std::vector<MessageArg>& args) {
  const auto text = lookup(current_locale(), key);
  return fill_placeholders(text ? *text : key.name(), args);
}

std::string fill_placeholders(std::string_view text, const std::vector<MessageArg>& args) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto open = text.find("%{", pos);
    if (open == std::string_view::npos) break;
    const auto close = text.find('}', open + 2);
    // An unclosed placeholder ends the scan, and the final append copies it with the rest of the
    // text.
    if (close == std::string_view::npos) break;
    const auto name = text.substr(open + 2, close - open - 2);
    out.append(text, pos, open - pos);
    const auto arg = std::find_if(args.begin(), args.end(), [&](const MessageArg& a) { return a.first == name; });
    if (arg != args.end()) {
      out += arg->second;
    } else {
      // An unknown name is copied with its %{ and }, so the gap stays visible in the output.
      out.append(text, open, close + 1 - open);
    }
    pos = close + 1;
  }
  out.append(text, pos);
  return out;
}

}  // namespace pinwright
