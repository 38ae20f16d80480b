#include "discovery/gui_links.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "utils/text.h"

namespace pinwright {

namespace {

// A .NET assembly of a window toolkit: its name, and whether the assemblies
// named under it ("Avalonia.Controls" under "Avalonia") are its too.
struct ToolkitAssembly {
  std::string_view name;
  bool with_parts = false;
};

constexpr std::array kToolkitAssemblies = {
    ToolkitAssembly{"System.Windows.Forms", true},   // Windows Forms
    ToolkitAssembly{"PresentationFramework", true},  // WPF
    ToolkitAssembly{"PresentationCore"},
    // GTK#, as Mono's packages and the GtkSharp packages name it; glib-sharp
    // alone is the object system, which D-Bus and GStreamer tools link too.
    ToolkitAssembly{"gtk-sharp"},
    ToolkitAssembly{"gdk-sharp"},
    ToolkitAssembly{"GtkSharp"},
    ToolkitAssembly{"GdkSharp"},
    ToolkitAssembly{"Avalonia", true},
    // Eto.Forms and its platforms; not every "Eto." library (Eto.Parse) draws.
    ToolkitAssembly{"Eto"},
    ToolkitAssembly{"Eto.Forms"},
    ToolkitAssembly{"Eto.Wpf"},
    ToolkitAssembly{"Eto.WinForms"},
    ToolkitAssembly{"Eto.Gtk"},
    ToolkitAssembly{"Eto.Gtk3"},
    ToolkitAssembly{"Xamarin.Forms", true},
    ToolkitAssembly{"Microsoft.Maui.Controls", true},
    // Game frameworks, which open the game's window themselves.
    ToolkitAssembly{"MonoGame.Framework", true},
    ToolkitAssembly{"FNA"},
    ToolkitAssembly{"Microsoft.Xna.Framework.Game"},
};

// The start of a window toolkit's DLL name, lowercased: each covers the
// toolkit's versions and builds ("qt5widgetsd.dll", "wxmsw32u_core_vc.dll");
// one written with ".dll" is that one name.
constexpr std::array<std::string_view, 20> kToolkitDlls = {
    "qt5widgets",
    "qt6widgets",
    "qt5gui",
    "qt6gui",
    "qtgui4",  // Qt
    "libgtk-win32-2.0",
    "libgtk-3-",
    "libgtk-4-",  // GTK
    "wxmsw",      // wxWidgets, its GUI libraries
    "fltk",
    "libfltk",  // FLTK
    "tk8",      // Tcl's Tk
    "sdl.dll",
    "sdl2.dll",
    "sdl3.dll",  // SDL
    "glfw.dll",
    "glfw3.dll",  // GLFW
    "sfml-window",
    "csfml-window",  // SFML's window module
    "allegro-5",     // Allegro 5's window
};

bool names_toolkit_assembly(std::string_view reference) {
  return std::any_of(kToolkitAssemblies.begin(), kToolkitAssemblies.end(), [&](const ToolkitAssembly& toolkit) {
    if (ascii_iequals(reference, toolkit.name)) return true;
    return toolkit.with_parts && reference.size() > toolkit.name.size() && reference[toolkit.name.size()] == '.' &&
           ascii_iequals(reference.substr(0, toolkit.name.size()), toolkit.name);
  });
}

bool names_toolkit_dll(std::string_view dll) {
  return std::any_of(kToolkitDlls.begin(), kToolkitDlls.end(),
                     [&](std::string_view start) { return dll.starts_with(start); });
}

// Whether user32's `functions` hold `name`, in its ANSI or its wide form.
bool imports(const std::vector<std::string>& functions, std::string_view name) {
  return std::any_of(functions.begin(), functions.end(), [&](std::string_view function) {
    return function.size() == name.size() + 1 && function.starts_with(name) &&
           (function.back() == 'W' || function.back() == 'A');
  });
}

}  // namespace

bool links_gui_framework(const ExecutableLinks& links) {
  if (std::any_of(links.assembly_references.begin(), links.assembly_references.end(),
                  [](const std::string& reference) { return names_toolkit_assembly(reference); })) {
    return true;
  }
  if (std::any_of(links.dlls.begin(), links.dlls.end(),
                  [](const std::string& dll) { return names_toolkit_dll(dll); })) {
    return true;
  }
  const auto& functions = links.user32_functions;
  return imports(functions, "CreateWindowEx") &&
         (imports(functions, "GetMessage") || imports(functions, "PeekMessage")) &&
         imports(functions, "DispatchMessage");
}

}  // namespace pinwright
