// Whether what an executable links says it is a GUI program. A program's
// subsystem flag is only a flag: a .NET program built as a console program
// (as GTK# programs usually are) or a native one linked for the console may
// still open windows, and the frameworks it links are what open them. Each
// name below stands for a class of program that draws its own windows; a
// library that many command-line programs link too (a toolkit's core or
// object library, such as glib-sharp or Qt5Core) says nothing, and neither
// does a single call that any program may make (a message box).
#pragma once

#include "executable/pe_links.h"

namespace pinwright {

// Whether `links` name a GUI framework:
// - a .NET assembly reference to a window toolkit: Windows Forms, WPF,
//   GTK# (its gtk or gdk assembly), Avalonia, Eto.Forms, Xamarin.Forms or
//   .NET MAUI, or a game framework that opens its own window (MonoGame,
//   FNA, XNA);
// - a native import of a window toolkit's DLL: Qt's widgets or GUI module,
//   GTK 2, 3 or 4, wxWidgets' MSW libraries, FLTK, Tk, or a library that
//   makes a game's or a viewer's window (SDL, GLFW, SFML's window module);
// - user32's window creation together with a message loop: CreateWindowEx
//   with GetMessage or PeekMessage and DispatchMessage, which is how a
//   native program opens and runs its own window.
bool links_gui_framework(const ExecutableLinks& links);

}  // namespace pinwright
