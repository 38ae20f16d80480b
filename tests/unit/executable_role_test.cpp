// What an executable is for, by its file name and its version description.
#include "discovery/executable_role.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pinwright {
namespace {

TEST(ExecutableRole, ByFileNameAndDescription) {
  using Role = ExecutableRole;
  struct Case {
    const char* stem;
    std::optional<std::string> description;
    std::optional<std::string> product;
    Role role;
  };
  const std::vector<Case> cases = {
      {"unins000", {}, {}, Role::Uninstaller},
      {"Uninstall", {}, {}, Role::Uninstaller},
      {"uninst", {}, {}, Role::Uninstaller},
      {"uninspired", {}, {}, Role::Program},  // unins followed by a word
      {"Setup", {}, {}, Role::Installer},
      {"setup-1.4.0", {}, {}, Role::Installer},
      {"ToolSetup", {}, {}, Role::Installer},
      {"Tool_Setup", {}, {}, Role::Installer},
      {"installer", {}, {}, Role::Installer},
      {"Update", {}, {}, Role::Updater},
      {"updater", {}, {}, Role::Updater},
      {"tool", {}, {}, Role::Program},
      // The product's own name is the program's name.
      {"InnoSetup", {}, "Inno Setup", Role::Program},
      // A bare role word stays a role even where the product holds it.
      {"Setup", {}, "Foo Setup", Role::Installer},
      // Descriptions: a word that says what the file is for.
      {"tool", "Tool Installer", {}, Role::Installer},
      {"tool", "Setup/Uninstall", {}, Role::Installer},
      {"tool", "Uninstaller for Tool", {}, Role::Uninstaller},
      {"tool", "Tool Updater", {}, Role::Updater},
      {"tool", "Tool update checker", {}, Role::Program},  // only "updater" says it
      {"tool", "Reinstall wizard", {}, Role::Program},     // whole words only
      // ... but not a word of the product name.
      {"compil32", "Foo Setup Compiler", "Foo Setup", Role::Program},
      {"setupcfg", "Foo Setup Configuration", "Foo Setup", Role::Installer},  // by its file name
      {"tool", "Microsoft Update Installer", "Microsoft Update", Role::Installer},
      {"tool", "Tool Install", {}, Role::Installer},

      // A role word anywhere in the file name, as a word of its own.
      {"Firefox Setup 128.0.3", {}, {}, Role::Installer},
      {"gnupg-uninstall", {}, {}, Role::Uninstaller},
      {"npp.8.6.9.Installer.x64", {}, {}, Role::Installer},
      {"VSCodeUserSetup-x64-1.91.1", {}, {}, Role::Installer},
      {"foobar2000 Shell Associations Updater", {}, "foobar2000", Role::Updater},
      {"Firefox Setup 128.0.3", "Firefox", "Firefox", Role::Installer},
      {"WinSetupFromUSB", {}, "WinSetupFromUSB", Role::Program},  // the product's own name
      {"upsetter", {}, {}, Role::Program},                        // not a word of its own
      // A downloaded installer: the file name and the product name carry one
      // release; a program names itself without its version.
      {"python-3.12.4-amd64", "Python 3.12.4 (64-bit)", "Python 3.12.4 (64-bit)", Role::Installer},
      {"tool-2.1", "Tool 2.1", "Tool 2.1", Role::Installer},
      {"SumatraPDF-3.5.2-64", "SumatraPDF", "SumatraPDF", Role::Program},
      {"gimp-2.10", "GNU Image Manipulation Program", "GNU Image Manipulation Program", Role::Program},
      {"python", "Python 3.12.4 (64-bit)", "Python 3.12.4 (64-bit)", Role::Program},  // no release in its name
      {"tool-2.1", "Tool", "Tool 3.0", Role::Program},                                // another release
      // Redistributable packages, by class.
      {"vc_redist.x64", {}, {}, Role::Installer},
      {"vcredist_x86_2010", {}, {}, Role::Installer},
      {"DirectX_Jun2010_redist", {}, {}, Role::Installer},
      {"DXSETUP", {}, {}, Role::Installer},
      {"dotNetFx40_Full_x86_x64", {}, {}, Role::Installer},
      {"NDP462-KB3151800-x86-x64-AllOS-ENU", {}, {}, Role::Installer},
      {"ndp48-x86-x64-allos-enu", {}, {}, Role::Installer},
      {"windows6.1-kb2533623-x64", {}, {}, Role::Installer},
      {"windowsdesktop-runtime-8.0.7-win-x64", {}, {}, Role::Installer},
      {"dotnet-sdk-8.0.303-win-x64", {}, {}, Role::Installer},
      {"runtime", {}, {}, Role::Program},  // a runtime's own program, no release
      {"tool", "Microsoft Visual C++ 2015-2022 Redistributable (x64) - 14.40.33810",
       "Microsoft Visual C++ 2015-2022 Redistributable (x64) - 14.40.33810", Role::Installer},
      {"kbd", {}, {}, Role::Program},

      // Helpers, by their file names: the head word names a job of service.
      {"crashreporter", {}, {}, Role::Helper},
      {"UnityCrashHandler64", {}, {}, Role::Helper},
      {"crashpad_handler", {}, {}, Role::Helper},
      {"minidump-analyzer", {}, {}, Role::Helper},
      {"plugin-container", {}, {}, Role::Helper},
      {"nmhost", {}, {}, Role::Helper},
      {"notification_helper", {}, {}, Role::Helper},
      {"gspawn-win64-helper-console", {}, {}, Role::Helper},
      {"elevation_service", {}, {}, Role::Helper},
      {"default-browser-agent", {}, {}, Role::Helper},
      {"HandBrake.Worker", {}, "HandBrake", Role::Helper},
      {"restarter", {}, {}, Role::Helper},
      {"WinProcessListHelper", {}, {}, Role::Helper},
      {"VBoxSVC", {}, {}, Role::Helper},
      {"ghost", {}, {}, Role::Program},           // no host: a single letter qualifies nothing
      {"ServiceManager", {}, {}, Role::Program},  // a manager of services
      {"HostsMan", {}, {}, Role::Program},
      {"launcher", {}, {}, Role::Program},  // a launcher is the program
      {"blender-launcher", {}, {}, Role::Program},
      {"pageant", {}, {}, Role::Program},
      {"WhoCrashed", {}, {}, Role::Program},    // crashed is no crash word
      {"Helper", {}, "Helper", Role::Program},  // the product's own name
      // ... and by their descriptions, the product's name aside.
      {"tool", "Crash Reporter", "Firefox", Role::Helper},
      {"tool", "Audacity crash reporter", "Audacity", Role::Helper},
      {"tool", "Minidump Analyzer", "Firefox", Role::Helper},
      {"tool", ".NET Runtime crash dump generator", "Microsoft .NET", Role::Helper},
      {"tool", "Plug-In Host", {}, Role::Helper},
      {"tool", "Plugin Container for Firefox", "Firefox", Role::Helper},
      {"tool", "Chromium Elevation Service", "Chromium", Role::Helper},
      {"tool", "Thunderbird Helper", "Thunderbird", Role::Helper},
      {"tool", "IntelliJ Platform File System Watcher", "IntelliJ Platform", Role::Helper},
      {"tool", "Vivaldi Notifier", "Vivaldi", Role::Helper},
      {"tool", "Windows Script Host", "Windows Script Host", Role::Program},  // its own name
      {"tool", "Notepad++", "Notepad++", Role::Program},
      {"tool", "Sysinternals Process Explorer", "Sysinternals Process Explorer", Role::Program},
      {"tool", "PuTTY SSH authentication agent", "PuTTY suite", Role::Program},  // Pageant
      {"tool", "Default Browser Agent", "Firefox", Role::Program},               // only a file name's agent
      {"tool", "IntelliJ Platform Launcher", "IntelliJ Platform", Role::Program},
      {"tool", "ImageGlass command-line tools", "ImageGlass", Role::Program},
      {"tool", "Host Manager", {}, Role::Program},  // a manager of hosts
      {"tool", "Service for Tool Plug-ins", {}, Role::Helper},
      {"tool", "Node.js JavaScript Runtime", "Node.js", Role::Program},
      {"tool", "Blue Screen Viewer", "BlueScreenView", Role::Program},
  };
  for (const Case& c : cases) {
    const std::optional<std::string_view> description =
        c.description ? std::optional<std::string_view>(*c.description) : std::nullopt;
    const std::optional<std::string_view> product =
        c.product ? std::optional<std::string_view>(*c.product) : std::nullopt;
    EXPECT_EQ(executable_role(c.stem, description, product), c.role)
        << c.stem << " / " << c.description.value_or("-") << " / " << c.product.value_or("-");
  }
}

TEST(ExecutableRole, WindowlessTwin) {
  struct Case {
    TwinFacts windowless;
    TwinFacts console;
    bool twin;
  };
  const std::vector<Case> cases = {
      {{"pythonw", true, "Python"}, {"python", false, "Python"}, true},
      {{"javaw", true, "OpenJDK Platform binary"}, {"java", false, "OpenJDK Platform binary"}, true},
      {{"PythonW", true, "Python"}, {"python", false, "Python"}, true},
      {{"pythonw", true, "Python"}, {"python", false, "Python Launcher"}, false},  // described otherwise
      {{"pythonw", true, {}}, {"python", false, {}}, false},                       // nothing to compare
      {{"pythonw", false, "Python"}, {"python", false, "Python"}, false},          // no GUI build
      {{"pythonw", true, "Python"}, {"python", true, "Python"}, false},            // no console twin
      {{"python", true, "Python"}, {"python", false, "Python"}, false},
      {{"pythonwx", true, "Python"}, {"python", false, "Python"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_windowless_twin(c.windowless, c.console), c.twin) << c.windowless.stem << " / " << c.console.stem;
  }
}

}  // namespace
}  // namespace pinwright
