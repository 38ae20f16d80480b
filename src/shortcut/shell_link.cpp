/*
 * Turns configured window texts into show states and reduces a shortcut's fields to one hash in
 * which absent and default values look alike.
 */
#include "shortcut/shell_link.h"

#include <string>
#include <string_view>
#include <utility>

#include "utils/fnv1a.h"

namespace pinwright {

WindowState window_state_from_text(std::string_view text) {
  if (text == "minimized") return WindowState::Minimized;
  if (text == "maximized") return WindowState::Maximized;
  return WindowState::Normal;
}

namespace {

std::string_view text_of(const std::optional<std::string>& text) { return text ? std::string_view(*text) : ""; }

// An icon with an empty path drops its index too, so index 5 without a path hashes like no icon.
std::pair<std::string_view, int> icon_of(const ShortcutSpec& spec) {
  return spec.icon && !spec.icon->path.empty() ? std::pair(std::string_view(spec.icon->path), spec.icon->index)
                                               : std::pair(std::string_view(), 0);
}

WindowState window_state_of(const ShortcutSpec& spec) { return spec.window_state.value_or(WindowState::Normal); }

}  // namespace

std::uint64_t shortcut_fields_hash(const ShortcutSpec& spec) {
  Fnv1a64 hash;
  // Each text after its length, so that no two sets of fields run together
  // into the same bytes.
  const auto add = [&hash](std::string_view text) {
    // "ab" goes in as "2:ab" and an absent text as "0:".
    hash.add(std::to_string(text.size()) + ":");
    hash.add(text);
  };
  const auto [icon, index] = icon_of(spec);
  // Ledger entries keep this hash, so changing the order or form of these fields makes it differ
  // from recorded ones.
  add(text_of(spec.arguments));
  add(text_of(spec.working_directory));
  add(icon);
  add(std::to_string(index));
  add(text_of(spec.description));
  add(std::to_string(static_cast<int>(window_state_of(spec))));
  return hash.value();
}

}  // namespace pinwright
