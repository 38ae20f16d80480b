#include "shortcut/shell_link.h"

namespace pinwright {

WindowState window_state_from_text(std::string_view text) {
  if (text == "minimized") return WindowState::Minimized;
  if (text == "maximized") return WindowState::Maximized;
  return WindowState::Normal;
}

}  // namespace pinwright
