#include "main/tree_reporter.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "discovery/scoring.h"
#include "main/console.h"
#include "utils/path_identity.h"
#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEllipsis = "…";

bool is_wide(char32_t c) {
  constexpr std::pair<char32_t, char32_t> kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
  };
  return std::any_of(std::begin(kWide), std::end(kWide),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

bool is_zero_width(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE00 && c <= 0xFE0F);
}

int width_of(char32_t c) { return is_zero_width(c) ? 0 : is_wide(c) ? 2 : 1; }

// A piece of a line and its colour (an SGR code, or none).
struct Segment {
  std::string text;
  std::string_view colour;
};

std::string_view kind_colour(FolderKind kind) {
  switch (kind) {
    case FolderKind::Category:
      return "36";
    case FolderKind::Green:
      return "32";
    case FolderKind::Hybrid:
      return "35";
    case FolderKind::SingleFile:
      return "34";
    case FolderKind::PortableApps:
      return "32";
  }
  return "";
}

// The word the tree gives a kind of folder.
MessageKey kind_word(FolderKind kind) {
  switch (kind) {
    case FolderKind::Category:
      return "tree.kind.category";
    case FolderKind::Green:
      return "tree.kind.green";
    case FolderKind::Hybrid:
      return "tree.kind.hybrid";
    case FolderKind::SingleFile:
      return "tree.kind.single_file";
    case FolderKind::PortableApps:
      return "tree.kind.portable_apps";
  }
  return "tree.kind.green";
}

// One key for every spelling of a path (see PathIdentity).
std::u16string key_of(const fs::path& path) { return PathIdentity(path).key(); }

}  // namespace

int display_width(std::string_view text) {
  int width = 0;
  for (std::size_t pos = 0; pos < text.size();) width += width_of(next_code_point(text, pos));
  return width;
}

std::string cut_to_width(std::string_view text, int width) {
  if (display_width(text) <= width) return std::string(text);
  const int room = width - display_width(kEllipsis);
  std::string out;
  int used = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const int next = width_of(next_code_point(text, pos));
    if (used + next > room) break;
    used += next;
    out.append(text.substr(start, pos - start));
  }
  return room < 0 ? std::string() : out + std::string(kEllipsis);
}

std::string visible_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t c = next_code_point(name, pos);
    if (c < 0x20) {
      append_utf8(out, 0x2400 + c);
    } else if (c == 0x7F) {
      append_utf8(out, 0x2421);
    } else {
      append_utf8(out, c);
    }
  }
  return out;
}

struct TreeReporter::Tree {
  struct Node {
    fs::path path;
    std::optional<FolderKind> kind;
    std::optional<FolderScores> scores;
    std::optional<std::string> name;  // the shortcut name of its program
    bool layout_ignored = false;      // its PortableApps.com description was ignored
    std::vector<std::size_t> children;
    std::optional<std::size_t> parent;  // none: below the root
  };

  std::optional<fs::path> root;
  std::vector<Node> nodes;
  std::unordered_map<std::u16string, std::size_t> by_key;
  std::unordered_map<std::u16string, std::size_t> by_program;  // chosen executables, to their folder
  std::vector<std::pair<Level, std::string>> messages;

  Node& node(const fs::path& path) {
    const auto [slot, added] = by_key.try_emplace(key_of(path), nodes.size());
    if (added) nodes.emplace_back().path = path;
    return nodes[slot->second];
  }

  // The node a program's name goes to: the green folder that chose it, or
  // a line of its own.
  Node& program(const fs::path& path) {
    if (const auto chosen = by_program.find(key_of(path)); chosen != by_program.end()) return nodes[chosen->second];
    return node(path);
  }
};

TreeReporter::TreeReporter(Write out, Write err, ColourDecision colour, std::optional<int> width)
    : out_(std::move(out)),
      err_(std::move(err)),
      colour_(std::move(colour)),
      width_(width),
      tree_(std::make_unique<Tree>()) {}

TreeReporter::~TreeReporter() = default;

void TreeReporter::message(Level level, MessageKey key, const std::vector<MessageArg>& args) {
  // A name in a message is shown as visibly as in the tree.
  if (level == Level::Warning || level == Level::Error) {
    tree_->messages.emplace_back(level, visible_name(Catalogue::text(key, args)));
  }
}

void TreeReporter::listed_program(std::string_view /*path*/) {}

void TreeReporter::file_manager_hint() {}

void TreeReporter::run_failed(std::string_view error) {
  std::string line = "Error: ";
  line.append(error).append("\n");
  err_(line);
}

void TreeReporter::run_settings(const RunSettings& settings) {
  tree_->root = settings.tree ? settings.tree : settings.config;
}

void TreeReporter::folder_classified(const fs::path& folder, FolderKind kind) { tree_->node(folder).kind = kind; }

void TreeReporter::folder_scored(const FolderScores& scores) {
  Tree::Node& folder = tree_->node(scores.folder);
  folder.kind = FolderKind::Green;
  folder.scores = scores;
  if (scores.chosen) {
    tree_->by_program[key_of(scores.candidates[*scores.chosen].path)] = tree_->by_key.at(key_of(scores.folder));
  }
}

void TreeReporter::portable_apps_layout(const PortableAppsFacts& facts) {
  Tree::Node& folder = tree_->node(facts.folder);
  folder.layout_ignored = facts.status != "recognized";
  // A folder with one launcher shows its name on its own line, as a green
  // folder does; several launchers each get a line below it.
  if (facts.launchers.size() == 1)
    tree_->by_program[key_of(facts.launchers.front())] = tree_->by_key.at(key_of(facts.folder));
}

void TreeReporter::program_found(const ProgramFacts& facts) {
  Tree::Node& node = tree_->program(facts.path);
  if (facts.shortcut_name) node.name = facts.shortcut_name;
}

void TreeReporter::shortcut_settled(const ShortcutFacts& facts) {
  if (!facts.name.empty()) tree_->program(to_path(facts.program)).name = facts.name;
}

namespace {

// The evidence beyond the scoring table that `candidate` earned, as the
// score details write it, in brackets; empty when there is none.
std::string evidence_beyond_table(const CandidateScore& candidate) {
  ScoreDetails beyond;
  for (const auto& [component, points] : candidate.points) {
    if (is_beyond_table(component)) beyond.emplace_back(component, points);
  }
  return beyond.empty() ? std::string() : " [" + format_score_details(beyond) + "]";
}

// The pieces of a node's line after its label: its kind, and for a green
// folder its chosen executable and score, or by how much its best missed.
// Then the name of its program's shortcut.
template <typename Node>
void describe(const Node& node, std::vector<Segment>& segments) {
  if (node.kind) {
    const std::string kind = Catalogue::text(kind_word(*node.kind));
    segments.push_back({"  [" + kind + "]", kind_colour(*node.kind)});
  }
  if (node.scores) {
    const FolderScores& scores = *node.scores;
    if (scores.chosen) {
      const CandidateScore& chosen = scores.candidates[*scores.chosen];
      segments.push_back({"  " +
                              Catalogue::text("tree.chosen", {{"file", visible_name(path_text(chosen.path.filename()))},
                                                              {"score", std::to_string(chosen.score)},
                                                              {"threshold", std::to_string(scores.threshold)}}) +
                              evidence_beyond_table(chosen),
                          ""});
    } else if (scores.candidates.empty()) {
      segments.push_back({"  " + Catalogue::text("tree.no_candidate"), "33"});
    } else {
      const auto best =
          std::max_element(scores.candidates.begin(), scores.candidates.end(),
                           [](const CandidateScore& a, const CandidateScore& b) { return a.score < b.score; });
      segments.push_back(
          {"  " +
               Catalogue::text("tree.missed", {{"file", visible_name(path_text(best->path.filename()))},
                                               {"score", std::to_string(best->score)},
                                               {"missed", std::to_string(scores.threshold + 1 - best->score)},
                                               {"threshold", std::to_string(scores.threshold)}}) +
               evidence_beyond_table(*best),
           "33"});
    }
  }
  if (node.layout_ignored) segments.push_back({"  " + Catalogue::text("tree.portable_ignored"), "33"});
  if (node.name) segments.push_back({"  → " + visible_name(*node.name), ""});
}

}  // namespace

void TreeReporter::finished(int /*exit_code*/) {
  if (!tree_) return;
  Tree& tree = *tree_;
  const bool colour = colour_();
  const fs::path root = tree.root.value_or(fs::path());
  const std::u16string root_key = key_of(root);

  // Each node hangs below the nearest node above it, or the root. The root
  // folder's own node, when the walk classified it, is the first line.
  std::vector<std::size_t> top;
  std::optional<std::size_t> root_node;
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    Tree::Node& node = tree.nodes[i];
    if (key_of(node.path) == root_key) {
      root_node = i;
      continue;
    }
    for (fs::path above = node.path.parent_path(); above.has_relative_path(); above = above.parent_path()) {
      const std::u16string key = key_of(above);
      if (key == root_key) break;
      if (const auto found = tree.by_key.find(key); found != tree.by_key.end()) {
        node.parent = found->second;
        break;
      }
    }
    (node.parent ? tree.nodes[*node.parent].children : top).push_back(i);
  }

  std::string text;
  const auto emit = [&](const std::string& prefix, const std::vector<Segment>& segments) {
    std::string plain = prefix;
    for (const Segment& segment : segments) plain += segment.text;
    std::string line = prefix;
    if (!width_ || display_width(plain) <= *width_) {
      for (const Segment& segment : segments) {
        if (colour && !segment.colour.empty()) {
          line.append("\x1b[").append(segment.colour).append("m").append(segment.text).append("\x1b[0m");
        } else {
          line += segment.text;
        }
      }
    } else {
      // Cut, without colour: a cut may fall inside any segment.
      line = cut_to_width(plain, *width_);
    }
    text.append(line).append("\n");
  };

  std::vector<Segment> first{{visible_name(path_text(root)), ""}};
  if (root_node) describe(tree.nodes[*root_node], first);
  emit("", first);

  struct Pending {
    std::size_t node;
    std::string prefix;  // the glyphs of the levels above
    bool last;
  };
  std::vector<Pending> stack;
  for (std::size_t i = top.size(); i-- > 0;) stack.push_back({top[i], "", i + 1 == top.size()});
  while (!stack.empty()) {
    const Pending item = std::move(stack.back());
    stack.pop_back();
    const Tree::Node& node = tree.nodes[item.node];
    // Its path below the line above it: one name, or more where folders in
    // between were not classified.
    const fs::path& above = node.parent ? tree.nodes[*node.parent].path : root;
    fs::path relative = node.path.lexically_relative(above);
    if (relative.empty() || *relative.begin() == "..") relative = node.path.filename();
    std::vector<Segment> segments{{visible_name(path_text(relative)), ""}};
    describe(node, segments);
    emit(item.prefix + (item.last ? "└── " : "├── "), segments);

    const std::string below = item.prefix + (item.last ? "    " : "│   ");
    for (std::size_t i = node.children.size(); i-- > 0;) {
      stack.push_back({node.children[i], below, i + 1 == node.children.size()});
    }
  }
  for (const auto& [level, message] : tree.messages) text += format_console_line(level, message, colour);
  tree_.reset();
  out_(text);
}

}  // namespace pinwright
