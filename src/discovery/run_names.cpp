#include "discovery/run_names.h"

#include <map>
#include <vector>

#include "config/configured_entry.h"
#include "discovery/scan_tree.h"
#include "shortcut/earlier_names.h"
#include "template/template_context.h"
#include "utils/path_text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

// A program the first pass met, and where its shortcut would go.
struct MetProgram {
  fs::path executable;
  std::optional<fs::path> folder;  // its program root; nothing when it lies loose
  std::string destination;         // the shortcut folder, as the plan or its entry names it
};

// The first pass's sink: it acts on nothing, and notes each program that
// takes the default name with the root of the folder whose verdict chose
// it.
class NamingSink final : public ScanSink {
 public:
  explicit NamingSink(const RunPlan& plan) : plan_(&plan) {}

  void decided(const FolderVerdict& verdict) override {
    // A folder of loose executables is no program's root, and none of its
    // programs is named after it; but one that holds a single executable is
    // that program's folder ("jq-1.7.1\jq.exe").
    const bool program_folder = verdict.kind == FolderKind::Green || verdict.kind == FolderKind::PortableApps ||
                                (verdict.kind == FolderKind::SingleFile && verdict.executables.size() == 1);
    claims_ = program_folder ? verdict.claims : std::nullopt;
    chosen_.clear();
    for (const ExecutableVerdict& executable : verdict.executables) {
      if (!executable.passed_over) chosen_.push_back(executable.path);
    }
  }
  void run_install_scripts(const fs::path& /*root*/) override {}
  void unsettled(const fs::path& /*path*/, std::string /*reason*/) override {}

  void act_on_program(const fs::path& executable, ProgramOrigin /*origin*/, const ShortcutHints& hints,
                      std::optional<std::size_t> /*folder*/) override {
    const std::optional<Lnk> entry = find_configured_entry(executable, plan_->configured_shortcuts());
    if (!takes_default_name(entry, hints)) return;
    const std::optional<std::string>& destination = entry && entry->dest ? entry->dest : plan_->destination;
    met_.push_back({executable, root_of(executable), destination.value_or(std::string())});
  }

  std::vector<MetProgram>& met() { return met_; }

 private:
  // The root of the program folder whose verdict chose `executable`, as the
  // scan acts on a verdict's programs right after deciding it; nothing for
  // a program the walk met loose, or one of a folder of loose executables.
  std::optional<fs::path> root_of(const fs::path& executable) const {
    if (!claims_) return std::nullopt;
    for (const fs::path& chosen : chosen_) {
      if (chosen == executable) return claims_;
    }
    return std::nullopt;
  }

  const RunPlan* plan_;
  // What the verdict the scan decided last claims, and the programs it
  // chose.
  std::optional<fs::path> claims_;
  std::vector<fs::path> chosen_;
  std::vector<MetProgram> met_;
};

std::optional<std::string> non_empty(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

}  // namespace

void RunNames::add(const fs::path& executable, DefaultName name) {
  names_.insert_or_assign(executable.native(), std::move(name));
}

const DefaultName* RunNames::of(const fs::path& executable) const {
  const auto found = names_.find(executable.native());
  return found == names_.end() ? nullptr : &found->second;
}

bool run_needs_default_names(const RunPlan& plan, const Reporter& reporter) {
  if (plan.switches.use_filename || (plan.config && plan.config->template_.name_configured)) return false;
  return !plan.switches.list || reporter.wants_facts();
}

bool takes_default_name(const std::optional<Lnk>& entry, const ShortcutHints& hints) {
  return !(entry && entry->name) && !(hints.name && hints.preferred);
}

RunNames decide_run_names(FileSystem& fs, ExecutableRecords& records, const RunPlan& plan) {
  NamingSink sink(plan);
  scan_tree({fs, records, plan, silent_reporter(), false}, sink);

  // The programs of each shortcut folder are named together, with the
  // names the tool gave them there before.
  std::map<std::string, std::vector<const MetProgram*>> by_destination;
  for (const MetProgram& program : sink.met()) by_destination[program.destination].push_back(&program);
  RunNames names;
  for (const auto& [destination, programs] : by_destination) {
    EarlierNames earlier(to_path(destination));
    std::vector<NamingProgram> naming;
    naming.reserve(programs.size());
    for (const MetProgram* program : programs) {
      ExecutableRecord& record = records.of(program->executable);
      record.headers();
      const ExecutableFacts& facts = record.version();
      naming.push_back({.path = program->executable,
                        .folder = program->folder,
                        .product = non_empty(facts.product_name),
                        .description = non_empty(facts.file_description),
                        .original_file_name = non_empty(facts.original_filename),
                        .architecture = std::string(architecture_names(facts.machine)[0]),
                        .earlier_name = earlier.of(path_text(program->executable))});
    }
    const std::vector<DefaultName> decided = default_names(naming);
    for (std::size_t i = 0; i < programs.size(); ++i) names.add(programs[i]->executable, decided[i]);
  }
  return names;
}

}  // namespace pinwright
