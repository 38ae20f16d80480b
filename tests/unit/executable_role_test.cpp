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
      {"tool", "Reinstall helper", {}, Role::Program},     // whole words only
      // ... but not a word of the product name.
      {"compil32", "Foo Setup Compiler", "Foo Setup", Role::Program},
      {"setupcfg", "Foo Setup Configuration", "Foo Setup", Role::Installer},  // by its file name
      {"tool", "Microsoft Update Installer", "Microsoft Update", Role::Installer},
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

}  // namespace
}  // namespace pinwright
