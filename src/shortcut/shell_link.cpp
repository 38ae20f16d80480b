#include "shortcut/shell_link.h"

#include <string_view>
#include <utility>

namespace pinwright {

WindowState window_state_from_text(std::string_view text) {
  if (text == "minimized") return WindowState::Minimized;
  if (text == "maximized") return WindowState::Maximized;
  return WindowState::Normal;
}

namespace {

std::string_view text_of(const std::optional<std::string>& text) { return text ? std::string_view(*text) : ""; }

}  // namespace

bool same_shortcut(const ShortcutSpec& stored, const ShortcutSpec& wanted, bool same_target) {
  const auto icon_of = [](const ShortcutSpec& spec) {
    return spec.icon && !spec.icon->path.empty() ? std::pair(std::string_view(spec.icon->path), spec.icon->index)
                                                 : std::pair(std::string_view(), 0);
  };
  return same_target && text_of(stored.arguments) == text_of(wanted.arguments) &&
         text_of(stored.working_directory) == text_of(wanted.working_directory) && icon_of(stored) == icon_of(wanted) &&
         text_of(stored.description) == text_of(wanted.description) &&
         stored.window_state.value_or(WindowState::Normal) == wanted.window_state.value_or(WindowState::Normal);
}

}  // namespace pinwright
