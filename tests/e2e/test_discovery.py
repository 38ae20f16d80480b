"""The discovery run: walking program trees, recognising programs, acting on them."""

import os

import pytest

from conftest import BUILD, EXE, FIXTURES, json_output, line, marker_log, wait_for, winpath
from damage import DAMAGES, damaged_copy
from lnk import read_lnk


def shortcuts(folder):
    return sorted(p.name for p in folder.rglob("*.lnk"))


def lines(text):
    return text.splitlines(keepends=True)


def listed(run):
    """The program paths of a list-mode run, without the console lines."""
    return [l for l in run.stdout.splitlines() if not l.startswith("  ")]


def failed_items(shortcuts=0, scripts=0, starts=0):
    """The last line of a run whose items failed."""
    return f"Error: Some items failed: {shortcuts} shortcuts, {scripts} install scripts, {starts} program starts\n"


def blocks_in_any_order(stdout, *blocks):
    """Whether `stdout` is made of the given runs of lines, each run intact,
    in any order: sibling folders come in the file system's order."""
    remaining = stdout
    pending = list(blocks)
    while pending:
        for block in pending:
            text = "".join(block)
            if remaining.startswith(text):
                remaining = remaining[len(text):]
                pending.remove(block)
                break
        else:
            return False
    return remaining == ""


def test_category_with_green_and_single_file_folders(pinwright, tree):
    a = tree.exe("green/A/a.exe", "gui_x64.exe")
    tree.file("green/A/a.dll")
    b = tree.exe("green/B/b.exe", "console_x64.exe")
    menu = tree.folder("menu")
    run = pinwright(tree.win("green"), winpath(menu))
    assert (run.returncode, run.stderr) == (0, "")
    first = [line("info", f"[Category] {tree.win('green')}")]
    assert run.stdout.startswith(first[0])
    assert blocks_in_any_order(
        run.stdout[len(first[0]):],
        [line("info", f"[Green] {tree.win('green/A')}"), line("success", f"[Create Shortcut] Fixture Suite => {winpath(a)}")],
        [line("info", f"[Single] {tree.win('green/B')}"), line("success", f"[Create Shortcut] b => {winpath(b)}")],
    ), run.stdout
    assert shortcuts(menu) == ["Fixture Suite.lnk", "b.lnk"]
    assert read_lnk(menu / "b.lnk").target == winpath(b)


MIB = 1024 * 1024

# Candidates in the program folder Viewer: where each lies, the test program
# it is a copy of (None: a text file), the length it is padded to with zero
# bytes (None: as built), and its score with the details.
SCORED = [
    # All the evidence there is without a configuration; the size is capped.
    ("viewer.exe", "signed_x64.exe", 50 * MIB,
     "295 points (name_parent_match+40, gui+50, icon+40, description+30, arch+45, signature+60, size+30)"),
    ("parts/signed.exe", "signed_x64.exe", None, "225 points (gui+50, icon+40, description+30, arch+45, signature+60)"),
    ("parts/unsigned.exe", "unsigned_x64.exe", None, "165 points (gui+50, icon+40, description+30, arch+45)"),
    ("parts/below_one.exe", "unsigned_x64.exe", MIB - 1, "165 points (gui+50, icon+40, description+30, arch+45)"),
    ("parts/one.exe", "unsigned_x64.exe", MIB, "166 points (gui+50, icon+40, description+30, arch+45, size+1)"),
    ("parts/below_three.exe", "unsigned_x64.exe", 3 * MIB - 1,
     "167 points (gui+50, icon+40, description+30, arch+45, size+2)"),
    # Named so, a helper serves a program and never outscores one.
    ("parts/helper.exe", "console_x64.exe", None, "-380 points (gui_penalty-30, arch+45, helper-395)"),
    # Another processor's program gets no arch points.
    ("parts/wide.exe", "gui_x86.exe", None, "120 points (gui+50, icon+40, description+30)"),
    ("parts/old.exe", "console_x86.exe", None, "-30 points (gui_penalty-30)"),
    ("parts/notes.exe", None, None, "0 points ()"),
    # Both names come down to "myapp".
    ("my-app/MyApp_x64.exe", "console_x86.exe", None, "10 points (name_parent_match+40, gui_penalty-30)"),
]


def test_score_lines_in_debug_mode(pinwright, tree):
    for relative, fixture, size, _ in SCORED:
        path = tree.exe(f"Viewer/{relative}", fixture) if fixture else tree.file(f"Viewer/{relative}", "not a program")
        if size is not None:
            assert size > path.stat().st_size
            os.truncate(path, size)
    tree.file("Viewer/viewer.ini")
    run = pinwright(tree.win("Viewer"), "--list", "--debug")
    scores = sorted(l for l in lines(run.stdout) if "[Score]" in l)
    assert scores == sorted(
        line("debug", f"[Score] {relative.split('/')[-1]} => {score}") for relative, _, _, score in SCORED
    ), run.stdout
    assert listed(run) == [tree.win("Viewer/viewer.exe")]


def test_program_folder_as_target(pinwright, tree):
    exe = tree.exe("Tool/tool.exe", "gui_x64.exe")
    tree.file("Tool/data/level.dat")
    tree.exe("Tool/data/tools/extra.exe", "console_x64.exe")  # inside the program: never acted on
    menu = tree.folder("menu")
    run = pinwright(tree.win("Tool"), winpath(menu))
    assert run.stdout == line("info", f"[Green] {tree.win('Tool')}") + line(
        "success", f"[Create Shortcut] Fixture Suite => {winpath(exe)}"
    )
    assert shortcuts(menu) == ["Fixture Suite.lnk"]


def test_root_never_climbs_above_the_target(pinwright, tree):
    # The target's parent looks like a program root (it holds an .ini) and
    # has an install script; the program lies directly in the target.
    tree.file("parent.ini")
    tree.file("setup.cmd", "@echo parent>> parent-ran.txt\r\n")
    tree.exe("Tool/tool.exe", "gui_x64.exe")
    tree.file("Tool/tool.ini")
    tree.file("Tool/setup.cmd", "@echo tool>> tool-ran.txt\r\n")
    run = pinwright(tree.win("Tool"), "--list", "--install")
    assert run.stdout == line("info", f"[Run script] {tree.win('Tool/setup.cmd')}") + tree.win("Tool/tool.exe") + "\n"
    assert (tree.root / "Tool" / "tool-ran.txt").exists()
    assert not (tree.root / "parent-ran.txt").exists()


def test_hybrid_folder(pinwright, tree):
    a = tree.exe("H/a.exe", "gui_plain_x64.exe")
    b = tree.exe("H/b.exe", "gui_plain_x64.exe")
    tree.icon("H/a.ico")
    sub = tree.exe("H/Sub/sub.exe", "gui_x64.exe")
    tree.file("H/Sub/sub.ini")
    run = pinwright(tree.win("H"), "--list")
    assert sorted(run.stdout.splitlines()) == sorted([winpath(a), winpath(b), winpath(sub)])
    run = pinwright(tree.win("H"), winpath(tree.folder("menu")))
    assert run.stdout.startswith(line("info", f"[Hybrid] {tree.win('H')}"))
    assert line("info", f"[Green] {tree.win('H/Sub')}") in lines(run.stdout)
    assert shortcuts(tree.root / "menu") == ["Fixture Suite.lnk", "a.lnk", "b.lnk"]
    assert read_lnk(tree.root / "menu" / "a.lnk").icon_location == tree.win("H/a.ico")


def test_tool_with_readme_and_plugins_is_green_not_hybrid(pinwright, tree):
    tool = tree.exe("T/tool.exe", "gui_x64.exe")
    tree.file("T/readme.txt")
    tree.exe("T/Plugins/x.exe", "console_x64.exe")
    tree.file("T/Plugins/x.ini")
    run = pinwright(tree.win("T"), "--list")
    assert run.stdout == winpath(tool) + "\n"


def test_suite_bin_and_x64_make_one_program(pinwright, tree):
    tree.exe("green/App/app.exe", "gui_icon_x64.exe")
    tree.file("green/App/app.dll")
    for sub in ("bin", "x64"):
        tree.exe(f"green/Suite/{sub}/suite.exe", "gui_x64.exe")
        tree.file(f"green/Suite/{sub}/suite.dll")
    run = pinwright(tree.win("green"), winpath(tree.folder("menu")))
    assert run.returncode == 0
    # bin and x64 hold one program, alike in name and description: Suite is
    # that program's folder, not a category of two.
    assert line("info", f"[Green] {tree.win('green/Suite')}") in lines(run.stdout)
    assert sum(l.startswith("  Info         [Green]") and "Suite" in l for l in lines(run.stdout)) == 1
    assert shortcuts(tree.root / "menu") == ["Fixture Suite.lnk", "app.lnk"]


def test_twin_builds_side_by_side_give_way_to_their_native_twin(pinwright, tree):
    # A folder of loose tools, each built for x86 and x64.
    tree.exe("Tools/notifu.exe", "console_x86.exe")
    notifu64 = tree.exe("Tools/notifu64.exe", "console_x64.exe")
    tree.exe("Tools/snoretoast-x86.exe", "console_x86.exe")
    snoretoast = tree.exe("Tools/snoretoast-x64.exe", "console_x64.exe")
    menu = tree.folder("menu")
    run = pinwright(tree.win("Tools"), winpath(menu), "--debug")
    assert (run.returncode, run.stderr) == (0, "")
    assert run.stdout.startswith(line("info", f"[Single] {tree.win('Tools')}"))
    for passed_over, native in (("notifu.exe", notifu64), ("snoretoast-x86.exe", snoretoast)):
        assert line(
            "debug", f"[Twin build passed over] {tree.win('Tools/' + passed_over)}, native twin: {winpath(native)}"
        ) in lines(run.stdout)
    # Two command-line tools side by side are a toolbox: neither is a program
    # to start from the menu.
    for tool in (notifu64, snoretoast):
        assert line("debug", f"[Command-line tool among others, no shortcut] {winpath(tool)}") in lines(run.stdout)
    assert shortcuts(menu) == []

    # The same builds loose in a hybrid folder, and a version resource that
    # alone tells twins of other names.
    tree.exe("H/tool.exe", "console_x86.exe")
    tool64 = tree.exe("H/tool64.exe", "console_x64.exe")
    tree.exe("H/fv.exe", "gui_x86.exe")
    viewer = tree.exe("H/viewer.exe", "gui_x64.exe")
    tree.icon("H/tool.ico")
    sub = tree.exe("H/Sub/sub.exe", "gui_x64.exe")
    tree.file("H/Sub/sub.ini")
    run = pinwright(tree.win("H"), "--list")
    assert (run.returncode, run.stderr) == (0, "")
    # tool64 is a command-line tool beside the GUI viewer.
    assert sorted(listed(run)) == sorted([winpath(viewer), winpath(sub)])
    assert winpath(tool64) not in listed(run)


def test_builds_in_folders_named_for_processors(pinwright, tree):
    tree.exe("green/App/x86/app.exe", "gui_x86.exe")
    app = tree.exe("green/App/x64/app.exe", "gui_x64.exe")
    tree.file("green/App/readme.txt")
    tree.exe("green/7za/win/ia32/7za.exe", "console_x86.exe")
    seven = tree.exe("green/7za/win/x64/7za.exe", "console_x64.exe")
    tree.exe("green/7za/win/arm64/7za.exe", "arm64.exe")
    menu = tree.folder("menu")
    run = pinwright(tree.win("green"), winpath(menu))
    assert (run.returncode, run.stderr) == (0, "")
    category = [line("info", f"[Category] {tree.win('green')}")]
    assert run.stdout.startswith(category[0])
    assert blocks_in_any_order(
        run.stdout[len(category[0]):],
        [line("info", f"[Green] {tree.win('green/App')}"),
         line("success", f"[Create Shortcut] Fixture Suite => {winpath(app)}")],
        [line("info", f"[Category] {tree.win('green/7za')}"),
         line("info", f"[Green] {tree.win('green/7za/win')}"),
         line("success", f"[Create Shortcut] 7za => {winpath(seven)}")],
    ), run.stdout
    assert shortcuts(menu) == ["7za.lnk", "Fixture Suite.lnk"]
    assert read_lnk(menu / "7za.lnk").target == winpath(seven)

    run = pinwright(tree.win("green/App"), "--list", "--debug")
    assert line(
        "debug", f"[Builds for several architectures] {tree.win('green/App')}: native build {tree.win('green/App/x64')}"
    ) in lines(run.stdout)
    assert line("debug", f"[Other architecture's build passed over] {tree.win('green/App/x86')}") in lines(run.stdout)
    assert listed(run) == [winpath(app)]


def test_updater_with_a_stub(pinwright, tree):
    tree.exe("Chat/Update.exe", "console_x64.exe")
    stub = tree.exe("Chat/Chat.exe", "gui_x64.exe")
    tree.exe("Chat/app-1.4.0/Chat.exe", "gui_x64.exe")
    tree.file("Chat/app-1.4.0/chat.dll")
    tree.exe("Chat/app-1.5.0/Chat.exe", "gui_x64.exe")
    tree.file("Chat/app-1.5.0/chat.dll")
    tree.file("Chat/packages/RELEASES")
    menu = tree.folder("menu")
    run = pinwright(tree.win("Chat"), winpath(menu))
    assert (run.returncode, run.stderr) == (0, "")
    assert run.stdout == line("info", f"[Green] {tree.win('Chat')}") + line(
        "success", f"[Create Shortcut] Fixture Suite => {winpath(stub)}"
    )
    assert shortcuts(menu) == ["Fixture Suite.lnk"]


def test_updater_without_a_stub(pinwright, tree):
    tree.exe("green/Chat/Update.exe", "console_x64.exe")
    tree.exe("green/Chat/app-1.9.2/chat.exe", "gui_x64.exe")
    newest = tree.exe("green/Chat/app-1.10.0/chat.exe", "gui_x64.exe")
    menu = tree.folder("menu")
    run = pinwright(tree.win("green"), winpath(menu), "--debug")
    assert (run.returncode, run.stderr) == (0, "")
    chat = tree.win("green/Chat")
    assert line("info", f"[Green] {chat}") in lines(run.stdout)
    assert line("debug", f"[Updater layout] {chat}: program {winpath(newest)}") in lines(run.stdout)
    for part in ("Update.exe", "app-1.9.2"):
        assert line("debug", f"[Updater or older version passed over] {chat}\\{part}") in lines(run.stdout)
    assert shortcuts(menu) == ["Fixture Suite.lnk"]
    assert read_lnk(menu / "Fixture Suite.lnk").target == winpath(newest)


def test_not_recognised(pinwright, tree):
    tree.exe("green/App/app.exe", "console_x86.exe")
    tree.file("green/App/app.ini")
    tree.exe("green/App/sub/deeper/other.exe", "gui_x64.exe")  # too deep to be a candidate, then pruned
    run = pinwright(tree.win("green/App"), winpath(tree.folder("menu")), "--debug")
    assert line("debug", "[Score] app.exe => 10 points (name_parent_match+40, gui_penalty-30)") in lines(run.stdout)
    assert line("warning", f"[Main program not recognized] {tree.win('green/App')}") in lines(run.stdout)
    assert shortcuts(tree.root / "menu") == []


@pytest.mark.parametrize("ratio,recognised", [("0", True), ("1", False), ("0.44", True), ("0.45", False)])
def test_score_ratio(pinwright, tree, ratio, recognised):
    exe = tree.exe("App/app.exe", "gui_icon_x64.exe")  # gui 50 + icon 40 + arch 45 + name 40 = 175
    tree.file("App/app.ini")
    run = pinwright(tree.win("App"), "--list", "-r", ratio)
    assert run.stdout == (winpath(exe) + "\n" if recognised else "")


def test_system_and_ignored_folders(pinwright, tree):
    tree.exe("green/RECOVERY/a.exe", "console_x64.exe")
    tree.exe("green/$Recycle.Bin/b.exe", "console_x64.exe")
    kept = tree.exe("green/MyRecoveryTools/c.exe", "console_x64.exe")
    tree.exe("green/MyTempFiles/d.exe", "console_x64.exe")
    config = tree.file("cfg.toml", 'ignore = ["Temp"]\n')
    run = pinwright(tree.win("green"), "--list", "--config", winpath(config), "--debug")
    assert listed(run) == [winpath(kept)]
    assert line("debug", f"[Ignoring] {tree.win('green/RECOVERY')}") in lines(run.stdout)
    assert line("debug", f"[Ignoring] {tree.win('green/MyTempFiles')}") in lines(run.stdout)


def test_ignored_executables_inside_program_folders(pinwright, tree):
    # Inside a green folder an ignored candidate is not scored; inside a
    # single-file folder an ignored executable gets no action.
    main = tree.exe("green/App/app.exe", "gui_x64.exe")
    tree.exe("green/App/app_old.exe", "signed_x64.exe")  # would win if it were scored
    tree.file("green/App/app.ini")
    loose = tree.exe("green/Loose/tool.exe", "console_x64.exe")
    tree.exe("green/Loose/tool_old.exe", "console_x64.exe")
    config = tree.file("cfg.toml", 'ignore = ["_OLD"]\n')
    run = pinwright(tree.win("green"), "--list", "--config", winpath(config), "--debug")
    out = lines(run.stdout)
    assert line("debug", f"[Config ignored] {tree.win('green/App/app_old.exe')}") in out
    assert line("debug", f"[Ignoring] {tree.win('green/Loose/tool_old.exe')}") in out
    assert not any("[Score] app_old.exe" in l for l in out)
    assert sorted(listed(run)) == sorted([winpath(main), winpath(loose)])


def test_ignore_entry_that_names_an_existing_path(pinwright, tree):
    tree.exe("green/Temp/a.exe", "console_x64.exe")
    kept = tree.exe("green/MyTempFiles/d.exe", "console_x64.exe")
    config = tree.file("cfg.toml", 'ignore = ["Temp"]\n')
    # Relative to the working folder, "Temp" now names green\Temp itself.
    run = pinwright(tree.win("green"), "--list", "--config", winpath(config), cwd=tree.root / "green")
    assert run.stdout.splitlines() == [winpath(kept)]


def test_an_ignored_path_is_matched_alike_wherever_the_executable_lies(pinwright, tree):
    # The ignore list is matched one way everywhere: an entry that names an
    # existing executable ignores that very file in a folder of loose
    # executables, as it does in a program folder and in the walk.
    ignored = tree.exe("green/Loose/old.exe", "console_x64.exe")
    kept = tree.exe("green/Loose/tool.exe", "console_x64.exe")
    config = tree.file("cfg.toml", f"ignore = ['{winpath(ignored)}']\n")
    run = pinwright(tree.win("green"), "--list", "--config", winpath(config), "--debug")
    assert line("debug", f"[Ignoring] {winpath(ignored)}") in lines(run.stdout)
    assert listed(run) == [winpath(kept)]


def test_the_hybrid_test_counts_by_name_wherever_the_tree_lies(pinwright, tree):
    # What the hybrid test leaves uncounted is what the walk skips, matched
    # by name: a tree whose path holds a system folder's name ("Recovery")
    # is counted like any other.
    tree.exe("Recovery Kit/Mixed/launcher.exe", "console_x64.exe")
    tree.exe("Recovery Kit/Mixed/Viewer/viewer.exe")
    tree.file("Recovery Kit/Mixed/Viewer/viewer.ini")
    tree.exe("Recovery Kit/Editor/editor.exe")
    tree.file("Recovery Kit/Editor/editor.ini")
    run = pinwright(tree.win("Recovery Kit"), "--list", "--json")
    kinds = {folder["path"]: folder["kind"] for folder in json_output(run)["folders"]}
    assert kinds[tree.win("Recovery Kit/Mixed")] == "hybrid"


def test_symbolic_links_are_never_followed(pinwright, tree):
    real = tree.exe("elsewhere/Real/real.exe", "console_x64.exe")
    tree.folder("green")
    os.symlink(tree.root / "elsewhere" / "Real", tree.root / "green" / "Link")
    own = tree.exe("green/Own/own.exe", "console_x64.exe")
    run = pinwright(tree.win("green"), "--list")
    assert run.stdout.splitlines() == [winpath(own)]


@pytest.mark.parametrize("linked", [False, True])
def test_a_linked_data_folder_does_not_make_a_program_folder(pinwright, tree, linked):
    # The folder tests look at an entry's own attributes: a link to a data
    # folder is no data folder, so App is no program folder and P is no
    # category; P itself is then scored as one program.
    tree.exe("P/App/app.exe", "gui_x64.exe")
    tree.file("elsewhere/data/level.dat")
    if linked:
        os.symlink(tree.root / "elsewhere" / "data", tree.root / "P" / "App" / "data")
    else:
        tree.file("P/App/data/level.dat")
    run = pinwright(tree.win("P"), "--debug", winpath(tree.folder("menu")))
    kind = "[Green]" if linked else "[Category]"
    assert lines(run.stdout)[0] == line("info", f"{kind} {tree.win('P')}")


def test_only_match(pinwright, tree):
    wanted = tree.exe("green/A/a.exe", "gui_x64.exe")
    tree.file("green/A/a.dll")
    tree.exe("green/B/b.exe", "console_x64.exe")
    config = tree.file(
        "cfg.toml",
        f'[[shortcut]]\nexec = "{winpath(wanted)}"\nname = "Wanted"\n',
    )
    menu = tree.folder("menu")
    run = pinwright(tree.win("green"), winpath(menu), "--config", winpath(config), "-m")
    assert run.stdout == line("success", f"[Create Shortcut] Wanted => {winpath(wanted)}")
    assert shortcuts(menu) == ["Wanted.lnk"]
    # The configuration can switch the mode on by itself.
    config.write_text("only_match = true\n" + config.read_text())
    run = pinwright(tree.win("green"), winpath(menu), "--config", winpath(config))
    assert run.stdout == line("success", f"[Create Shortcut] Wanted => {winpath(wanted)}")


def test_a_script_runs_exactly_the_file_found(pinwright, tree):
    # A folder name on a USB drive must never choose which script runs: with
    # PW_X=Other, cmd.exe would read Tool%PW_X% as ToolOther, a folder of
    # scripts beside it that no program of the tree owns.
    tree.exe("T/Tool%PW_X%/tool.exe")
    tree.file("T/Tool%PW_X%/tool.ini")
    tree.file("T/Tool%PW_X%/setup.cmd", "@echo right>> ran.txt\r\n")
    tree.file("T/Tool%PW_X%/x%PW_X%_setup.cmd", "@echo refused>> ran.txt\r\n")
    tree.file("T/ToolOther/setup.cmd", "@echo wrong>> ran.txt\r\n")
    tree.file("T/ToolOther/xOther_setup.cmd", "@echo wrong>> ran.txt\r\n")
    run = pinwright(tree.win("T"), "--list", "--install", env={"PW_X": "Other"})
    out = lines(run.stdout)
    assert line("info", f"[Run script] {tree.win('T/Tool%PW_X%/setup.cmd')}") in out
    refused = tree.win("T/Tool%PW_X%/x%PW_X%_setup.cmd")
    assert line("warning", f"[Script not run] {refused}: the command interpreter would expand the % or ! in its "
                "name and could run another file") in out
    assert run.returncode == 3 and run.stderr == failed_items(scripts=1)
    assert (tree.root / "T" / "Tool%PW_X%" / "ran.txt").read_text().split() == ["right"]
    assert not (tree.root / "T" / "ToolOther" / "ran.txt").exists()


def test_list_with_start_and_install(pinwright, tree):
    marker = (BUILD / "e2e" / "marker.exe").read_bytes()
    tree.folder("green/Loose")
    (tree.root / "green" / "Loose" / "loose.exe").write_bytes(marker)
    main = tree.exe("green/App/app.exe", "gui_x64.exe")
    tree.file("green/App/app.ini")
    tree.file("green/App/install.bat", "@echo installed> installed.txt\r\n")
    run = pinwright(tree.win("green"), "--list", "--start", "--install")
    assert run.returncode == 0
    out = lines(run.stdout)
    assert tree.win("green/Loose/loose.exe") + "\n" in out
    assert line("info", f"[Start application] {tree.win('green/Loose/loose.exe')}") in out
    assert winpath(main) + "\n" in out
    assert line("info", f"[Run script] {tree.win('green/App/install.bat')}") in out
    assert not any("[Start application]" in l and "app.exe" in l for l in out)
    assert (tree.root / "green" / "App" / "installed.txt").exists()
    assert wait_for(lambda: marker_log(tree.root / "green" / "Loose") == ["start", "end"])


def test_start_without_shortcut_folder_makes_only_configured_shortcuts(pinwright, tree):
    marker = (BUILD / "e2e" / "marker.exe").read_bytes()
    # Each command-line program alone in its folder is a program.
    for name in ("a", "b"):
        tree.folder(f"green/Loose{name}")
        (tree.root / "green" / f"Loose{name}" / f"{name}.exe").write_bytes(marker)
    config = tree.file(
        "cfg.toml", '[[shortcut]]\nexec = "%CurDir%\\green\\Looseb\\b.exe"\ndest = "%CurDir%\\menu"\nname = "B"\n'
    )
    run = pinwright(tree.win("green"), "--start", "--config", winpath(config))
    assert run.returncode == 0
    for name in ("a", "b"):
        assert line("info", f"[Start application] {tree.win(f'green/Loose{name}/{name}.exe')}") in lines(run.stdout)
    assert line("success", f"[Create Shortcut] B => {tree.win('green/Looseb/b.exe')}") in lines(run.stdout)
    assert shortcuts(tree.root) == ["B.lnk"]
    for name in ("a", "b"):
        assert wait_for(lambda: marker_log(tree.root / "green" / f"Loose{name}").count("end") == 1)


def test_invalid_configured_ratio_and_names_are_reported(pinwright, tree):
    exe = tree.exe("App/app.exe", "gui_icon_x64.exe")
    tree.file("App/app.ini")
    config = tree.file("cfg.toml", 'score_ratio = 1.5\n[[shortcut]]\nexec = "x.exe"\nname = "a:b"\n')
    run = pinwright(tree.win("App"), "--list", "--config", winpath(config))
    assert run.stdout == (
        line("warning", "Invalid ratio value (0.0-1.0): 1.5")
        + line("warning", "Invalid shortcut name 'a:b' in config")
        + winpath(exe)
        + "\n"
    )


def test_broken_configuration_stops_the_scan(pinwright, tree):
    tree.exe("App/app.exe")
    config = tree.file("cfg.toml", "score_ratio = 'high'\n")
    run = pinwright(tree.win("App"), "--list", "--config", winpath(config))
    assert (run.returncode, run.stdout, run.stderr) == (
        1,
        line("error", "Configuration file parsing failed")
        + line("error", "Line 1, column 15: score_ratio must be a number"),
        "Error: Configuration file parsing failed\n",
    )


def test_files_that_are_not_programs(pinwright, tree):
    tree.exe("Loose/empty.exe", "empty.exe")
    tree.exe("Loose/ne.exe", "ne_header.exe")
    tree.exe("Loose/arm.exe", "arm64.exe")
    run = pinwright(tree.win("Loose"), winpath(tree.folder("menu")))
    assert run.returncode == 0
    assert run.stdout.startswith(line("info", f"[Single] {tree.win('Loose')}"))
    assert shortcuts(tree.root / "menu") == ["arm.lnk", "empty.lnk", "ne.lnk"]


@pytest.mark.parametrize("list_mode", [False, True])
def test_unreadable_folder_is_reported_and_the_scan_goes_on(wine, helpers, tree, list_mode):
    # The launcher holds the folder open sharing nothing: it cannot be listed.
    tree.exe("green/Locked/locked.exe", "gui_x64.exe")
    other = tree.exe("green/Other/other.exe", "console_x64.exe")
    menu = tree.folder("menu")
    args = ["--list"] if list_mode else [winpath(menu)]
    run = wine.run(helpers / "ptyhost.exe", "--lock", tree.win("green/Locked"), winpath(EXE), tree.win("green"), *args)
    assert run.returncode == 0, run.stdout
    failed = line("warning", f"[Access failed] {tree.win('green/Locked')}: ").rstrip("\n")
    if list_mode:
        assert run.stdout.splitlines() == [winpath(other)]
        return
    out = lines(run.stdout)
    assert line("success", f"[Create Shortcut] other => {winpath(other)}") in out
    assert any(l.startswith(failed) and l.endswith("(os error 32)\n") for l in out), run.stdout
    assert line("warning", f"[Main program not recognized] {tree.win('green/Locked')}") in out
    assert shortcuts(menu) == ["other.lnk"]


def test_bad_names_and_loops_do_not_stop_the_scan(pinwright, tree):
    loose = tree.folder("green/Loose")
    (loose / "bad\udcff.exe".encode("utf-8", "surrogateescape").decode("utf-8", "surrogateescape")).write_bytes(b"")
    os.symlink(tree.root / "green", tree.root / "green" / "Loop")  # a link back up the tree
    good = tree.exe("green/Loose/good.exe", "gui_plain_x64.exe")
    run = pinwright(tree.win("green"), "--list")
    assert run.returncode == 0
    listed = run.stdout.splitlines()
    assert winpath(good) in listed
    assert len(listed) == 2  # the badly named file is listed too, in whatever form Wine gives it


def test_categories_of_categories(pinwright, tree):
    viewer = tree.exe("green/Office/Viewer/viewer.exe", "gui_x64.exe")
    tree.file("green/Office/Viewer/viewer.ini")
    tool = tree.exe("green/Office/Tools/Deep/tool.exe", "gui_icon_x64.exe")
    tree.file("green/Office/Tools/Deep/tool.dll")
    run = pinwright(tree.win("green"), winpath(tree.folder("menu")))
    out = lines(run.stdout)
    for folder in ("green", "green/Office", "green/Office/Tools"):
        assert line("info", f"[Category] {tree.win(folder)}") in out, run.stdout
    assert line("success", f"[Create Shortcut] Fixture Suite => {winpath(viewer)}") in out
    # Nothing in tool.exe names it but its stem: its folder's name does.
    assert line("success", f"[Create Shortcut] Deep => {winpath(tool)}") in out
    assert not any("[Main program not recognized]" in l for l in out)


def test_folder_without_programs_is_not_a_category(pinwright, tree):
    tree.file("green/Docs/Manuals/guide.pdf")
    tree.file("green/Docs/Notes/a.txt")
    run = pinwright(tree.win("green/Docs"), winpath(tree.folder("menu")))
    # A folder without executables is no program that went unrecognised.
    assert run.stdout == line("info", f"[Green] {tree.win('green/Docs')}")


def test_target_written_with_a_trailing_separator(pinwright, tree):
    tree.exe("Recovery/a.exe", "console_x64.exe")
    run = pinwright(tree.win("Recovery") + "\\", "--list", "--debug")
    assert run.stdout == line("debug", f"[Ignoring] {tree.win('Recovery')}\\")


def test_relative_target_runs_its_install_scripts(pinwright, tree):
    tree.exe("green/App/app.exe", "gui_x64.exe")
    tree.file("green/App/app.ini")
    tree.file("green/App/setup.cmd", "@echo done> installed.txt\r\n")
    run = pinwright("green", "--list", "--install", cwd=tree.root)
    assert run.stdout == line("info", "[Run script] green\\App\\setup.cmd") + "green\\App\\app.exe\n"
    assert (tree.root / "green" / "App" / "installed.txt").exists()


@pytest.mark.parametrize("target", ["green", "..", "..\\."])
def test_create_dir_names_the_program_folder(pinwright, tree, target):
    # Run from inside green\Editor\sub: a relative target must not turn
    # ".." or "." into a part of the destination.
    tree.exe("green/Editor/editor.exe", "gui_x64.exe")
    inside = tree.folder("green/Editor/sub")
    cwd = tree.root if target == "green" else inside
    menu = tree.folder("menu")
    run = pinwright(target, winpath(menu), "--create-dir", cwd=cwd)
    assert (run.returncode, run.stderr) == (0, ""), run.stdout
    assert sorted(p.relative_to(tree.root).as_posix() for p in tree.root.rglob("*.lnk")) == ["menu/Editor/Fixture Suite.lnk"]


def test_a_create_dir_shortcut_that_fails_leaves_no_folder(pinwright, tree):
    # The name is known to be empty before the program's folder would be
    # made: nothing is made, so nothing is left for --prune to miss.
    tree.exe("green/Editor/editor.exe", "gui_x64.exe")
    config = tree.file("empty_name.toml", '[template]\nname = ""\n')
    menu = tree.folder("menu")
    run = pinwright(tree.win("green"), winpath(menu), "--create-dir", "--config", winpath(config))
    assert line("error", f"[Create Shortcut] {tree.win('green/Editor/editor.exe')}") in run.stdout
    assert list(menu.iterdir()) == []


@pytest.mark.parametrize(
    "spelling",
    [
        lambda exe: winpath(exe).replace("\\", "/"),
        lambda exe: winpath(exe).upper(),
        lambda exe: "HELPER.EXE",
        lambda exe: "..\\App\\.\\helper.exe",
    ],
    ids=["slashes", "upper case", "relative, upper case", "relative, dots"],
)
def test_a_configured_program_is_recognised_and_named_however_its_path_is_spelled(pinwright, tree, spelling):
    exe = tree.exe("App/helper.exe", "console_x64.exe")
    tree.file("App/helper.ini")
    config = tree.file("cfg.toml", f"[[shortcut]]\nexec = '{spelling(exe)}'\nname = 'Configured'\n")
    menu = tree.root / "menu"
    menu.mkdir()
    # 115 points: above the threshold of 0.2 (79) only with the configured entry's 100.
    run = pinwright(tree.win("App"), winpath(menu), "-r", "0.2", "--debug", "--config", winpath(config))
    assert line("debug", "[Score] helper.exe => 115 points (config_match+100, gui_penalty-30, arch+45)") in lines(
        run.stdout
    )
    assert shortcuts(menu) == ["Configured.lnk"], run.stdout


FIRST_SCORED = "the candidate whose score line comes first"


@pytest.mark.parametrize(
    "files,ratio,expected",
    [
        # Equal scores: the first one the walk meets (in the file system's
        # order) stays the best.
        ({"Pair/a.exe": "gui_icon_x64.exe", "Pair/b.exe": "gui_icon_x64.exe", "Pair/x.ini": None}, "0.3", FIRST_SCORED),
        # Only the description lifts this one over the threshold (85 > 79, but
        # not > 87); helper.exe keeps it from being the folder's only program.
        ({"Tool/tool.exe": "console_version_x64.exe", "Tool/helper.exe": "console_x64.exe", "Tool/tool.ini": None},
         "0.2", "Tool/tool.exe"),
        ({"Tool/tool.exe": "console_version_x64.exe", "Tool/helper.exe": "console_x64.exe", "Tool/tool.ini": None},
         "0.22", None),
        # A higher score deeper down beats an earlier one.
        ({"Deep/a.exe": "gui_plain_x64.exe", "Deep/bin/deep.exe": "gui_x64.exe", "Deep/a.dll": None}, "0.3",
         "Deep/bin/deep.exe"),
    ],
)
def test_choice_of_main_program(pinwright, tree, files, ratio, expected):
    for relative, fixture in files.items():
        tree.exe(relative, fixture) if fixture else tree.file(relative)
    quick = pinwright(tree.win(), "--list", "-r", ratio)
    explained = pinwright(tree.win(), "--list", "-r", ratio, "--debug")
    if expected == FIRST_SCORED:
        first = next(l for l in explained.stdout.splitlines() if "[Score] " in l)
        expected = "Pair/" + first.split("[Score] ")[1].split(" => ")[0]
    assert listed(quick) == listed(explained) == ([tree.win(expected)] if expected else [])


# The files of the program folder Tool that could be install scripts; the
# .cmd files note in ran.txt that they ran, and PostInstall.exe is marker.exe.
TOOL_FILES = [
    "PostInstall.exe", "fix.cmd", "fix.cmd.txt", "fonts.reg", "fonts.reg.txt", "repost.cmd", "tool.exe", "tool.ini"
]


@pytest.mark.parametrize(
    "pattern,expected",
    [
        ("*.reg", ["fonts.reg"]),
        ("post*", ["PostInstall.exe"]),
        ("*post*", ["PostInstall.exe", "repost.cmd"]),
        ("fix.cmd", ["fix.cmd", "fix.cmd.txt"]),
        # A path: only that very file, whatever the letter case.
        ("{TOOL}\\FIX.CMD", ["fix.cmd"]),
        ("*", TOOL_FILES),
    ],
)
def test_configured_install_scripts(pinwright, tree, pattern, expected):
    marker = (BUILD / "e2e" / "marker.exe").read_bytes()
    tree.exe("Tool/tool.exe", "gui_x64.exe")
    tree.file("Tool/tool.ini")
    (tree.root / "Tool" / "PostInstall.exe").write_bytes(marker)
    for name in ("fix.cmd", "repost.cmd", "sub/fix.cmd", "sub/setup.cmd"):
        tree.file(f"Tool/{name}", f"@echo {name}>> \"{tree.win('Tool/ran.txt')}\"\r\n")
    for name in ("fix.cmd.txt", "fonts.reg", "fonts.reg.txt", "sub/fonts.reg"):
        tree.file(f"Tool/{name}")
    (tree.root / "Tool" / "sub" / "PostInstall.exe").write_bytes(marker)
    pattern = pattern.replace("{TOOL}", tree.win("Tool").upper())
    config = tree.file("cfg.toml", f"scripts = ['{pattern}']\n")
    run = pinwright(tree.win("Tool"), "--list", "-i", "--config", winpath(config))
    # Windows starts neither a .reg nor a text file: the run says so at its end.
    unstartable = [n for n in expected if not n.endswith((".cmd", ".exe"))]
    assert run.returncode == (3 if unstartable else 0)
    assert run.stderr == (failed_items(scripts=len(unstartable)) if unstartable else "")
    scripts = [l for l in lines(run.stdout) if "[Run script]" in l]
    assert sorted(scripts) == sorted(line("info", f"[Run script] {tree.win(f'Tool/{name}')}") for name in expected)
    assert listed(run) == [tree.win("Tool/tool.exe")]
    ran = tree.root / "Tool" / "ran.txt"
    assert sorted(ran.read_text().split() if ran.exists() else []) == [n for n in expected if n.endswith(".cmd")]
    assert marker_log(tree.root / "Tool") == (["start", "end"] if "PostInstall.exe" in expected else [])
    assert marker_log(tree.root / "Tool" / "sub") == []


@pytest.mark.parametrize(
    "config,flags",
    [("", ["-i", "-p"]), ("install = true\ninstall_parallel = true\n", [])],
    ids=["flags", "configuration"],
)
def test_parallel_install_scripts_are_not_waited_for(pinwright, tree, config, flags):
    marker = BUILD / "e2e" / "marker.exe"
    tree.exe("Tool/tool.exe", "gui_x64.exe")
    tree.file("Tool/tool.ini")
    tree.file("Tool/setup.cmd", f'@"{winpath(marker)}" release.txt\r\n')
    config = tree.file("cfg.toml", config)
    run = pinwright(tree.win("Tool"), "--list", "--config", winpath(config), *flags)
    assert run.stdout == line("info", f"[Run script] {tree.win('Tool/setup.cmd')}") + tree.win("Tool/tool.exe") + "\n"
    # The script runs in the program folder and ends only when released:
    # the run has ended before it.
    folder = tree.root / "Tool"
    assert wait_for(lambda: marker_log(folder) == ["start"])
    (folder / "release.txt").write_text("")
    assert wait_for(lambda: marker_log(folder) == ["start", "end"])


@pytest.mark.parametrize(
    "marker,app,root",
    [
        # green\Tool is a category: the program of App never climbs into it,
        # whatever marks Tool as a program's root, so Other keeps its own.
        ("tool.ini", "App", "Tool/App"),
        ("Data/", "App", "Tool/App"),
        ("tool.yaml", "App", "Tool/App"),
        ("readme.txt", "App", "Tool/App"),
        # Nor from a folder of binaries, while Tool groups another program.
        ("readme.txt", "Executables", "Tool/Executables"),
    ],
)
def test_program_root_above_the_program_folder(pinwright, tree, marker, app, root):
    # green\Tool is a category (its App folder is a program folder).
    solo = tree.exe("green/Solo/solo.exe", "console_x64.exe")
    exe = tree.exe(f"green/Tool/{app}/app.exe", "gui_x64.exe")
    tree.file(f"green/Tool/{app}/app.dll")
    tree.file(f"green/Tool/{marker}") if not marker.endswith("/") else tree.folder(f"green/Tool/{marker}")
    for folder in ("Tool", f"Tool/{app}"):
        tree.file(f"green/{folder}/setup.cmd", f"@echo {folder}>> \"{tree.win('ran.txt')}\"\r\n")
    other = tree.exe("green/Tool/Other/other.exe", "console_x64.exe")
    run = pinwright(tree.win("green"), "--list", "-i")
    assert (run.returncode, run.stderr) == (0, "")
    # Wine, like NTFS, lists a folder in name order: the program's folder comes
    # before Other.
    program = [line("info", f"[Run script] {tree.win(f'green/{root}/setup.cmd')}"), winpath(exe) + "\n"]
    program.append(winpath(other) + "\n")
    assert blocks_in_any_order(run.stdout, [winpath(solo) + "\n"], program), run.stdout
    assert (tree.root / "ran.txt").read_text().split() == [root]


@pytest.mark.parametrize(
    "settings,flags,name,script",
    [
        ("", [], "Fixture Suite", False),
        # The configuration's ratio wins over the command line's (app.exe
        # scores 205; 0.6 asks for more than 237)...
        ("score_ratio = 0.6", ["-r", "0"], None, False),
        ("score_ratio = 0.0", ["-r", "0.6"], "Fixture Suite", False),
        # ...unless it is out of range.
        ("score_ratio = 1.5", ["-r", "0.6"], None, False),
        # Either side switches these on.
        ("use_filename = true", [], "app", False),
        ("use_filename = false", ["-f"], "app", False),
        ("install = true", [], "Fixture Suite", True),
        ("install = false", ["-i"], "Fixture Suite", True),
    ],
)
def test_settings_from_configuration_and_command_line(pinwright, tree, settings, flags, name, script):
    exe = tree.exe("App/app.exe", "gui_x64.exe")
    tree.file("App/app.ini")
    tree.file("App/setup.cmd", "@echo done> installed.txt\r\n")
    menu = tree.folder("menu")
    config = tree.file("cfg.toml", settings + "\n")
    run = pinwright(tree.win("App"), winpath(menu), "--config", winpath(config), *flags)
    expected = [line("info", f"[Green] {tree.win('App')}")]
    if settings == "score_ratio = 1.5":
        expected.insert(0, line("warning", "Invalid ratio value (0.0-1.0): 1.5"))
    if script:
        expected.append(line("info", f"[Run script] {tree.win('App/setup.cmd')}"))
    if name:
        expected.append(line("success", f"[Create Shortcut] {name} => {winpath(exe)}"))
    else:
        expected.append(line("warning", f"[Main program not recognized] {tree.win('App')}"))
    assert run.stdout == "".join(expected)
    assert shortcuts(menu) == ([f"{name}.lnk"] if name else [])
    assert (tree.root / "App" / "installed.txt").exists() == script


def test_start_with_a_shortcut_folder(pinwright, tree):
    # Every program is started in its own folder and still gets its shortcut.
    marker = (BUILD / "e2e" / "marker.exe").read_bytes()
    tree.folder("green/App")
    tree.folder("green/Loose")
    (tree.root / "green" / "App" / "app.exe").write_bytes(marker)
    tree.file("green/App/app.ini")
    (tree.root / "green" / "Loose" / "loose.exe").write_bytes(marker)
    menu = tree.folder("menu")
    # marker.exe is a console program: the main program of App needs a low ratio.
    run = pinwright(tree.win("green"), winpath(menu), "--start", "-r", "0")
    assert (run.returncode, run.stderr) == (0, "")
    app, loose = tree.win("green/App/app.exe"), tree.win("green/Loose/loose.exe")
    first = line("info", f"[Category] {tree.win('green')}")
    assert run.stdout.startswith(first)
    assert blocks_in_any_order(
        run.stdout[len(first):],
        [
            line("info", f"[Green] {tree.win('green/App')}"),
            line("info", f"[Start application] {app}"),
            line("success", f"[Create Shortcut] app => {app}"),
        ],
        [
            line("info", f"[Single] {tree.win('green/Loose')}"),
            line("info", f"[Start application] {loose}"),
            line("success", f"[Create Shortcut] loose => {loose}"),
        ],
    ), run.stdout
    assert shortcuts(menu) == ["app.lnk", "loose.lnk"]
    assert read_lnk(menu / "app.lnk").target == app
    for folder in ("App", "Loose"):
        assert wait_for(lambda: marker_log(tree.root / "green" / folder) == ["start", "end"])


def test_a_program_or_script_that_cannot_start_says_why(pinwright, tree):
    tree.exe("Loose/empty.exe", "empty.exe")  # no program at all: Windows refuses it
    tree.exe("Tool/tool.exe", "gui_x64.exe")
    tree.file("Tool/tool.ini")
    tree.file("Tool/fonts.reg")  # not something Windows can start
    config = tree.file("cfg.toml", "scripts = ['*.reg']\n")
    run = pinwright(tree.win(), "--start", "-i", "--config", winpath(config))
    assert (run.returncode, run.stderr) == (3, failed_items(scripts=1, starts=1))
    out = lines(run.stdout)
    starts = [("[Start application]", tree.win("Loose/empty.exe")), ("[Run script]", tree.win("Tool/fonts.reg"))]
    for started, path in starts:
        at = out.index(line("info", f"{started} {path}"))
        reason = line("warning", f"[Cannot start] {path}: ")[:-1]
        assert out[at + 1].startswith(reason) and len(out[at + 1]) > len(reason) + 1, out


@pytest.mark.parametrize("damage", DAMAGES)
def test_a_damaged_executable_never_ends_the_scan(pinwright, tree, damage):
    # Every candidate is read whole in debug mode: icons and version too.
    damaged_copy(FIXTURES / "gui_x64.exe", tree.root / "Broken" / "broken.exe", damage)
    tree.file("Broken/broken.ini")
    tree.exe("Sound/sound.exe", "gui_x64.exe")
    tree.file("Sound/sound.ini")
    menu = tree.folder("menu")
    run = pinwright(tree.win(), winpath(menu), "--debug")
    assert (run.returncode, run.stderr) == (0, "")
    score = next(l for l in lines(run.stdout) if "[Score] broken.exe" in l)
    # A damaged file scores as having no version resource (and, cut short,
    # no icon either); its shortcut is named after its file.
    assert "description" not in score
    assert ("icon+40" in score) == damage.startswith("version")
    assert line("success", f"[Create Shortcut] broken => {tree.win('Broken/broken.exe')}") in run.stdout
    assert "[Create Shortcut] sound => " not in run.stdout  # the sound one is named from its version
    assert len(shortcuts(menu)) == 2


def test_files_named_like_devices_are_passed_over(pinwright, tree):
    # Windows opens a serial port or printer for such a path: it must not be
    # read, scored, started or given a shortcut.
    tree.exe("Tool/tool.exe")
    tree.exe("Tool/COM1.exe")
    tree.file("Tool/tool.ini")
    tree.exe("Loose/app.exe")
    tree.exe("Loose/lpt2.exe")
    menu = tree.folder("menu")
    run = pinwright(tree.win(), winpath(menu), "--debug", "--use-filename")
    assert (run.returncode, run.stderr) == (0, "")
    out = lines(run.stdout)
    for device in ("Tool/COM1.exe", "Loose/lpt2.exe"):
        assert line("warning", f"[Device name passed over] {tree.win(device)}") in out
    assert not any("[Score] COM1.exe" in l for l in out)
    assert shortcuts(menu) == ["app.lnk", "tool.lnk"]


def test_a_run_whose_shortcuts_all_fail_does_not_exit_0(pinwright, tree):
    tree.exe("Tool/tool.exe")
    tree.file("Tool/tool.ini")
    menu = tree.folder("menu")
    # A name no file can have.
    config = tree.file("pinwright.toml", '[[shortcut]]\nexec = "%CurDir%\\Tool\\tool.exe"\nname = "Tool: Pro"\n')
    run = pinwright(tree.win("Tool"), winpath(menu), "--config", winpath(config))
    assert run.stdout.endswith(line("error", f"[Create Shortcut] {tree.win('Tool/tool.exe')}"))
    assert (run.returncode, run.stderr) == (3, failed_items(shortcuts=1))


def test_a_program_deeper_than_max_path_never_gets_a_broken_shortcut(pinwright, tree):
    deep = "/".join(["a" * 60] * 4) + "/Tool"
    program = tree.exe(f"{deep}/tool.exe")
    tree.file(f"{deep}/tool.ini")
    assert len(winpath(program)) > 260
    menu = tree.folder("menu")
    # The shell may keep such a target (Windows with long paths) or not (Wine
    # keeps none): never is a shortcut left that points elsewhere, and a rerun
    # piles up no numbered copies.
    for _ in range(2):
        run = pinwright(tree.win(), winpath(menu), "--use-filename")
        made = shortcuts(menu)
        if run.returncode == 0:
            assert made == ["tool.lnk"] and read_lnk(menu / "tool.lnk").target == winpath(program)
        else:
            assert made == [] and "[Shortcut target not kept]" in run.stdout
            assert (run.returncode, run.stderr) == (3, failed_items(shortcuts=1))


def folder_state(folder):
    """Every file below `folder` with its bytes and last-write time."""
    return {p.relative_to(folder): (p.read_bytes(), p.stat().st_mtime_ns) for p in folder.rglob("*") if p.is_file()}


def test_a_dry_run_says_what_it_would_do_and_does_nothing(pinwright, tree, helpers):
    marker = (BUILD / "e2e" / "marker.exe").read_bytes()
    tree.exe("Tool/tool.exe")
    tree.file("Tool/tool.ini")
    tree.file("Tool/setup.cmd", "@echo ran> ran.txt\r\n")
    (tree.root / "Loose").mkdir()
    (tree.root / "Loose" / "runner.exe").write_bytes(marker)
    tree.exe("Other/tool.exe")
    tree.file("Other/tool.ini")
    menu = tree.folder("menu")
    # An earlier run made the shortcut of Tool; Other would now be numbered.
    assert pinwright(tree.win("Tool"), winpath(menu), "-f").returncode == 0
    before = folder_state(tree.root)
    run = pinwright(tree.win(), winpath(menu), "-f", "-i", "-s", "--dry-run")
    assert (run.returncode, run.stderr) == (0, "")
    out = lines(run.stdout)
    assert line("info", f"[Would run script] {tree.win('Tool/setup.cmd')}") in out
    assert line("info", f"[Would leave unchanged] tool => {tree.win('Tool/tool.exe')}") in out
    assert line("info", f"[Would create numbered] tool (2) => {tree.win('Other/tool.exe')}") in out
    assert line("info", f"[Would create] runner => {tree.win('Loose/runner.exe')}") in out
    assert line("info", f"[Would start] {tree.win('Loose/runner.exe')}") in out
    assert not any("[Create Shortcut]" in l or "[Run script]" in l or "[Start application]" in l for l in out)
    # Nothing written, run or started: the whole tree is as it was.
    assert folder_state(tree.root) == before
    assert marker_log(tree.root / "Loose") == []


def test_a_moved_tree_takes_its_shortcuts_along(pinwright, tree):
    tree.exe("Old/Tool/tool.exe")
    tree.file("Old/Tool/tool.ini")
    menu = tree.folder("menu")
    assert pinwright(tree.win("Old"), winpath(menu), "-f").returncode == 0
    (tree.root / "Old").rename(tree.root / "New")
    moved = tree.win("New/Tool/tool.exe")
    plan = pinwright(tree.win("New"), winpath(menu), "-f", "--dry-run")
    assert line("info", f"[Would take over] tool => {moved}") in plan.stdout
    run = pinwright(tree.win("New"), winpath(menu), "-f")
    assert line("success", f"[Create Shortcut] tool => {moved}") in run.stdout
    assert shortcuts(menu) == ["tool.lnk"] and read_lnk(menu / "tool.lnk").target == moved

    # A copy is another program: the first keeps its shortcut.
    (tree.root / "Copy" / "Tool").mkdir(parents=True)
    for name in ("tool.exe", "tool.ini"):
        (tree.root / "Copy" / "Tool" / name).write_bytes((tree.root / "New" / "Tool" / name).read_bytes())
    copied = pinwright(tree.win("Copy"), winpath(menu), "-f")
    assert line("success", f"[Create Shortcut] tool (2) => {tree.win('Copy/Tool/tool.exe')}") in copied.stdout
    assert read_lnk(menu / "tool.lnk").target == moved


def test_a_tree_whose_drive_got_another_letter_takes_its_shortcuts_along(pinwright, tree, drives):
    tree.exe("Green/Tool/tool.exe")
    tree.file("Green/Tool/tool.ini")
    menu = tree.folder("menu")
    first = drives.map("p", tree.root)
    assert pinwright(first + "Green", winpath(menu), "-f").returncode == 0
    assert read_lnk(menu / "tool.lnk").target == first + "Green\\Tool\\tool.exe"
    # The drive comes back as Q:.
    drives.unmap("p")
    second = drives.map("q", tree.root)
    run = pinwright(second + "Green", winpath(menu), "-f")
    assert line("success", f"[Create Shortcut] tool => {second}Green\\Tool\\tool.exe") in run.stdout
    assert shortcuts(menu) == ["tool.lnk"] and read_lnk(menu / "tool.lnk").target == second + "Green\\Tool\\tool.exe"
    # A rerun over the unchanged tree writes nothing.
    before = folder_state(menu)
    assert pinwright(second + "Green", winpath(menu), "-f").returncode == 0
    assert folder_state(menu) == before


def test_prune_leaves_the_shortcuts_of_an_unplugged_drive(pinwright, tree, drives):
    for name in ("usb", "gone"):
        tree.exe(f"Stick/{name}/{name}.exe")
        tree.file(f"Stick/{name}/{name}.ini")
    tree.exe("Local/local/local.exe")
    tree.file("Local/local/local.ini")
    menu = tree.folder("menu")
    stick = drives.map("p", tree.root / "Stick")
    assert pinwright(stick, winpath(menu), "-f").returncode == 0
    assert pinwright(tree.win("Local"), winpath(menu), "-f").returncode == 0
    for file in (tree.root / "Stick" / "gone").iterdir():
        file.unlink()
    (tree.root / "Stick" / "gone").rmdir()
    # The stick is unplugged: its programs are out of reach, not uninstalled.
    drives.unmap("p")
    before = folder_state(menu)
    run = pinwright(tree.win("Local"), winpath(menu), "-f", "--prune")
    assert (run.returncode, run.stderr) == (0, "") and "[Pruned]" not in run.stdout
    assert shortcuts(menu) == ["gone.lnk", "local.lnk", "usb.lnk"] and folder_state(menu) == before
    # Plugged in again, the program deleted from it meanwhile goes.
    drives.map("p", tree.root / "Stick")
    run = pinwright(tree.win("Local"), winpath(menu), "-f", "--prune")
    assert line("info", f"[Pruned] {winpath(menu / 'gone.lnk')}") in run.stdout
    assert shortcuts(menu) == ["local.lnk", "usb.lnk"]


def test_a_shortcut_changed_since_it_was_made_is_not_taken_over(pinwright, tree):
    tree.exe("Old/Tool/tool.exe")
    tree.file("Old/Tool/tool.ini")
    tree.exe("Other/other.exe")
    menu = tree.folder("menu")
    assert pinwright(tree.win("Old"), winpath(menu), "-f").returncode == 0
    # Another tool rewrote the shortcut: it is no longer as this one made it.
    assert pinwright(tree.win("Other"), winpath(menu), "-f").returncode == 0
    (menu / "tool.lnk").write_bytes((menu / "other.lnk").read_bytes())
    (tree.root / "Old").rename(tree.root / "New")
    run = pinwright(tree.win("New"), winpath(menu), "-f")
    assert line("success", f"[Create Shortcut] tool (2) => {tree.win('New/Tool/tool.exe')}") in run.stdout


def test_prune_deletes_only_what_this_tool_made_and_is_gone(pinwright, tree):
    for name in ("keep", "gone", "edited"):
        tree.exe(f"Green/{name}/{name}.exe")
        tree.file(f"Green/{name}/{name}.ini")
    tree.exe("Elsewhere/other.exe")
    menu = tree.folder("menu")
    assert pinwright(tree.win("Green"), winpath(menu), "-f", "-d").returncode == 0
    # A shortcut of another tool that points into the tree is never touched.
    assert pinwright(tree.win("Elsewhere"), winpath(tree.folder("foreign")), "-f").returncode == 0
    (menu / "foreign.lnk").write_bytes((tree.root / "foreign" / "other.lnk").read_bytes())
    # One program is deleted, another's shortcut edited by someone else.
    for name in ("gone", "edited"):
        for file in (tree.root / "Green" / name).iterdir():
            file.unlink()
        (tree.root / "Green" / name).rmdir()
    (menu / "edited" / "edited.lnk").write_bytes((menu / "keep" / "keep.lnk").read_bytes())

    # Without --prune nothing goes; a dry run only says what would.
    assert pinwright(tree.win("Green"), winpath(menu), "-f", "-d").returncode == 0
    assert sorted(p.name for p in menu.rglob("*.lnk")) == ["edited.lnk", "foreign.lnk", "gone.lnk", "keep.lnk"]
    before = folder_state(menu)
    plan = pinwright(tree.win("Green"), winpath(menu), "-f", "-d", "--prune", "--dry-run")
    assert line("info", f"[Would delete] {winpath(menu / 'gone' / 'gone.lnk')}") in plan.stdout
    assert "[Pruned]" not in plan.stdout and folder_state(menu) == before

    run = pinwright(tree.win("Green"), winpath(menu), "-f", "-d", "--prune")
    assert (run.returncode, run.stderr) == (0, "")
    out = lines(run.stdout)
    assert line("info", f"[Pruned] {winpath(menu / 'gone' / 'gone.lnk')}") in out
    assert line("info", f"[Pruned folder] {winpath(menu / 'gone')}") in out
    changed = f"[Changed since it was made, kept and no longer tracked] {winpath(menu / 'edited' / 'edited.lnk')}"
    assert line("warning", changed) in out
    assert sorted(p.name for p in menu.rglob("*.lnk")) == ["edited.lnk", "foreign.lnk", "keep.lnk"]
    assert not (menu / "gone").exists()


@pytest.mark.parametrize("run_flags", [["-f", "-d", "--prune"], ["--remove"]])
def test_prune_never_deletes_through_a_linked_sub_folder(pinwright, tree, run_flags):
    for name in ("victim", "gone", "kept"):
        tree.exe(f"Green/{name}/{name}.exe")
        tree.file(f"Green/{name}/{name}.ini")
    menu = tree.folder("menu")
    assert pinwright(tree.win("Green"), winpath(menu), "-f", "-d").returncode == 0
    # The folder made for one shortcut is moved out, file times and all, and
    # a link to it put in its place: the ledger's entry still matches the
    # file, which now lies outside the shortcut folder.
    (menu / "victim").rename(tree.root / "outside")
    os.symlink(tree.root / "outside", menu / "victim")
    for name in ("victim", "gone"):
        for file in (tree.root / "Green" / name).iterdir():
            file.unlink()
        (tree.root / "Green" / name).rmdir()
    before = (tree.root / "outside" / "victim.lnk").read_bytes()
    run = pinwright(tree.win("Green"), winpath(menu), *run_flags)
    assert (run.returncode, run.stderr) == (0, "")
    out = lines(run.stdout)
    outside = winpath(menu) + "\\victim\\victim.lnk"
    # Said once: the shortcut folder is swept once, though the run also read
    # its record.
    assert out.count(line("warning", f"[Not inside the shortcut folder on disk, left alone] {outside}")) == 1
    assert line("info", f"[Pruned] {winpath(menu / 'gone' / 'gone.lnk')}") in out
    assert not any(outside in l for l in out if "[Pruned" in l)
    assert (tree.root / "outside" / "victim.lnk").read_bytes() == before


@pytest.mark.parametrize("tree_gone", [False, True])
def test_remove_deletes_what_this_tool_made_for_the_tree(pinwright, tree, tree_gone):
    for name in ("one", "two"):
        tree.exe(f"Green/{name}/{name}.exe")
        tree.file(f"Green/{name}/{name}.ini")
    tree.exe("Other/other.exe")
    menu = tree.folder("menu")
    assert pinwright(tree.win("Green"), winpath(menu), "-f", "-d").returncode == 0
    assert pinwright(tree.win("Other"), winpath(menu), "-f").returncode == 0
    if tree_gone:
        (tree.root / "Green").rename(tree.root / "Away")
    before = folder_state(menu)
    plan = pinwright(tree.win("Green"), winpath(menu), "--remove", "--dry-run")
    assert line("info", f"[Would delete] {winpath(menu / 'one' / 'one.lnk')}") in plan.stdout
    assert folder_state(menu) == before
    run = pinwright(tree.win("Green"), winpath(menu), "--remove")
    assert (run.returncode, run.stderr) == (0, "")
    assert line("info", f"[Pruned] {winpath(menu / 'two' / 'two.lnk')}") in run.stdout
    assert line("info", f"[Pruned folder] {winpath(menu / 'one')}") in run.stdout
    # The other tree's shortcut stays, and so does the record of it.
    assert sorted(p.name for p in menu.iterdir()) == [".pinwright.json", "other.lnk"]


def test_an_unreadable_ledger_is_kept_aside_and_trusted_for_nothing(pinwright, tree):
    tree.exe("Old/Tool/tool.exe")
    tree.file("Old/Tool/tool.ini")
    menu = tree.folder("menu")
    assert pinwright(tree.win("Old"), winpath(menu), "-f").returncode == 0
    ledger = menu / ".pinwright.json"
    ledger.write_text('{"schema": 1, "shortcuts": [', encoding="utf-8")  # cut short
    (tree.root / "Old").rename(tree.root / "New")
    run = pinwright(tree.win("New"), winpath(menu), "-f", "--prune")
    assert (run.returncode, run.stderr) == (0, "")
    warning = next(l for l in lines(run.stdout) if "[Shortcut record unreadable]" in l)
    assert warning.startswith(line("warning", f"[Shortcut record unreadable] {winpath(ledger)}: ")[:-1])
    assert warning.rstrip().endswith(f"kept as {winpath(menu / '.pinwright.json.unreadable-1')}")
    # Nothing is taken over or deleted on its word: the old shortcut stays,
    # the moved program gets a numbered one, and a fresh ledger is written.
    assert shortcuts(menu) == ["tool (2).lnk", "tool.lnk"]
    assert (menu / ".pinwright.json.unreadable-1").read_text(encoding="utf-8") == '{"schema": 1, "shortcuts": ['
    assert '"tool (2).lnk"' in ledger.read_text(encoding="utf-8")


def test_two_runs_into_one_folder_take_turns(pinwright, tree):
    import json
    import threading

    for tree_name in ("A", "B"):
        for i in range(10):
            name = f"{tree_name.lower()}{i}"
            tree.exe(f"{tree_name}/{name}/{name}.exe")
            tree.file(f"{tree_name}/{name}/{name}.ini")
    menu = tree.folder("menu")
    runs = []
    threads = [
        threading.Thread(target=lambda t=tree_name: runs.append(pinwright(tree.win(t), winpath(menu), "-f")))
        for tree_name in ("A", "B")
    ]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert [run.returncode for run in runs] == [0, 0]
    # Both runs' shortcuts, none doubled, and the record lists every one: the
    # second run waited for the first instead of writing over its record.
    names = sorted(f"{t}{i}.lnk" for t in "ab" for i in range(10))
    assert shortcuts(menu) == names
    recorded = json.loads((menu / ".pinwright.json").read_text(encoding="utf-8"))
    assert sorted(entry["shortcut"] for entry in recorded["shortcuts"]) == names


def test_a_run_killed_midway_leaves_nothing_broken_and_the_next_converges(wine, tree):
    import subprocess
    import time

    from conftest import wine_env

    for i in range(60):
        tree.exe(f"Green/p{i:02}/p{i:02}.exe")
        tree.file(f"Green/p{i:02}/p{i:02}.ini")
    menu = tree.folder("menu")
    process = subprocess.Popen(["wine", str(EXE), tree.win("Green"), winpath(menu), "-f"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               env=wine_env())
    assert wait_for(lambda: len(list(menu.glob("*.lnk"))) >= 5)
    process.kill()
    process.wait()
    time.sleep(0.5)
    # Every shortcut that is there is whole: the shell reads each back.
    for link in menu.glob("*.lnk"):
        assert read_lnk(link).target.startswith(tree.win("Green"))
    rerun = wine.run(EXE, tree.win("Green"), winpath(menu), "-f")
    assert rerun.returncode == 0
    assert shortcuts(menu) == [f"p{i:02}.lnk" for i in range(60)]


def kill_when(process, condition, timeout=60.0):
    """Kills `process` once `condition()` holds (or it has ended by itself)."""
    import time

    deadline = time.monotonic() + timeout
    while process.poll() is None and not condition() and time.monotonic() < deadline:
        time.sleep(0.02)
    process.kill()
    process.wait()
    time.sleep(0.5)  # Wine's own processes let go of the files


# Where each run is killed: after so many shortcuts of the first run, and
# after so many seconds of the first pruning rerun (0 lets it finish).
@pytest.mark.parametrize("first_kill, prune_kill", [(1, 0.0), (6, 0.4), (14, 1.2), (20, 2.5)])
def test_runs_killed_at_any_moment_leave_nothing_stale(wine, tree, first_kill, prune_kill):
    import json
    import subprocess
    import time

    from conftest import wine_env

    names = [f"p{i:02}" for i in range(24)]
    for name in names:
        tree.exe(f"Green/{name}/{name}.exe")
        tree.file(f"Green/{name}/{name}.ini")
    menu = tree.folder("menu")
    # What is not this tool's: a file of the user's and another tool's
    # shortcut, beside the shortcuts and inside a folder made for one.
    foreign = {menu / "notes.txt": b"mine", menu / "p00" / "user.lnk": b"not a shortcut"}
    (menu / "p00").mkdir()
    for path, data in foreign.items():
        path.write_bytes(data)

    def start(*flags):
        return subprocess.Popen(["wine", str(EXE), tree.win("Green"), winpath(menu), "-f", "-d", *flags],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=wine_env())

    kill_when(start(), lambda: len(list(menu.rglob("*.lnk"))) >= first_kill + 1)
    # The programs that got their shortcut go; the rerun is killed too.
    made = sorted(p.parent.name for p in menu.glob("*/*.lnk") if p.name != "user.lnk")
    gone = made[-2:] if len(made) >= 2 else made
    for name in gone:
        for file in (tree.root / "Green" / name).iterdir():
            file.unlink()
        (tree.root / "Green" / name).rmdir()
    if prune_kill:
        process = start("--prune")
        started = time.monotonic()
        kill_when(process, lambda: time.monotonic() - started >= prune_kill)

    run = wine.run(EXE, tree.win("Green"), winpath(menu), "-f", "-d", "--prune")
    assert (run.returncode, run.stderr) == (0, ""), run.stdout + run.stderr
    kept = [name for name in names if name not in gone]
    assert sorted(str(p.relative_to(menu)) for p in menu.rglob("*.lnk") if p.name != "user.lnk") == [
        f"{name}/{name}.lnk" for name in kept
    ]
    for name in gone:
        assert name == "p00" or not (menu / name).exists()
    # No temporary file, no journal; the ledger lists every shortcut.
    left = sorted(p.name for p in menu.rglob(".*"))
    assert left == [".pinwright.json"]
    recorded = json.loads((menu / ".pinwright.json").read_text(encoding="utf-8"))
    assert sorted(entry["shortcut"] for entry in recorded["shortcuts"]) == [f"{name}\\{name}.lnk" for name in kept]
    for path, data in foreign.items():
        assert path.read_bytes() == data


# What a person would call a program, in layouts real programs come in.


def test_a_category_with_a_data_folder_keeps_every_program(pinwright, tree):
    alpha = tree.exe("T/Cat/Alpha/alpha.exe")
    tree.file("T/Cat/Alpha/alpha.dll")
    beta = tree.exe("T/Cat/Beta/beta.exe")
    tree.file("T/Cat/Beta/beta.dll")
    tree.folder("T/Cat/data")
    run = pinwright(tree.win("T"), "--list")
    assert sorted(listed(run)) == sorted([winpath(alpha), winpath(beta)])


def test_installers_uninstallers_and_updaters_get_no_shortcut(pinwright, tree):
    # A program beside its uninstaller; what an uninstall left; a folder of
    # downloads; an installer met loose beside a program folder.
    tool = tree.exe("T/Tool/tool.exe")
    tree.exe("T/Tool/unins000.exe")
    tree.file("T/Tool/unins000.dat")
    tree.exe("T/Gone/unins000.exe")
    tree.file("T/Gone/unins000.dat")
    tree.file("T/Gone/runtime.dll")
    tree.exe("T/Downloads/fixture-suite-1.2.exe", "installer_x64.exe")
    tree.exe("T/Downloads/Update.exe")
    tree.exe("T/Hybrid/setup.exe")
    tree.exe("T/Hybrid/Sub/sub.exe")
    tree.file("T/Hybrid/Sub/sub.dll")
    menu = tree.folder("menu")
    run = pinwright(tree.win("T"), winpath(menu), "--debug")
    assert run.returncode == 0, run.stdout
    out = lines(run.stdout)
    assert any(l.startswith("  Success      [Create Shortcut] Fixture Suite") and l.endswith(f"=> {winpath(tool)}\n")
               for l in out)
    assert line("debug", f"[No program] {tree.win('T/Gone')}") in out
    assert line("debug", f"[Installer, no shortcut] {tree.win('T/Downloads/fixture-suite-1.2.exe')}") in out
    assert line("debug", f"[Updater, no shortcut] {tree.win('T/Downloads/Update.exe')}") in out
    assert line("debug", f"[Installer, no shortcut] {tree.win('T/Hybrid/setup.exe')}") in out
    assert not any("Main program not recognized" in l for l in out)
    assert any(l.startswith("  Debug        [Score] unins000.exe =>") and l.endswith("uninstaller-395)\n") for l in out)
    # Tool, and Hybrid's Sub, told apart by their stems.
    assert shortcuts(menu) == ["Fixture Suite (sub).lnk", "Fixture Suite (tool).lnk"]


def test_helpers_of_a_program_get_no_shortcut(pinwright, tree):
    # Fixture Suite's crash reporter outscores its viewer by its size alone;
    # its description names a job it does for the program, which it serves.
    # A crash handler met loose is passed over by its file name.
    viewer = tree.exe("T/Fixture Suite/viewer.exe")
    reporter = tree.exe("T/Fixture Suite/crashreporter.exe", "crash_reporter_x64.exe")
    os.truncate(reporter, 5 * MIB)
    tree.file("T/Fixture Suite/suite.dll")
    tree.exe("T/Hybrid/UnityCrashHandler64.exe", "gui_icon_x64.exe")
    sub = tree.exe("T/Hybrid/Sub/sub.exe")
    tree.file("T/Hybrid/Sub/sub.dll")
    run = pinwright(tree.win("T"), "--list", "--debug")
    out = lines(run.stdout)
    assert line("debug", "[Score] crashreporter.exe => -185 points (gui+50, icon+40, description+30, arch+45, "
                "size+5, name_version_match+40, helper-395)") in out, run.stdout
    assert line("debug", f"[Helper of a program, no shortcut] {tree.win('T/Hybrid/UnityCrashHandler64.exe')}") in out
    assert sorted(listed(run)) == sorted([winpath(viewer), winpath(sub)])
    folder = next(f for f in json_output(pinwright(tree.win("T"), "--list", "--json"))["folders"] if "candidates" in f)
    assert {c["path"]: c["points"].get("helper") for c in folder["candidates"]} == {
        winpath(viewer): None, winpath(reporter): -395}


def test_installers_named_by_their_release_or_their_package_get_no_shortcut(pinwright, tree):
    # Downloads: a setup and an uninstaller that say so by a word of their
    # names, redistributable packages of runtimes, and an installer that
    # names itself by the release it brings. Beside them a program whose
    # file name carries its version, which its product name does not.
    passed_over = {
        "Firefox Setup 128.0.3.exe": "Installer",
        "gnupg-uninstall.exe": "Uninstaller",
        "vc_redist.x64.exe": "Installer",
        "NDP462-KB3151800-x86-x64-AllOS-ENU.exe": "Installer",
        "fixture-suite-1.2-amd64.exe": "Installer",
    }
    for name in passed_over:
        fixture = "release_installer_x64.exe" if name.startswith("fixture") else "gui_icon_x64.exe"
        tree.exe(f"T/Downloads/{name}", fixture)
    tool = tree.exe("T/Tool/tool-1.2.exe")
    tree.file("T/Tool/tool.ini")
    run = pinwright(tree.win("T"), "--list", "--debug")
    out = lines(run.stdout)
    for name, role in passed_over.items():
        assert line("debug", f"[{role}, no shortcut] {tree.win(f'T/Downloads/{name}')}") in out, run.stdout
    assert listed(run) == [winpath(tool)]


def test_an_interpreters_windowless_twin_gives_way_to_its_console_program(pinwright, tree):
    # pythonw.exe runs scripts without a console window; beside python.exe,
    # describing itself alike, it is no program anybody starts from a menu.
    python = tree.exe("T/Python/python.exe", "console_version_x64.exe")
    tree.exe("T/Python/pythonw.exe")
    tree.file("T/Python/python312.dll")
    run = pinwright(tree.win("T"), "--list", "--debug", "-r", "0.2")
    assert line("debug", "[Score] pythonw.exe => -190 points (name_parent_match+40, gui+50, icon+40, description+30, "
                "arch+45, windowless_twin-395)") in lines(run.stdout), run.stdout
    assert listed(run) == [winpath(python)]
    tree_run = pinwright(tree.win("T"), "--list", "--tree", "-r", "0.2")
    assert "python.exe, score 85 > 79" in tree_run.stdout, tree_run.stdout


def test_a_folder_without_executables_is_no_unrecognised_program(pinwright, tree):
    app = tree.exe("T/App/app.exe")
    tree.file("T/App/app.dll")
    tree.file("T/Docs/readme.txt")
    tree.file("T/Docs/manual.pdf")
    run = pinwright(tree.win("T"), winpath(tree.folder("menu")), "--dry-run", "--debug")
    assert run.returncode == 0
    assert line("debug", f"[No program] {tree.win('T/Docs')}") in lines(run.stdout)
    assert "Main program not recognized" not in run.stdout
    assert winpath(app) in run.stdout


def test_a_program_with_an_engine_in_a_sub_folder_is_one_program(pinwright, tree):
    # Tool\tool.exe is named like its folder: Tool is its program's folder,
    # not a hybrid, and the engine with its icon is part of it.
    tool = tree.exe("T/Tool/tool.exe")
    tree.file("T/Tool/tool.dll")
    tree.exe("T/Tool/engine/engine.exe", "gui_icon_x64.exe")
    tree.file("T/Tool/engine/engine.dll")
    menu = tree.folder("menu")
    run = pinwright(tree.win("T"), winpath(menu))
    assert line("info", f"[Green] {tree.win('T/Tool')}") in lines(run.stdout)
    assert shortcuts(menu) == ["Fixture Suite.lnk"]
    assert read_lnk(menu / "Fixture Suite.lnk").target == winpath(tool)


def test_a_program_named_like_its_folder_wins_over_its_plugins(pinwright, tree):
    # suite.exe is Suite's program, though the plugin beside it in a program
    # folder of its own has an icon and scores higher: one shortcut.
    suite = tree.exe("Suite/suite.exe", "gui_plain_x64.exe")
    tree.icon("Suite/suite.ico")
    tree.exe("Suite/Plugins/plugin.exe", "gui_icon_x64.exe")
    tree.file("Suite/Plugins/plugin.ini")
    run = pinwright(tree.win(), "--list", "--debug")
    assert line("debug", "[Score] plugin.exe => 175 points (name_parent_match+40, gui+50, icon+40, arch+45)") in lines(
        run.stdout
    )
    assert listed(run) == [winpath(suite)]


def test_names_alike_through_the_version_resource(pinwright, tree):
    # viewer.exe says it is Fixture Suite; its folder is named for the suite.
    viewer = tree.exe("T/Fixture Suite 2/viewer.exe", "gui_x64.exe")
    helper = tree.exe("T/Fixture Suite 2/helper.exe", "gui_icon_x64.exe")
    tree.file("T/Fixture Suite 2/suite.dll")
    run = pinwright(tree.win("T"), "--list", "--debug")
    assert line(
        "debug", "[Score] viewer.exe => 205 points (gui+50, icon+40, description+30, arch+45, name_version_match+40)"
    ) in lines(run.stdout)
    assert listed(run) == [winpath(viewer)]
    tree_run = pinwright(tree.win("T"), "--list", "--tree")
    assert "viewer.exe, score 205 > 119 [name_version_match+40]" in tree_run.stdout
    folder = next(f for f in json_output(pinwright(tree.win("T"), "--list", "--json"))["folders"] if "candidates" in f)
    scored = {c["path"]: c["points"] for c in folder["candidates"]}
    assert scored[winpath(viewer)]["name_version_match"] == 40
    assert winpath(helper) not in listed(run)


def test_prune_sweeps_the_folder_an_entry_of_its_own_names(pinwright, tree):
    # A configured entry's shortcut goes to the entry's own folder; once its
    # program is gone, pruning looks there too, though the run wrote nothing
    # there.
    tree.exe("Green/Tool/tool.exe")
    tree.file("Green/Tool/tool.ini")
    tree.exe("Green/Other/other.exe")
    tree.file("Green/Other/other.ini")
    own = tree.folder("own")
    config = tree.file("cfg.toml", f"[[shortcut]]\nexec = '{tree.win('Green/Tool/tool.exe')}'\ndest = '{winpath(own)}'\n")
    menu = tree.folder("menu")
    assert pinwright(tree.win("Green"), winpath(menu), "--config", winpath(config)).returncode == 0
    [shortcut] = own.glob("*.lnk")
    for file in (tree.root / "Green" / "Tool").iterdir():
        file.unlink()
    (tree.root / "Green" / "Tool").rmdir()

    run = pinwright(tree.win("Green"), winpath(menu), "--config", winpath(config), "--prune")
    assert (run.returncode, run.stderr) == (0, "")
    assert line("info", f"[Pruned] {winpath(shortcut)}") in run.stdout.splitlines(keepends=True)
    assert not shortcut.exists()
