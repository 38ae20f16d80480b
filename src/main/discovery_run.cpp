#include "discovery/scan.h"
#include "executable/file_system.h"
#include "main/runs.h"
#include "report/reporter.h"
#include "utils/number.h"

namespace pinwright {

RunFailures discovery_run(const RunPlan& plan) {
  // The user learns why the ratio they configured is not the one in force.
  if (plan.rejected_ratio) {
    report(Level::Warning, "config.invalid_ratio", {{"ratio", shortest_decimal_text(*plan.rejected_ratio)}});
  }
  return scan(windows_file_system(), plan);
}

}  // namespace pinwright
