// Rendering for an executable on the disk: its facts come from the run's
// records when it keeps them, else straight from Windows.
#include "executable/executable_record.h"
#include "executable/file_system.h"
#include "template/render.h"
#include "template/template.h"
#include "utils/path_text.h"

namespace pinwright {

TemplateContext build_template_context(std::string_view path_text_utf8, ExecutableRecords* records) {
  const std::filesystem::path path = to_path(path_text_utf8);
  if (records != nullptr) return make_template_context(records->of(path));
  ExecutableRecord record(path, windows_file_system());
  return make_template_context(record);
}

Result<std::string> render_template(std::string_view path, std::string_view template_text, ExecutableRecords* records) {
  return render_with_context(template_text, build_template_context(path, records));
}

}  // namespace pinwright
