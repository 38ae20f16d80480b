// test data: code that names two messages with a typo, one unknown to the
// Chinese catalogue, and others that exist.
void run() {
  report(Level::Success, "shortcut.create_sucess", {{"name", name}});
  report_debug("scan.prune");
  Console::write_plain(Catalogue::text("cmdline_tool_tip"));
  info("directory.green", folder);
  const char* label = "console.info";
  warn("shortcut.new_warning");
}
