#include "discovery/gui_links.h"

#include <gtest/gtest.h>

#include <string>

namespace pinwright {
namespace {

TEST(GuiLinks, WindowToolkitsAndTheirNeighbours) {
  struct Case {
    std::string what;
    ExecutableLinks links;
    bool gui;
  };
  const Case cases[] = {
      {"Windows Forms", {{"mscoree.dll"}, {}, {"mscorlib", "System.Windows.Forms"}}, true},
      {"WPF", {{"mscoree.dll"}, {}, {"mscorlib", "PresentationCore", "WindowsBase"}}, true},
      {"WPF's themes", {{}, {}, {"PresentationFramework.Aero2"}}, true},
      {"GTK#", {{"mscoree.dll"}, {}, {"mscorlib", "glib-sharp", "gtk-sharp"}}, true},
      {"GTK#, any case", {{}, {}, {"GDK-SHARP"}}, true},
      {"glib-sharp alone", {{"mscoree.dll"}, {}, {"mscorlib", "glib-sharp", "gio-sharp"}}, false},
      {"Avalonia's parts", {{}, {}, {"Avalonia.Controls"}}, true},
      {"a name that only starts like a toolkit", {{}, {}, {"AvaloniaEdit", "Eto.Parse", "FNA.Tools"}}, false},
      {"Qt widgets", {{"kernel32.dll", "qt5core.dll", "qt5widgets.dll"}, {}, {}}, true},
      {"Qt's core alone", {{"kernel32.dll", "qt6core.dll", "qt6network.dll"}, {}, {}}, false},
      {"wxWidgets", {{"wxbase32u_gcc_custom.dll", "wxmsw32u_core_gcc_custom.dll"}, {}, {}}, true},
      {"SDL's add-on alone", {{"sdl2_net.dll"}, {}, {}}, false},
      {"a window and its message loop",
       {{"kernel32.dll", "user32.dll"}, {"RegisterClassW", "CreateWindowExW", "GetMessageW", "DispatchMessageW"}, {}},
       true},
      {"a window and a polling loop",
       {{"user32.dll"}, {"CreateWindowExA", "PeekMessageA", "DispatchMessageA"}, {}},
       true},
      {"a window without a loop", {{"user32.dll"}, {"CreateWindowExW", "ShowWindow"}, {}}, false},
      {"a loop's neighbours only",
       {{"user32.dll"}, {"CreateWindowExW", "GetMessagePos", "GetMessageTime", "DispatchMessageW"}, {}},
       false},
      {"a message box", {{"kernel32.dll", "user32.dll"}, {"MessageBoxW"}, {}}, false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(links_gui_framework(c.links), c.gui);
  }
}

}  // namespace
}  // namespace pinwright
