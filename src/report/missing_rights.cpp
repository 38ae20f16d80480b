#include "report/missing_rights.h"

#include "platform/process.h"
#include "report/reporter.h"
#include "utils/path_text.h"

namespace pinwright {

void note_missing_rights(const Error& error, const std::filesystem::path& path) {
  // A process makes one run, so once in the process is once in the run.
  static bool told = false;
  if (told || !error.access_denied || process_is_elevated()) return;
  told = true;
  report(Level::Warning, "rights.needs_admin", {{"path", path_text(path)}});
}

}  // namespace pinwright
