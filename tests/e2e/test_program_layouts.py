"""How the layouts of the programs people keep are recognised: a program's
own tree, a loose program beside programs of their own, variants of one
program in sibling folders, versions beside a pointer to the newest, an
updater's versions, candidates whose scores tie, and GUI programs built as
console programs."""

import os

import pytest
from conftest import json_output, line, winpath


def lines(text):
    return text.splitlines(keepends=True)


def listed(run):
    """The program paths of a list-mode run, without the console lines."""
    return sorted(l for l in run.stdout.splitlines() if not l.startswith("  "))


def test_a_programs_tree_is_claimed_whole_by_its_program(pinwright, tree):
    # GIMP's layout: the program in bin, its plug-ins each in a folder of
    # their own under lib, a bundled runtime; none of those is a program.
    gimp = tree.exe("green/GIMP/bin/gimp.exe", "gui_x64.exe")
    tree.file("green/GIMP/bin/gimp.dll")
    tree.exe("green/GIMP/lib/gimp/plug-ins/blur/blur.exe", "gui_icon_x64.exe")
    tree.file("green/GIMP/lib/gimp/plug-ins/blur/blur.dll")
    tree.exe("green/GIMP/jbr/bin/javaw.exe", "gui_icon_x64.exe")
    tree.file("green/GIMP/jbr/bin/jvm.dll")
    tree.file("green/GIMP/share/gimp/tips.xml")
    editor = tree.exe("green/Editor/editor.exe", "gui_icon_x64.exe")
    tree.file("green/Editor/editor.ini")
    run = pinwright(tree.win("green"), "--list")
    assert listed(run) == sorted([winpath(gimp), winpath(editor)])


def test_a_loose_program_beside_programs_of_their_own_is_one_of_them(pinwright, tree):
    # A category holding a loose program and its settings beside program
    # folders: every program keeps its shortcut.
    rufus = tree.exe("green/Utilities/rufus-4.5p.exe", "gui_icon_x64.exe")
    tree.file("green/Utilities/rufus.ini")
    cpuz = tree.exe("green/Utilities/CPU-Z/cpuz_x64.exe", "gui_icon_x64.exe")
    tree.file("green/Utilities/CPU-Z/cpuz.ini")
    hwinfo = tree.exe("green/Utilities/HWiNFO/HWiNFO64.exe", "gui_icon_x64.exe")
    tree.file("green/Utilities/HWiNFO/HWiNFO64.INI")
    run = pinwright(tree.win("green"), "--list")
    assert listed(run) == sorted(winpath(p) for p in (rufus, cpuz, hwinfo))


def test_variants_of_one_program_in_sibling_folders_give_one_shortcut(pinwright, tree):
    # A game's x64, Vulkan and x86 builds: the native one without a
    # qualifier is the program.
    native = tree.exe("green/Game/x64/game.exe", "gui_x64.exe")
    tree.exe("green/Game/x64Vk/game.exe", "gui_x64.exe")
    tree.exe("green/Game/x86/game.exe", "gui_x86.exe")
    for build in ("x64", "x64Vk", "x86"):
        tree.file(f"green/Game/{build}/engine.dll")
    tree.file("green/Game/Content/level.pak")
    run = pinwright(tree.win("green"), "--list", "--debug")
    assert listed(run) == [winpath(native)]


def test_a_tie_is_decided_by_the_programs_own_name_not_by_listing_order(pinwright, tree):
    # Both describe themselves as the suite's viewer and score alike; the
    # one named like the folder is the program, wherever it is listed.
    tree.exe("green/Viewer/aaa-tools.exe", "gui_x64.exe")
    viewer = tree.exe("green/Viewer/viewer.exe", "gui_x64.exe")
    tree.file("green/Viewer/viewer.ini")
    run = pinwright(tree.win("green"), "--list", "--debug")
    scores = [l for l in run.stdout.splitlines() if "[Score]" in l]
    assert len({l.split("=>")[1].split("points")[0] for l in scores}) == 1, scores
    assert listed(run) == [winpath(viewer)]


def test_a_toolbox_gives_shortcuts_to_its_gui_programs_only(pinwright, tree):
    # CMake's bin: one GUI program among command-line tools; Go's bin: only
    # command-line tools; a tool unpacked alone keeps its shortcut.
    gui = tree.exe("green/cmake/bin/cmake-gui.exe", "gui_plain_x64.exe")
    for tool in ("cmake", "ctest", "cpack"):
        tree.exe(f"green/cmake/bin/{tool}.exe", "console_x64.exe")
    for tool in ("go", "gofmt"):
        tree.exe(f"green/go/bin/{tool}.exe", "console_x64.exe")
    alone = tree.exe("green/jq/jq.exe", "console_x64.exe")
    run = pinwright(tree.win("green"), "--list", "--debug")
    assert listed(run) == sorted([winpath(gui), winpath(alone)])
    # CMake's tree is one program, its GUI; Go's loose tools are passed over.
    passed_over = [l for l in run.stdout.splitlines() if "[Command-line tool among others, no shortcut]" in l]
    assert sorted(l.split("] ")[1] for l in passed_over) == [tree.win("green/go/bin/go.exe"), tree.win("green/go/bin/gofmt.exe")]


def test_a_folder_of_several_programs_gives_each_a_shortcut(pinwright, tree):
    # A publisher's tools kept together in a folder named for none of them,
    # each with a product of its own: each is a program. A program's own
    # folder with a side tool of another product stays one program.
    hashes = tree.exe("green/Tools/hashfiles.exe", "collection_hash_x64.exe")
    ports = tree.exe("green/Tools/portview.exe", "collection_ports_x64.exe")
    tree.file("green/Tools/hashfiles.cfg")
    tree.file("green/Tools/portview.chm")
    viewer = tree.exe("green/Fixture Suite/viewer.exe", "gui_x64.exe")
    tree.exe("green/Fixture Suite/portview.exe", "collection_ports_x64.exe")
    tree.file("green/Fixture Suite/viewer.ini")
    run = pinwright(tree.win("green"), "--list")
    assert listed(run) == sorted(winpath(p) for p in (hashes, ports, viewer))


@pytest.mark.parametrize("pointer", ["link", "copy"])
def test_versions_beside_a_pointer_give_one_shortcut_through_the_pointer(pinwright, tree, pointer):
    # A package manager's tree: a folder per version, and `current` always
    # the newest, a link to it or, in a copied tree, a copy of it.
    for version in ("1.1.0", "1.2.0"):
        tree.exe(f"green/apps/viewer/{version}/viewer.exe", "gui_x64.exe")
        tree.file(f"green/apps/viewer/{version}/viewer.dll")
    if pointer == "link":
        os.symlink("1.2.0", tree.root / "green/apps/viewer/current", target_is_directory=True)
    else:
        tree.exe("green/apps/viewer/current/viewer.exe", "gui_x64.exe")
        tree.file("green/apps/viewer/current/viewer.dll")
    run = pinwright(tree.win("green"), "--list", "--debug")
    folder = tree.win("green/apps/viewer")  # the path through the link is named, not its target's
    assert listed(run) == [f"{folder}\\current\\viewer.exe"]
    assert line("debug", f"[Versions beside a pointer] {folder}: program through {folder}\\current") in lines(run.stdout)
    for version in ("1.1.0", "1.2.0"):
        assert line("debug", f"[Version folder beside the pointer passed over] {folder}\\{version}") in lines(run.stdout)


@pytest.mark.parametrize(
    "layout, program, passed_over",
    [
        # The updater has given up the version with the highest number.
        ({"app-1.6.0/chat.exe": "gui_icon_x64.exe", "app-1.7.0/chat.exe": "gui_icon_x64.exe", "app-1.7.0/.dead": None},
         "app-1.6.0/chat.exe", ["app-1.7.0"]),
        # An old version given up, and the updater's own copy in the newest,
        # which describes itself as the updater does.
        ({"app-1.6.0/chat.exe": "gui_icon_x64.exe", "app-1.6.0/.dead": None, "app-1.7.0/chat.exe": "gui_icon_x64.exe",
          "app-1.7.0/Squirrel.exe": "gui_x64.exe"},
         "app-1.7.0/chat.exe", ["app-1.6.0", "app-1.7.0/Squirrel.exe"]),
    ],
)
def test_an_updaters_program_is_the_newest_live_versions_own(pinwright, tree, layout, program, passed_over):
    tree.exe("green/Chat/Update.exe", "gui_x64.exe")
    for path, fixture in layout.items():
        if fixture:
            tree.exe(f"green/Chat/{path}", fixture)
        else:
            tree.file(f"green/Chat/{path}")
    run = pinwright(tree.win("green"), "--list", "--debug")
    assert listed(run) == [tree.win(f"green/Chat/{program}")]
    for part in ["Update.exe", *passed_over]:
        passed = tree.win(f"green/Chat/{part}")
        assert line("debug", f"[Updater or older version passed over] {passed}") in lines(run.stdout)


def test_the_json_document_and_the_tree_say_why_a_toolboxs_tools_get_no_shortcut(pinwright, tree):
    clock = tree.exe("green/Utilities/clock.exe", "gui_plain_x64.exe")
    tools = sorted(winpath(tree.exe(f"green/Utilities/{name}.exe", "console_x64.exe")) for name in ("ping", "trace"))
    doc = json_output(pinwright(tree.win("green"), "--list", "--json"))
    [folder] = [f for f in doc["folders"] if f["path"] == tree.win("green/Utilities")]
    assert sorted(p["path"] for p in folder["passed_over"]) == tools
    assert {p["reason"] for p in folder["passed_over"]} == {"command_line_tool"}
    assert [p["path"] for p in doc["programs"]] == [winpath(clock)]
    run = pinwright(tree.win("green"), "--list", "--tree")
    assert "clock.exe  → clock" in run.stdout, run.stdout
    for name in ("ping", "trace"):
        assert f"{name}.exe  command-line tool among others, no shortcut" in run.stdout, run.stdout


def test_a_jdks_gui_tools_describe_themselves_as_its_command_line_tools_do_and_get_no_shortcut(pinwright, tree):
    # The fixtures' version resource is one description for all: the
    # command-line tools and the GUI tools of the JDK's bin share it.
    for tool in ("java", "javac", "jar"):
        tree.exe(f"green/jdk/bin/{tool}.exe", "console_version_x64.exe")
    inspector = tree.exe("green/jdk/bin/jaccessinspector.exe", "gui_x64.exe")
    tree.file("green/jdk/bin/jli.dll")
    tree.file("green/jdk/lib/modules")
    run = pinwright(tree.win("green"), "--list", "--debug")
    assert (run.returncode, run.stderr) == (0, ""), run.stdout
    assert listed(run) == []
    assert f"[Tool of a toolbox, no shortcut] {winpath(inspector)}" in run.stdout, run.stdout
    assert "Main program not recognized" not in run.stdout
    doc = json_output(pinwright(tree.win("green"), "--list", "--json"))
    [folder] = [f for f in doc["folders"] if f["path"] == tree.win("green/jdk")]
    assert (folder["recognized"], folder["passed_over"]) == (False, [{"path": winpath(inspector),
                                                                      "reason": "tool_of_box"}])
    drawn = pinwright(tree.win("green"), "--list", "--tree").stdout
    assert "jaccessinspector.exe, one more tool of its toolbox, no shortcut" in drawn, drawn


@pytest.mark.parametrize("fixture", ["gtk_console.exe", "window_console_x64.exe"])
def test_a_console_program_that_links_a_gui_framework_is_a_gui_program(pinwright, tree, fixture):
    # A GTK# program built as a console program, or a native one that opens
    # its window and runs its message loop: alone in its program folder it
    # is the program, and among command-line tools it is the toolbox's GUI
    # program.
    editor = tree.exe("green/HexEditor/hexeditor.exe", fixture)
    tree.file("green/HexEditor/gtk-sharp.dll")
    plotter = tree.exe("green/Tools/plotter.exe", fixture)
    for tool in ("grep", "sed"):
        tree.exe(f"green/Tools/{tool}.exe", "console_x64.exe")
    run = pinwright(tree.win("green"), "--list", "--debug")
    assert listed(run) == sorted([winpath(editor), winpath(plotter)])
    score = "[Score] hexeditor.exe => 135 points (name_parent_match+40, gui_penalty-30, arch+45, gui_links+80)"
    assert score in run.stdout
    assert "hexeditor.exe, score 135 > 119 [gui_links+80]" in pinwright(tree.win("green"), "--list", "--tree").stdout
    folders = json_output(pinwright(tree.win("green"), "--list", "--json"))["folders"]
    points = {c["path"]: c["points"] for f in folders for c in f.get("candidates", [])}
    assert points[winpath(editor)]["gui_links"] == 80


def test_gtk_tools_side_by_side_each_get_a_shortcut(pinwright, tree):
    # Two GTK# tools, console programs by their flag, unpacked into one
    # folder named for neither, each of a product of its own.
    hexview = tree.exe("green/Mono Tools/hexview.exe", "gtk_hexview.exe")
    plotter = tree.exe("green/Mono Tools/plotter.exe", "gtk_plotter.exe")
    tree.file("green/Mono Tools/gtk-sharp.dll")
    run = pinwright(tree.win("green"), "--list")
    assert listed(run) == sorted([winpath(hexview), winpath(plotter)])


def test_a_folder_of_loose_executables_named_for_one_of_them_is_that_programs(pinwright, tree):
    # Wine's WordPad folder: wordpad.exe and the small write.exe that starts
    # it. A folder named like two of its executables stays a folder of
    # programs.
    wordpad = tree.exe("green/WordPad/wordpad.exe", "gui_x64.exe")
    tree.exe("green/WordPad/write.exe", "gui_plain_x64.exe")
    putty = tree.exe("green/PuTTY/putty.exe", "gui_x64.exe")
    puttygen = tree.exe("green/PuTTY/puttygen.exe", "gui_icon_x64.exe")
    run = pinwright(tree.win("green"), "--list")
    assert listed(run) == sorted(winpath(p) for p in (wordpad, putty, puttygen))
