// Default names decided with every program of a run in view: a table per
// rule, each row a small run and the names its programs get.
#include "discovery/program_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pinwright {
namespace {

// A program of a run, written short: absent strings are nullptr.
struct Program {
  const char* path;
  // A null folder stands for a loose program, one that lies in no program folder of its own. Rules
  // that take a name from the folder have nothing to work with then.
  const char* folder;
  const char* product;
  const char* description;
  // Rows give this with or without ".exe", and the difference matters: "PuTTYgen" is taken as a
  // written name ahead of the description, "sdb.exe" is not.
  const char* original;
  // The rows are filled by position, so a row that sets an earlier name must write the
  // architecture too, even when it is x64.
  const char* architecture = "x64";
  // The name the program already had before this run; null marks a newcomer.
  const char* earlier = nullptr;
};

// Besides the text, a row pins where it came from and which rule chose it. The same text can be
// reached by different ways: "PuTTY" could be an original file name or a stem, and only the source
// tells them apart.
struct Named {
  std::string name;
  NameSource source;
  NameRule rule;
};

struct NamingRun {
  const char* what;
  std::vector<Program> programs;
  // Matched with programs by position, one entry for each program in the same order.
  std::vector<Named> expected;
};

// Keeps an absent string apart from an empty one. Building a std::string straight from a null
// pointer would be undefined.
std::optional<std::string> given(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }

// Hands the whole run to default_names in one call, since a name can depend on the other programs,
// and then compares the results one by one.
void check(const NamingRun& run) {
  std::vector<NamingProgram> programs;
  for (const Program& p : run.programs) {
    NamingProgram program;
    program.path = p.path;
    if (p.folder) program.folder = std::filesystem::path(p.folder);
    program.product = given(p.product);
    program.description = given(p.description);
    program.original_file_name = given(p.original);
    program.architecture = p.architecture;
    program.earlier_name = given(p.earlier);
    programs.push_back(std::move(program));
  }
  const std::vector<DefaultName> names = default_names(programs);
  // The loop below indexes both lists with the same i, so a difference in length has to end the
  // check here.
  ASSERT_EQ(names.size(), run.expected.size()) << run.what;
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i].name, run.expected[i].name) << run.what << ": " << run.programs[i].path;
    // Source and rule are compared through their names, so that a failure prints words instead of
    // bare enum values.
    EXPECT_EQ(name_source_name(names[i].source), name_source_name(run.expected[i].source))
        << run.what << ": " << run.programs[i].path;
    EXPECT_EQ(name_rule_name(names[i].rule), name_rule_name(run.expected[i].rule))
        << run.what << ": " << run.programs[i].path;
  }
}

using enum NameSource;
using enum NameRule;

// A product name shared by programs that are otherwise different names the suite, so a more
// specific string must be found. PuTTY's tools take their original file names and Mono's their
// descriptions. The JDK launchers have equal descriptions and fall back to "java" and "jshell".
// When the original file names are equal as well, as with DB Browser, the stems are left. Sharing
// counts across folders too, as the run with /T/A and /T/B shows.
TEST(ProgramNames, ASuitesProductNamesNoneOfItsTools) {
  // The last rows hold single programs. "Tomboy" is its product name, with rule Plain, but "PuTTY
  // suite" gives "PuTTY" with SuiteShared even when no other tool is present. Platform products
  // such as "Wine" are passed over for the description, and signtool's description, which tells
  // what it does, is passed over for the file name. Spelling can come from the suite's strings:
  // "git-bash.exe" becomes "Git Bash", and the stem "viewer" becomes "Viewer" after "Fixture
  // Viewer", while "trace" has no such model and stays in lower case.
  const NamingRun runs[] = {
      {"PuTTY's tools carry their names as original file names",
       {{"/T/PuTTY/putty.exe", "/T/PuTTY", "PuTTY suite", "SSH, Telnet, Rlogin, and SUPDUP client", "PuTTY"},
        {"/T/PuTTY/puttygen.exe", "/T/PuTTY", "PuTTY suite", "PuTTY SSH key generation utility", "PuTTYgen"},
        {"/T/PuTTY/pageant.exe", "/T/PuTTY", "PuTTY suite", "PuTTY SSH authentication agent", "Pageant"},
        {"/T/PuTTY/psftp.exe", "/T/PuTTY", "PuTTY suite", "Command-line interactive SFTP client", "PSFTP"}},
       {{"PuTTY", OriginalFileName, SuiteShared},
        {"PuTTYgen", OriginalFileName, SuiteShared},
        {"Pageant", OriginalFileName, SuiteShared},
        {"PSFTP", OriginalFileName, SuiteShared}}},
      {"Mono's tools say what they are in their descriptions",
       {{"/T/Mono/bin/sdb.exe", "/T/Mono", "Mono", "Mono Soft Debugger", "sdb.exe"},
        {"/T/Mono/bin/monodis.exe", "/T/Mono", "Mono", "Mono Disassembler", "monodis.exe"}},
       {{"Mono Soft Debugger", Description, SuiteShared}, {"Mono Disassembler", Description, SuiteShared}}},
      {"a JDK's launchers share their description too",
       {{"/T/jdk-21/bin/java.exe", "/T/jdk-21", "OpenJDK Platform 21.0.4", "OpenJDK Platform binary", "java.exe"},
        {"/T/jdk-21/bin/jshell.exe", "/T/jdk-21", "OpenJDK Platform 21.0.4", "OpenJDK Platform binary", "jshell.exe"}},
       {{"java", OriginalFileName, SuiteShared}, {"jshell", OriginalFileName, SuiteShared}}},
      {"Git's wrappers: file names in the suite's spelling",
       {{"/T/PortableGit/git-bash.exe", "/T/PortableGit", "Git", "Git for Windows", "git-bash.exe"},
        {"/T/PortableGit/git-cmd.exe", "/T/PortableGit", "Git", "Git for Windows", "git-cmd.exe"},
        {"/T/PortableGit/cmd/git-gui.exe", "/T/PortableGit", "Git", "Git for Windows", "git-gui.exe"}},
       {{"Git Bash", OriginalFileName, SuiteShared},
        {"Git Cmd", OriginalFileName, SuiteShared},
        {"Git Gui", OriginalFileName, SuiteShared}}},
      {"two builds whose strings are all the same: the file stems",
       {{"/T/DB4S/DB Browser for SQLite.exe", "/T/DB4S", "DB Browser for SQLite", "DB Browser for SQLite",
         "DB Browser for SQLite.exe"},
        {"/T/DB4S/DB Browser for SQLCipher.exe", "/T/DB4S", "DB Browser for SQLite", "DB Browser for SQLite",
         "DB Browser for SQLite.exe"}},
       {{"DB Browser for SQLite", Stem, SuiteShared}, {"DB Browser for SQLCipher", Stem, SuiteShared}}},
      {"a copy of the viewer beside it in one folder",
       {{"/T/Fixture/viewer.exe", "/T/Fixture", "Fixture Suite", "Fixture Viewer", "viewer.exe"},
        {"/T/Fixture/trace.exe", "/T/Fixture", "Fixture Suite", "Fixture Viewer", "viewer.exe"}},
       {{"Viewer", Stem, SuiteShared}, {"trace", Stem, SuiteShared}}},
      {"one product across the run with different descriptions",
       {{"/T/A/viewer.exe", "/T/A", "Fixture Suite", "Fixture Viewer", "viewer.exe"},
        {"/T/B/trace.exe", "/T/B", "Fixture Suite", "Fixture Trace", "trace.exe"}},
       {{"Fixture Viewer", Description, SuiteShared}, {"Fixture Trace", Description, SuiteShared}}},
      {"a product alone names its program",
       {{"/T/Tomboy/Tomboy.exe", "/T/Tomboy", "Tomboy", "Tomboy Notes", "Tomboy.exe"}},
       {{"Tomboy", Product, Plain}}},
      {"the platform's product names name no program, even one alone",
       {{"/T/Wine/notepad.exe", "/T/Wine", "Wine", "Wine Notepad", "notepad.exe"},
        {"/T/Win/mspaint.exe", "/T/Win", "Microsoft® Windows® Operating System", "Paint", "MSPAINT.EXE"}},
       {{"Wine Notepad", Description, Plain}, {"Paint", Description, Plain}}},
      {"a product that is the program's own name and more",
       {{"/T/PuTTY/putty.exe", "/T/PuTTY", "PuTTY suite", "SSH, Telnet, Rlogin, and SUPDUP client", "PuTTY"}},
       {{"PuTTY", OriginalFileName, SuiteShared}}},
      {"a description that says what the program does: its file name",
       {{"/T/SignTool 10/signtool.exe", "/T/SignTool 10", "Microsoft® Windows® Operating System",
         "Authenticode(R) - signing and verifying tool", "signtool.exe"}},
       {{"signtool", OriginalFileName, Plain}}},
  };
  // Each run is a call of its own, so names repeated between rows, such as "PuTTY", do not
  // collide.
  for (const NamingRun& run : runs) check(run);
}

TEST(ProgramNames, CodeIdentifiersGiveWayToReadableNames) {
  // The source still names the string the text was cut from: "GtkClient" counts as Product, with
  // rule Identifier. A dot alone does not make an identifier, as "Node.js" and "Paint.NET" pass
  // unchanged with rule Plain.
  const NamingRun runs[] = {
      {"an assembly left at its namespace, alone in its folder",
       {{"/T/WideMargin/WideMargin.Controller.exe", "/T/WideMargin", "WideMargin.Controller", "WideMargin.Controller",
         "WideMargin.Controller.exe", "x32"}},
       {{"WideMargin", Folder, Identifier}}},
      {"beside other programs: the identifier's last part",
       {{"/T/Mono/Mono.Upnp.GtkClient.exe", "/T/Mono", "Mono.Upnp.GtkClient", "Mono.Upnp.GtkClient",
         "Mono.Upnp.GtkClient.exe", "x32"},
        {"/T/Mono/Pinta.exe", "/T/Mono", "Pinta", "Pinta", "Pinta.exe", "x32"}},
       {{"GtkClient", Product, Identifier}, {"Pinta", Product, Plain}}},
      {"a readable description after an identifier",
       {{"/T/Demo/GtkDemo.exe", nullptr, "ICSharpCode.NRefactory.GtkDemo", "NRefactory Demo", nullptr, "x32"}},
       {{"NRefactory Demo", Description, Identifier}}},
      {"names with dots of their own",
       {{"/T/node/node.exe", nullptr, "Node.js", "Node.js JavaScript Runtime", "node.exe"},
        {"/T/pdn/paintdotnet.exe", nullptr, "Paint.NET", "Paint.NET", "paintdotnet.exe"}},
       {{"Node.js", Product, Plain}, {"Paint.NET", Product, Plain}}},
  };
  for (const NamingRun& run : runs) check(run);
}

// The folder is asked only when the executable's strings say no more than its stem. "Wine" as
// product counts as saying nothing, and so does "tool.exe" as original file name of tool.exe. A
// product such as "HWiNFO64" was written into the file and wins over the folder hwi_800, although
// it equals the stem.
TEST(ProgramNames, TheFolderNamesWhatOnlyItsStemNames) {
  // Folders for binaries and builds are climbed over: /T/Scanner/bin/Release leads to "Scanner". A
  // version is dropped before the comparison with the stem, so jq-1.7.1 becomes "jq", matches, and
  // leaves the stem in place, while ventoy-1.0.99 gives "ventoy" for tool.exe. The comparison
  // ignores case, as App and app show, and the stem's own spelling is kept. Two programs in Kit
  // keep their stems, since one folder name cannot serve both.
  const NamingRun runs[] = {
      {"nothing in the executable names it",
       {{"/T/Metafile-Viewer/view.exe", "/T/Metafile-Viewer", nullptr, nullptr, nullptr},
        {"/T/Systemsteuerung/control.exe", "/T/Systemsteuerung", "Wine", nullptr, nullptr}},
       {{"Metafile-Viewer", Folder, FolderNamed}, {"Systemsteuerung", Folder, FolderNamed}}},
      {"a folder of binaries or of a build names nothing",
       {{"/T/Scanner/bin/Release/scan.exe", "/T/Scanner/bin/Release", nullptr, nullptr, nullptr}},
       {{"Scanner", Folder, FolderNamed}}},
      {"a stem named like its folder stays, the folder's version aside",
       {{"/T/jq-1.7.1/jq.exe", "/T/jq-1.7.1", nullptr, nullptr, nullptr},
        {"/T/ventoy-1.0.99/tool.exe", "/T/ventoy-1.0.99", nullptr, nullptr, "tool.exe"},
        {"/T/Green/App/app.exe", "/T/Green/App", nullptr, nullptr, nullptr},
        {"/T/CherryTree/mingw64/bin/cherrytree.exe", "/T/CherryTree/mingw64", nullptr, nullptr, nullptr}},
       {{"jq", Stem, Plain}, {"ventoy", Folder, FolderNamed}, {"app", Stem, Plain}, {"cherrytree", Stem, Plain}}},
      {"a loose program and programs sharing a folder keep their stems",
       {{"/T/Tools/view.exe", nullptr, nullptr, nullptr, nullptr},
        {"/T/Kit/alpha.exe", "/T/Kit", nullptr, nullptr, nullptr},
        {"/T/Kit/beta.exe", "/T/Kit", nullptr, nullptr, nullptr}},
       {{"view", Stem, Plain}, {"alpha", Stem, Plain}, {"beta", Stem, Plain}}},
      {"a name the author wrote stays, though it is the stem",
       {{"/T/hwi_800/HWiNFO64.exe", "/T/hwi_800", "HWiNFO64", nullptr, "HWiNFO64.exe"}},
       {{"HWiNFO64", Product, Plain}}},
  };
  for (const NamingRun& run : runs) check(run);
}

// Whether a tag goes depends on the other strings. "21.0.4" is cut because the description lacks
// it, but "1.2" stays in "Tool 1.2" because the description repeats it.
TEST(ProgramNames, TagsThatAreNoPartOfTheNameGo) {
  // Cutting must not create a collision: "themonospot-gui" loses its ending, while "tool-gui"
  // keeps it because tool.exe in the same run is already named "tool". The source stays that of
  // the uncut string.
  const NamingRun runs[] = {
      {"a version the other names leave out",
       {{"/T/jdk/bin/java.exe", "/T/jdk", "OpenJDK Platform 21.0.4", "OpenJDK Platform binary", "java.exe"}},
       {{"OpenJDK Platform", Product, Plain}}},
      {"a version the description carries too stays",
       {{"/T/Tool/tool.exe", "/T/Tool", "Tool 1.2", "Tool 1.2 Editor", "tool.exe"}},
       {{"Tool 1.2", Product, Plain}}},
      {"bitness",
       {{"/T/IrfanView/i_view64.exe", "/T/IrfanView", nullptr, "IrfanView 64", "i_view64.exe"}},
       {{"IrfanView", Description, Plain}}},
      {"a gui tag, unless another program is named without it",
       {{"/T/themonospot/themonospot-gui.exe", "/T/themonospot", "themonospot-gui", "themonospot-gui",
         "themonospot-gui.exe", "x32"},
        {"/T/Tools/tool-gui.exe", nullptr, nullptr, nullptr, nullptr},
        {"/T/Tools/tool.exe", nullptr, nullptr, nullptr, nullptr}},
       {{"themonospot", Product, Plain}, {"tool-gui", Stem, Plain}, {"tool", Stem, Plain}}},
  };
  for (const NamingRun& run : runs) check(run);
}

// The rows fix the order in which differences are tried: architecture, folder, stem. In the first
// run both folder and architecture differ, and the architecture is what goes into the brackets.
// The folder is used when the architectures are equal, the stem when there are no folders either.
TEST(ProgramNames, CollisionsAreToldApartBeforeTheyAreNumbered) {
  // A program whose folder already carries the shared name keeps it bare, so only the copy in
  // npp-7 gets an addition, yet both report ToldApart. When nothing differs, default_names returns
  // the same name twice with CannotTellApart, so a caller cannot take the names as unique.
  const NamingRun runs[] = {
      {"builds for two processors",
       {{"/T/A/npp.exe", "/T/A", "Notepad++", "Notepad++", "notepad++.exe", "x64"},
        {"/T/B/npp.exe", "/T/B", "Notepad++", "Notepad++", "notepad++.exe", "x32"}},
       {{"Notepad++ (x64)", Architecture, ToldApart}, {"Notepad++ (x32)", Architecture, ToldApart}}},
      {"the same build in two folders",
       {{"/T/Editors/Notepad++/npp.exe", "/T/Editors/Notepad++", "Notepad++", "Notepad++", "notepad++.exe"},
        {"/T/Old/npp-7/npp.exe", "/T/Old/npp-7", "Notepad++", "Notepad++", "notepad++.exe"}},
       {{"Notepad++", Folder, ToldApart}, {"Notepad++ (npp-7)", Folder, ToldApart}}},
      {"stems that differ",
       {{"/T/A/alpha.exe", nullptr, nullptr, "Launcher", nullptr},
        {"/T/B/beta.exe", nullptr, nullptr, "Launcher", nullptr}},
       {{"Launcher (alpha)", Stem, ToldApart}, {"Launcher (beta)", Stem, ToldApart}}},
      {"what cannot be told apart keeps the shared name",
       {{"/T/A/tool.exe", nullptr, nullptr, nullptr, nullptr}, {"/T/B/tool.exe", nullptr, nullptr, nullptr, nullptr}},
       {{"tool", Stem, CannotTellApart}, {"tool", Stem, CannotTellApart}}},
  };
  for (const NamingRun& run : runs) check(run);
}

// An earlier name is returned as it was, with source Earlier and rule Kept, and collisions are
// settled at the newcomer's expense. Compare the two Notepad++ builds above: without an earlier
// name both get an architecture, here only the x32 build does.
TEST(ProgramNames, NamesStayPut) {
  // Keeping a name does not take its program out of the run. putty.exe stays "PuTTY suite", though
  // a fresh run would give "PuTTY", and its product still counts as shared when pageant.exe is
  // named. In the last run the newcomer ends with the kept name "tool" too, marked
  // CannotTellApart.
  const NamingRun runs[] = {
      {"a newcomer beside a kept name is the one told apart",
       {{"/T/A/npp.exe", "/T/A", "Notepad++", "Notepad++", "notepad++.exe", "x64", "Notepad++"},
        {"/T/B/npp.exe", "/T/B", "Notepad++", "Notepad++", "notepad++.exe", "x32"}},
       {{"Notepad++", Earlier, Kept}, {"Notepad++ (x32)", Architecture, ToldApart}}},
      {"a kept name stays though the rules now give another",
       {{"/T/PuTTY/putty.exe", "/T/PuTTY", "PuTTY suite", "SSH client", "PuTTY", "x64", "PuTTY suite"},
        {"/T/PuTTY/pageant.exe", "/T/PuTTY", "PuTTY suite", "SSH agent", "Pageant"}},
       {{"PuTTY suite", Earlier, Kept}, {"Pageant", OriginalFileName, SuiteShared}}},
      {"a newcomer that cannot be told apart",
       {{"/T/A/tool.exe", nullptr, nullptr, nullptr, nullptr, "x64", "tool"},
        {"/T/B/tool.exe", nullptr, nullptr, nullptr, nullptr}},
       {{"tool", Earlier, Kept}, {"tool", Stem, CannotTellApart}}},
  };
  for (const NamingRun& run : runs) check(run);
}

}  // namespace
}  // namespace pinwright
