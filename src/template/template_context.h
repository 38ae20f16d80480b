// The variables a template can read for one executable.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace pinwright {

// Variable name to value, both text; names are compared exactly.
using TemplateContext = std::map<std::string, std::string, std::less<>>;

}  // namespace pinwright
