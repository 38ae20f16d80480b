/*
 * Sends each report to one process-wide Reporter through a pointer that starts at a silent object,
 * so reporting before set_reporter does nothing.
 */
#include "report/reporter.h"

namespace pinwright {

namespace {

class SilentReporter final : public Reporter {
 public:
  void message(Level, MessageKey, const std::vector<MessageArg>&) override {}
  void listed_program(std::string_view) override {}
  void file_manager_hint() override {}
  void run_failed(std::string_view) override {}
};

SilentReporter g_silent;
Reporter* g_reporter = &g_silent;
bool g_debug = false;

}  // namespace

Reporter& reporter() { return *g_reporter; }
Reporter& silent_reporter() { return g_silent; }
// Stores only the address; a reference obtained from reporter() earlier still names the previous
// one.
void set_reporter(Reporter& chosen) { g_reporter = &chosen; }

bool debug_enabled() { return g_debug; }
void enable_debug() { g_debug = true; }

void report(Level level, MessageKey key, std::initializer_list<MessageArg> args) {
  // The list becomes a temporary vector that is gone once this call ends.
  g_reporter->message(level, key, args);
}

void report_debug(MessageKey key, std::initializer_list<MessageArg> args) {
  if (g_debug) g_reporter->message(Level::Debug, key, args);
}

}  // namespace pinwright
