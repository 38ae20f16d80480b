// Rendering a template for one executable file.
#pragma once

#include <string>
#include <string_view>

#include "template/template_context.h"
#include "utils/result.h"

namespace pinwright {

// The 24 variables of the executable at `path`, read from its version
// resource, its PE header and its metadata. Each source fails alone and
// only empties the variables made from it.
TemplateContext build_template_context(std::string_view path);

// `template_text` rendered for the executable at `path`; the context is
// built anew for every call. Fails only on a malformed comparison.
Result<std::string> render_template(std::string_view path, std::string_view template_text);

}  // namespace pinwright
