// Rendering a template for one executable file.
#pragma once

#include <string>
#include <string_view>

#include "executable/executable_record.h"
#include "template/template_context.h"
#include "utils/result.h"

namespace pinwright {

// The 24 variables of the executable at `path`, made from its version
// resource, its PE header and its metadata: from the run's record of it in
// `records` when the run keeps records, else read from the disk for this
// call. Each source fails alone and only empties the variables made from it.
TemplateContext build_template_context(std::string_view path, ExecutableRecords* records = nullptr);

// `template_text` rendered for the executable at `path`, its facts read as
// `build_template_context` reads them. Fails only on a malformed
// comparison.
Result<std::string> render_template(std::string_view path, std::string_view template_text,
                                    ExecutableRecords* records = nullptr);

}  // namespace pinwright
