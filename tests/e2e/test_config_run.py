"""The configuration-only run: shortcuts described by a configuration file alone."""

import datetime
import os
import subprocess
import threading
from pathlib import Path

import pytest

from conftest import BUILD, EXE, line, marker_log, wait_for, wine_env, winpath
from lnk import read_lnk


def lines(text):
    return text.splitlines(keepends=True)


def write_config(tree, text, name="cfg.toml"):
    return tree.file(name, text)


def run_config(pinwright, tree, text, *flags, **kwargs):
    config = write_config(tree, text)
    return pinwright("--config", winpath(config), *flags, **kwargs)


def test_every_entry_field_reaches_the_shortcut(pinwright, tree):
    exe = tree.exe("Apps/Viewer/Viewer.exe")
    tree.icon("Apps/Viewer/app.ico")
    tree.folder("work")
    run = run_config(
        pinwright,
        tree,
        """
[[shortcut]]
exec = "%CurDir%\\Apps\\Viewer\\Viewer.exe"
name = "My Viewer"
icon = "app.ico #2"
args = '--open "a b.txt"'
dest = "%CurDir%\\out"
work_dir = "%CurDir%\\work"
window_state = "minimized"
comment = "说明 comment"
""",
    )
    assert (run.returncode, run.stderr) == (0, "")
    assert run.stdout == line("success", f"[Create Shortcut] My Viewer => {winpath(exe)}")
    lnk = read_lnk(tree.root / "out" / "My Viewer.lnk")
    assert lnk.target == winpath(exe)
    assert lnk.arguments == '--open "a b.txt"'
    assert lnk.working_directory == tree.win("work")
    assert (lnk.icon_location, lnk.icon_index) == (tree.win("Apps/Viewer/app.ico"), 2)
    assert lnk.description == "说明 comment"
    assert lnk.show_command == 7


def test_template_fields_apply_to_every_entry(pinwright, tree):
    exe = tree.exe("Apps/Viewer/viewer.exe")
    tree.icon("Apps/Viewer/app.ico")
    run = run_config(
        pinwright,
        tree,
        """
[template]
name = "{stem | upper}"
dest = "%CurDir%\\menu"
icon = "{parent}\\app.ico"
work_dir = "%CurDir%"
comment = "{desc} {version}"

[[shortcut]]
exec = "%CurDir%\\Apps\\Viewer\\viewer.exe"
""",
    )
    assert run.stdout == line("success", f"[Create Shortcut] VIEWER => {winpath(exe)}")
    lnk = read_lnk(tree.root / "menu" / "VIEWER.lnk")
    assert lnk.target == winpath(exe)
    assert (lnk.icon_location, lnk.icon_index) == (tree.win("Apps/Viewer/app.ico"), 0)
    assert lnk.working_directory == tree.win()
    assert lnk.description == "Fixture Viewer 1.2.0.15"
    assert lnk.arguments is None


@pytest.mark.parametrize(
    "state,show", [("normal", 1), ("minimized", 7), ("maximized", 3), ("hidden", 1), ("Maximized", 1), (None, 1)]
)
def test_window_states(pinwright, tree, state, show):
    tree.exe("a/app.exe")
    entry = f'window_state = "{state}"' if state else ""
    run = run_config(pinwright, tree, f'[[shortcut]]\nexec = "%CurDir%\\a\\app.exe"\ndest = "%CurDir%"\n{entry}\n')
    assert run.returncode == 0
    assert read_lnk(tree.root / "Fixture Suite.lnk").show_command == show


def test_default_names_and_icons(pinwright, tree):
    gui = tree.exe("a/viewer.exe", "gui_x64.exe")
    console = tree.exe("b/tool.exe", "console_x64.exe")
    tree.icon("b/tool.ico")
    run = run_config(
        pinwright,
        tree,
        """
[template]
dest = "%CurDir%\\menu"
[[shortcut]]
exec = "%CurDir%\\a\\viewer.exe"
[[shortcut]]
exec = "%CurDir%\\b\\tool.exe"
""",
    )
    assert run.stdout == line("success", f"[Create Shortcut] Fixture Suite => {winpath(gui)}") + line(
        "success", f"[Create Shortcut] tool => {winpath(console)}"
    )
    assert read_lnk(tree.root / "menu" / "Fixture Suite.lnk").icon_location is None
    tool = read_lnk(tree.root / "menu" / "tool.lnk")
    assert (tool.icon_location, tool.icon_index) == (tree.win("b/tool.ico"), 0)


def test_icon_search_and_fallbacks(pinwright, tree):
    exe = tree.exe("a/app.exe", "console_x64.exe")
    tree.icon("fallback/app.ico")
    run = run_config(
        pinwright,
        tree,
        """
[template]
icon = "%CurDir%\\fallback\\app.ico"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
dest = "%CurDir%\\menu"
name = "one"
icon = "missing.ico"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
dest = "%CurDir%\\menu"
name = "two"
icon = "shell32.dll#-3"
""",
    )
    assert run.stdout == (
        line("warning", "[Icon file not found] missing.ico")
        + line("success", f"[Create Shortcut] one => {winpath(exe)}")
        + line("success", f"[Create Shortcut] two => {winpath(exe)}")
    )
    one = read_lnk(tree.root / "menu" / "one.lnk")
    assert (one.icon_location, one.icon_index) == (tree.win("fallback/app.ico"), 0)
    two = read_lnk(tree.root / "menu" / "two.lnk")
    assert two.icon_location.lower() == "c:\\windows\\system32\\shell32.dll"
    assert two.icon_index == -3


def test_same_program_is_refreshed_and_others_are_numbered(pinwright, tree):
    exe = tree.exe("a/app.exe")
    other = tree.exe("b/other.exe")
    config = """
[[shortcut]]
exec = "%CurDir%\\{path}"
dest = "%CurDir%\\menu"
name = "Tool"
"""
    first = run_config(pinwright, tree, config.replace("{path}", "a\\app.exe"))
    assert first.stdout == line("success", f"[Create Shortcut] Tool => {winpath(exe)}")
    # The same program written in other letter case keeps its name.
    again = run_config(pinwright, tree, config.replace("{path}", "A\\APP.EXE"))
    assert again.stdout == line("success", f"[Create Shortcut] Tool => {tree.win()}\\A\\APP.EXE")
    # Another program never replaces it.
    second = run_config(pinwright, tree, config.replace("{path}", "b\\other.exe"))
    assert second.stdout == line("success", f"[Create Shortcut] Tool (2) => {winpath(other)}")
    assert read_lnk(tree.root / "menu" / "Tool.lnk").target.lower() == winpath(exe).lower()
    assert read_lnk(tree.root / "menu" / "Tool (2).lnk").target == winpath(other)
    # A file that is no shortcut is not this tool's either: it stays.
    tree.file("menu/Broken.lnk", "not a shell link")
    third = run_config(pinwright, tree, config.replace("{path}", "b\\other.exe").replace("Tool", "Broken"))
    assert third.stdout == line("success", f"[Create Shortcut] Broken (2) => {winpath(other)}")
    assert (tree.root / "menu" / "Broken.lnk").read_text() == "not a shell link"
    assert read_lnk(tree.root / "menu" / "Broken (2).lnk").target == winpath(other)


def test_failures_do_not_stop_the_run(pinwright, tree):
    exe = tree.exe("a/app.exe")
    tree.file("blocker", "a file where a folder should be")
    tree.folder("menu/Taken.lnk")  # a folder where the shortcut file should be
    missing = tree.win("a/missing.exe")
    run = run_config(
        pinwright,
        tree,
        """
[[shortcut]]
exec = "%CurDir%\\a\\missing.exe"
dest = "%CurDir%\\menu"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
dest = "%CurDir%\\menu"
name = "Tool: Pro"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
dest = "%CurDir%\\blocker\\menu"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
dest = "%CurDir%\\menu"
name = "Taken"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
dest = "%CurDir%\\menu"
name = "Fine"
""",
    )
    app = winpath(exe)
    assert run.returncode == 3
    assert run.stderr == "Error: Some items failed: 4 shortcuts, 0 install scripts, 0 program starts\n"
    assert run.stdout == (
        line("warning", f"[File not found] {missing}")
        + line("error", f"[Create Shortcut] {missing}")
        + line("warning", f"Configuration entry missing `dest`: {app}")
        + line("error", f"[Create Shortcut] {app}")
        + line("warning", "Invalid shortcut name 'Tool: Pro' in config")
        + line("error", f"[Create Shortcut] {app}")
        # A failure without a warning of its own says why before its line.
        + line("warning", f"[Shortcut not written] {tree.win('blocker/menu')}: Not a directory")
        + line("error", f"[Create Shortcut] {app}")
        # What is in the way is not this tool's: the shortcut is numbered.
        + line("success", f"[Create Shortcut] Taken (2) => {app}")
        + line("success", f"[Create Shortcut] Fine => {app}")
    )
    assert sorted(p.name for p in (tree.root / "menu").iterdir()) == [
        ".pinwright.json",
        "Fine.lnk",
        "Taken (2).lnk",
        "Taken.lnk",
    ]
    assert (tree.root / "menu" / "Taken.lnk").is_dir()


def test_names_never_leave_the_destination(pinwright, tree):
    exe = tree.exe("a/app.exe")
    run = run_config(
        pinwright,
        tree,
        """
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
dest = "%CurDir%\\menu"
name = "..\\\\evil"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
dest = "%CurDir%\\menu"
name = ".."
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
dest = "%CurDir%\\menu"
name = "aux"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
dest = "%CurDir%\\menu"
name = "查看器"
""",
    )
    app = winpath(exe)
    assert run.stdout == (
        line("warning", "Invalid shortcut name '..\\\\evil' in config")
        + line("error", f"[Create Shortcut] {app}")
        + line("warning", "Invalid shortcut name '..' in config")
        + line("error", f"[Create Shortcut] {app}")
        + line("warning", "Invalid shortcut name 'aux' in config")
        + line("error", f"[Create Shortcut] {app}")
        + line("success", f"[Create Shortcut] 查看器 => {app}")
    )
    assert sorted(p.name for p in tree.root.rglob("*.lnk")) == ["查看器.lnk"]


def test_rendered_names_are_checked_too(pinwright, tree):
    exe = tree.exe("a/app.exe")
    run = run_config(
        pinwright,
        tree,
        """
[template]
name = "{parent}"
dest = "%CurDir%\\menu"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
""",
    )
    app = winpath(exe)
    assert run.stdout == (
        line("warning", f"[Invalid shortcut name] '{tree.win('a')}' for {app}")
        + line("error", f"[Create Shortcut] {app}")
    )
    assert not list(tree.root.rglob("*.lnk"))


def test_template_that_cannot_be_rendered(pinwright, tree):
    exe = tree.exe("a/app.exe")
    run = run_config(
        pinwright,
        tree,
        '[template]\nname = "{a == b == c ? x : y}"\ndest = "%CurDir%"\n[[shortcut]]\nexec = "%CurDir%\\a\\app.exe"\n',
    )
    app = winpath(exe)
    assert run.stdout == (
        line("warning", f"[Template error] 比较表达式格式错误 {app}") + line("error", f"[Create Shortcut] {app}")
    )


def test_install_scripts_in_list_order(pinwright, tree):
    # What a script writes is thrown away; the file's own install switch is
    # not consulted in this run.
    tree.file("s/one.cmd", "@echo noise\r\n@echo err 1>&2\r\n@echo one>> ..\\order.txt\r\n")
    tree.file("s/two.bat", "@echo two>> ..\\order.txt\r\n")
    config = """
install = true
scripts = ["%CurDir%\\s\\one.cmd", "%CurDir%\\s\\missing.cmd", "%CurDir%\\s\\two.bat"]
"""
    without = run_config(pinwright, tree, config)
    assert (without.returncode, without.stdout) == (0, "")
    assert not (tree.root / "order.txt").exists()

    run = run_config(pinwright, tree, config, "-i")
    # The missing script is a failed item: the run says so at its end.
    assert (run.returncode, run.stderr) == (3, "Error: Some items failed: 0 shortcuts, 1 install scripts, 0 program starts\n")
    assert run.stdout == (
        line("info", f"[Run script] {tree.win('s/one.cmd')}")
        + line("warning", f"[File not found] {tree.win('s/missing.cmd')}")
        + line("info", f"[Run script] {tree.win('s/two.bat')}")
    )
    # Each script ran in its own folder and had ended before the next began.
    assert (tree.root / "order.txt").read_text().split() == ["one", "two"]


def test_parallel_scripts_are_not_waited_for(pinwright, tree):
    marker = BUILD / "e2e" / "marker.exe"
    folder = tree.root / "s"
    tree.file("s/slow.cmd", f'@"{winpath(marker)}" 1000\r\n')
    tree.file("s/held.cmd", f'@"{winpath(marker)}" release.txt\r\n')
    run = run_config(pinwright, tree, 'scripts = ["%CurDir%\\s\\slow.cmd"]\n', "-i")
    assert marker_log(folder) == ["start", "end"]
    (folder / "marker.log").unlink()

    # The held script ends only when released: the run ends before it.
    run = run_config(pinwright, tree, 'scripts = ["%CurDir%\\s\\held.cmd"]\n', "-i", "-p")
    assert run.stdout == line("info", f"[Run script] {tree.win('s/held.cmd')}")
    assert wait_for(lambda: marker_log(folder) == ["start"])
    (folder / "release.txt").write_text("")
    assert wait_for(lambda: marker_log(folder) == ["start", "end"])


def test_a_waited_script_hands_on_none_of_our_handles(wine, tree):
    # A program the script leaves running must not hold the pipe that
    # pinwright's output goes to: the reader sees its end when pinwright ends.
    marker = BUILD / "e2e" / "marker.exe"
    folder = tree.root / "s"
    script = tree.file("s/setup.cmd", f'@start "" /b "{winpath(marker)}" release.txt\r\n')
    config = tree.file("cfg.toml", 'scripts = ["%CurDir%\\s\\setup.cmd"]\n')
    process = subprocess.Popen(
        ["wine", str(EXE), "--config", winpath(config), "-i"],
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
        env=wine_env(),
    )
    output = []
    reader = threading.Thread(target=lambda: output.append(process.stdout.read()))
    reader.start()
    process.wait(timeout=60)
    reader.join(timeout=10)
    held_open = reader.is_alive()
    (folder / "release.txt").write_text("")  # lets the marker end either way
    reader.join()
    assert not held_open
    assert output == [line("info", f"[Run script] {winpath(script)}").encode()]
    assert wait_for(lambda: marker_log(folder) == ["start", "end"])


def test_start_runs_each_program_without_a_line(pinwright, tree):
    marker = tree.root / "a" / "marker.exe"
    marker.parent.mkdir()
    marker.write_bytes((BUILD / "e2e" / "marker.exe").read_bytes())
    run = run_config(
        pinwright, tree, '[[shortcut]]\nexec = "%CurDir%\\a\\marker.exe"\ndest = "%CurDir%"\nname = "m"\n', "-s", "--list"
    )
    assert run.stdout == line("success", f"[Create Shortcut] m => {winpath(marker)}")
    assert wait_for(lambda: marker_log(tree.root / "a") == ["start", "end"])
    assert (tree.root / "m.lnk").exists()  # --list changes nothing here


def test_a_program_that_cannot_start_says_why(pinwright, tree):
    missing = tree.win("a/missing.exe")
    run = run_config(pinwright, tree, '[[shortcut]]\nexec = "%CurDir%\\a\\missing.exe"\ndest = "%CurDir%"\n', "-s")
    assert run.returncode == 3
    assert run.stderr == "Error: Some items failed: 1 shortcuts, 0 install scripts, 1 program starts\n"
    out = lines(run.stdout)
    # The start itself prints no line; its failure does, then the shortcut's.
    assert out[0].startswith(line("warning", f"[Cannot start] {missing}: ")[:-1]) and len(out[0]) > 60
    assert out[1:] == [line("warning", f"[File not found] {missing}"), line("error", f"[Create Shortcut] {missing}")]


def test_very_long_names_get_a_clear_line(pinwright, tree):
    exe = tree.exe("a/app.exe")
    name = "n" * 250
    run = run_config(pinwright, tree, f'[[shortcut]]\nexec = "%CurDir%\\a\\app.exe"\ndest = "%CurDir%\\menu"\nname = "{name}"\n')
    assert run.returncode == 0
    assert run.stdout in (
        line("success", f"[Create Shortcut] {name} => {winpath(exe)}"),
        line("error", f"[Create Shortcut] {winpath(exe)}"),
    )


def test_another_programs_shortcut_is_never_replaced_even_when_all_numbers_are_taken(pinwright, tree):
    exe = tree.exe("a/app.exe")
    other = tree.exe("b/other.exe")
    config = '[[shortcut]]\nexec = "%CurDir%\\{path}"\ndest = "%CurDir%\\menu"\nname = "Tool"\n'
    run_config(pinwright, tree, config.replace("{path}", "b\\other.exe"))
    taken = (tree.root / "menu" / "Tool.lnk").read_bytes()
    for number in range(2, 1000):
        (tree.root / "menu" / f"Tool ({number}).lnk").write_bytes(taken)
    run = run_config(pinwright, tree, config.replace("{path}", "a\\app.exe"))
    assert run.returncode == 3
    assert run.stdout == line(
        "warning", f"[No free shortcut name] 'Tool' up to 'Tool (999)' are all taken, for {winpath(exe)}"
    ) + line("error", f"[Create Shortcut] {winpath(exe)}")
    assert (tree.root / "menu" / "Tool.lnk").read_bytes() == taken
    assert read_lnk(tree.root / "menu" / "Tool (999).lnk").target == winpath(other)
    # With one number free again, a third program takes it.
    third = tree.exe("c/third.exe")
    (tree.root / "menu" / "Tool (500).lnk").unlink()
    run = run_config(pinwright, tree, config.replace("{path}", "c\\third.exe"))
    assert run.stdout == line("success", f"[Create Shortcut] Tool (500) => {winpath(third)}")


@pytest.mark.parametrize(
    "spec,index", [("app.ico#x", 0), ("app.ico # +5 ", 5), ("app.ico#+-3", 0), ("app.ico#-2", -2), ("app.ico#", 0),
                   ("app.ico#99999999999", 0), ("app.ico", 0)]
)
def test_icon_index(pinwright, tree, spec, index):
    tree.exe("a/app.exe")
    tree.icon("a/app.ico")
    run = run_config(pinwright, tree, f'[[shortcut]]\nexec = "%CurDir%\\a\\app.exe"\ndest = "%CurDir%"\nicon = "{spec}"\n')
    assert run.returncode == 0 and "Success" in run.stdout
    lnk = read_lnk(tree.root / "Fixture Suite.lnk")
    assert (lnk.icon_location, lnk.icon_index) == (tree.win("a/app.ico"), index)


def lnkinfo(path):
    """The fields that liblnk's lnkinfo reads from a shortcut."""
    output = subprocess.run(["lnkinfo", str(path)], capture_output=True, check=True).stdout.decode("utf-8")
    fields = {}
    for text in output.splitlines():
        key, sep, value = text.strip().partition(":")
        if sep and key.strip() not in fields:
            fields[key.strip()] = value.strip()
    return fields


def test_liblnk_reads_what_was_written(pinwright, tree):
    exe = tree.exe("Apps/tool.exe")
    tree.icon("Apps/tool.ico")
    run = run_config(
        pinwright,
        tree,
        """
[[shortcut]]
exec = "%CurDir%\\Apps\\tool.exe"
dest = "%CurDir%"
name = "Tool"
icon = "tool.ico#3"
args = "--fast"
work_dir = "%CurDir%\\Apps"
comment = "A tool"
window_state = "maximized"
""",
    )
    assert run.returncode == 0
    fields = lnkinfo(tree.root / "Tool.lnk")
    assert fields["Local path"] == winpath(exe)
    assert fields["Icon location"] == tree.win("Apps/tool.ico")
    assert fields["Icon index"] == "3"
    assert fields["Command line arguments"] == "--fast"
    assert fields["Working directory"] == tree.win("Apps")
    assert fields["Description"] == "A tool"
    # lnkinfo 20181227 prints the show command wrongly: read the header itself.
    assert read_lnk(tree.root / "Tool.lnk").show_command == 3


def test_unreadable_numbered_names_are_skipped(pinwright, tree):
    exe = tree.exe("a/app.exe")
    other = tree.exe("b/other.exe")
    config = '[[shortcut]]\nexec = "%CurDir%\\{path}"\ndest = "%CurDir%\\menu"\nname = "Tool"\n'
    run_config(pinwright, tree, config.replace("{path}", "b\\other.exe"))
    tree.file("menu/Tool (2).lnk", "someone's file, not a shortcut")
    run = run_config(pinwright, tree, config.replace("{path}", "a\\app.exe"))
    assert run.stdout == line("success", f"[Create Shortcut] Tool (3) => {winpath(exe)}")
    assert (tree.root / "menu" / "Tool (2).lnk").read_text() == "someone's file, not a shortcut"
    assert read_lnk(tree.root / "menu" / "Tool.lnk").target == winpath(other)


def test_relative_program_and_empty_destination(pinwright, tree):
    exe = tree.exe("a/app.exe")
    config = '[[shortcut]]\nexec = "a\\app.exe"\ndest = ""\nname = "Tool"\n'
    for _ in range(2):  # the second run refreshes the same shortcut
        run = run_config(pinwright, tree, config, cwd=tree.root)
        assert run.stdout == line("success", "[Create Shortcut] Tool => a\\app.exe")
    assert shortcuts_in(tree.root) == ["Tool.lnk"]
    assert read_lnk(tree.root / "Tool.lnk").target == winpath(exe)


def shortcuts_in(folder):
    return sorted(p.name for p in folder.rglob("*.lnk"))


def test_a_nul_in_a_path_never_names_another_file(pinwright, tree):
    # Windows reads a path only up to a NUL: app.exe must be neither run as
    # the script, nor started, nor given a shortcut.
    # A sound entry follows as a control: once its program has run, the
    # first would have run too.
    for folder in ("a", "b"):
        (tree.root / folder).mkdir()
        (tree.root / folder / "app.exe").write_bytes((BUILD / "e2e" / "marker.exe").read_bytes())
    path = '%CurDir%\\\\a\\\\app.exe\\u0000.txt'
    config = tree.file(
        "cfg.toml",
        f'enable_escape = true\nscripts = ["{path}"]\n'
        f'[[shortcut]]\nexec = "{path}"\ndest = "%CurDir%"\n'
        '[[shortcut]]\nexec = "%CurDir%\\\\b\\\\app.exe"\ndest = "%CurDir%\\\\b"\nname = "b"\n',
    )
    run = pinwright("--config", winpath(config), "--install", "--start")
    missing = line("warning", f"[File not found] {tree.win('a/app.exe')}\0.txt")
    refused = line("warning", f"[Cannot start] {tree.win('a/app.exe')}\0.txt: path contains a NUL character")
    assert run.returncode == 3  # the script, the start and the shortcut of the first entry
    assert run.stderr == "Error: Some items failed: 1 shortcuts, 1 install scripts, 1 program starts\n"
    assert run.stdout.startswith(missing + refused + missing)
    assert wait_for(lambda: marker_log(tree.root / "b") == ["start", "end"])
    assert marker_log(tree.root / "a") == []
    assert shortcuts_in(tree.root) == ["b.lnk"]


@pytest.mark.parametrize(
    "content,where",
    [
        (b"name = { \"a.exe\" = \"caf\xe9\" }\n", None),  # not UTF-8: no place to name
        (b"[[shortcut]\n", "Line 1, column 12: Error while parsing table header: expected ']', saw '\\n'"),
        # The column in the file, where the reader saw each backslash twice.
        (b"icon = \"D:\\Icons\\a.ico\" x\n",
         "Line 1, column 25: Error while parsing key-value pair: expected a comment or whitespace, saw 'x'"),
        (b"use_filename = \"yes\"\n", "Line 1, column 16: use_filename must be a boolean"),  # a wrong type
        (b"score_ratio = \"high\"\n", "Line 1, column 15: score_ratio must be a number"),
        (b"[[shortcut]]\nname = \"no exec\"\n", "Line 1, column 1: shortcut entry without exec"),
        (b"shortcut = [[]]\n", "Line 1, column 13: shortcut entry without exec"),
        # a key so deep that reading it would exhaust the stack
        pytest.param(b"a" + b".a" * 33000 + b" = 1\n", "Line 1, column 66003: nesting deeper than 100 levels",
                     id="deep-dotted-key"),
    ],
)
def test_configuration_that_cannot_be_loaded(pinwright, tree, content, where):
    tree.exe("a/app.exe")
    config = tree.root / "cfg.toml"
    config.write_bytes(content)
    run = pinwright("--config", winpath(config))
    assert (run.returncode, run.stdout, run.stderr) == (
        1,
        line("error", "Configuration file parsing failed") + (line("error", where) if where else ""),
        "Error: Configuration file parsing failed\n",
    )
    assert shortcuts_in(tree.root) == []


@pytest.mark.parametrize(
    "flags,top,named,templated",
    [
        # The stem, even where a configured name would be rejected.
        (["-f"], "", "My.App", "My.App"),
        (["--use-filename"], "", "My.App", "My.App"),
        # The file's own switch does not count in this run.
        ([], "use_filename = true\n", None, "MY.APP"),
    ],
)
def test_use_filename_names_the_shortcut_after_the_file(pinwright, tree, flags, top, named, templated):
    exe = tree.exe("a/My.App.exe")
    run = run_config(
        pinwright,
        tree,
        top
        + """
[template]
name = "{stem | upper}"
[[shortcut]]
exec = "%CurDir%\\a\\My.App.exe"
dest = "%CurDir%\\named"
name = "Tool: Pro"
[[shortcut]]
exec = "%CurDir%\\a\\My.App.exe"
dest = "%CurDir%\\templated"
""",
        *flags,
    )
    app = winpath(exe)
    if named:
        first = line("success", f"[Create Shortcut] {named} => {app}")
    else:
        rejected = line("warning", "Invalid shortcut name 'Tool: Pro' in config")
        first = rejected + line("error", f"[Create Shortcut] {app}")
    assert run.stdout == first + line("success", f"[Create Shortcut] {templated} => {app}")
    written = sorted(str(p.relative_to(tree.root)) for p in tree.root.rglob("*.lnk"))
    assert written == ([f"named/{named}.lnk"] if named else []) + [f"templated/{templated}.lnk"]
    assert read_lnk(tree.root / "templated" / f"{templated}.lnk").target == app


def test_file_times_use_the_offset_of_their_own_date(pinwright, tree):
    # Berlin is UTC+1 in winter and UTC+2 in summer; the clocks went forward
    # at 01:00 UTC on 2021-03-28.
    cases = [
        ("2021-01-15 12:00:00", "2021-01-15 13:00:00"),
        ("2021-07-15 12:00:00", "2021-07-15 14:00:00"),
        ("2021-03-28 00:59:59", "2021-03-28 01:59:59"),
        ("2021-03-28 01:00:00", "2021-03-28 03:00:00"),
        ("2021-12-31 23:30:00", "2022-01-01 00:30:00"),
        ("1999-08-01 00:00:00", "1999-08-01 02:00:00"),
    ]
    config = '[template]\ndest = "%CurDir%\\menu"\ncomment = "{modified_time}"\n'
    for number, (utc, _) in enumerate(cases):
        exe = tree.exe(f"a/p{number}.exe")
        stamp = datetime.datetime.fromisoformat(utc).replace(tzinfo=datetime.timezone.utc).timestamp()
        os.utime(exe, (stamp, stamp))
        config += f'[[shortcut]]\nexec = "%CurDir%\\a\\p{number}.exe"\nname = "p{number}"\n'
    run = run_config(pinwright, tree, config, env={"TZ": "Europe/Berlin"})
    assert run.returncode == 0 and "Err" not in run.stdout, run.stdout
    shown = [read_lnk(tree.root / "menu" / f"p{number}.lnk").description for number in range(len(cases))]
    assert shown == [local for _, local in cases]


def test_entry_fields_and_template_fields_combine(pinwright, tree):
    app = tree.exe("a/app.exe")
    tree.icon("a/app.ico")
    bare = tree.exe("b/bare.exe")
    tree.icon("icons/x.ico")
    run = run_config(
        pinwright,
        tree,
        """
[template]
dest = "%CurDir%\\tmenu"
icon = "{parent}\\missing-{stem}.ico"
work_dir = "%CurDir%\\work-{stem}"
comment = "T {stem}"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
name = "own dest"
dest = "%CurDir%\\menu"
[[shortcut]]
exec = "%CurDir%\\b\\bare.exe"
name = "template dest"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
name = "empty"
dest = "%CurDir%\\menu"
work_dir = ""
comment = ""
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
name = "own"
dest = "%CurDir%\\menu"
work_dir = "%CurDir%\\own"
comment = "{stem} as written"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
name = "absolute icon"
dest = "%CurDir%\\menu"
icon = " %CurDir%\\icons\\x.ico # 4"
[[shortcut]]
exec = "%CurDir%\\a\\app.exe"
name = "missing absolute icon"
dest = "%CurDir%\\menu"
icon = "%CurDir%\\icons\\none.ico#4"
""",
    )
    missing_app_icon = line("warning", f"[Icon file not found] {tree.win('a/missing-app.ico')}")
    app_path, bare_path = winpath(app), winpath(bare)
    assert run.stdout == (
        missing_app_icon
        + line("success", f"[Create Shortcut] own dest => {app_path}")
        + line("warning", f"[Icon file not found] {tree.win('b/missing-bare.ico')}")
        + line("success", f"[Create Shortcut] template dest => {bare_path}")
        + missing_app_icon
        + line("success", f"[Create Shortcut] empty => {app_path}")
        + missing_app_icon
        + line("success", f"[Create Shortcut] own => {app_path}")
        + line("success", f"[Create Shortcut] absolute icon => {app_path}")
        + line("warning", f"[Icon file not found] {tree.win('icons/none.ico')}")
        + missing_app_icon
        + line("success", f"[Create Shortcut] missing absolute icon => {app_path}")
    )
    # The template's working folder is used as it stands, never rendered.
    template_work = tree.win() + "\\work-{stem}"
    app_icon = (tree.win("a/app.ico"), 0)
    expected = [
        ("menu/own dest.lnk", app_path, template_work, "T app", app_icon),
        ("tmenu/template dest.lnk", bare_path, template_work, "T bare", (None, 0)),
        ("menu/empty.lnk", app_path, None, None, app_icon),
        ("menu/own.lnk", app_path, tree.win("own"), "{stem} as written", app_icon),
        ("menu/absolute icon.lnk", app_path, template_work, "T app", (tree.win("icons/x.ico"), 4)),
        ("menu/missing absolute icon.lnk", app_path, template_work, "T app", app_icon),
    ]
    for path, target, work_dir, description, icon in expected:
        lnk = read_lnk(tree.root / path)
        assert (lnk.target, lnk.working_directory, lnk.description, (lnk.icon_location, lnk.icon_index)) == (
            target,
            work_dir,
            description,
            icon,
        ), path
    assert shortcuts_in(tree.root) == sorted(Path(path).name for path, *_ in expected)


def test_an_unchanged_shortcut_is_not_written_again(pinwright, tree):
    exe = tree.exe("a/app.exe")
    entry = '[[shortcut]]\nexec = "%CurDir%\\a\\app.exe"\ndest = "%CurDir%\\menu"\nname = "App"\nargs = "{}"\n'
    first = run_config(pinwright, tree, entry.format("--one"))
    link = tree.root / "menu" / "App.lnk"
    written = link.stat().st_mtime_ns
    os.utime(link, ns=(written - 10**9, written - 10**9))  # a second older, so any write shows
    before = link.stat().st_mtime_ns
    again = run_config(pinwright, tree, entry.format("--one"))
    # The same lines as the first run; the file is left as it was.
    assert (again.returncode, again.stdout) == (0, first.stdout)
    assert link.stat().st_mtime_ns == before
    # Once its record holds the file as it is, a rerun writes no file at all.
    ledger = tree.root / "menu" / ".pinwright.json"
    recorded = ledger.stat().st_mtime_ns
    assert run_config(pinwright, tree, entry.format("--one")).stdout == first.stdout
    assert (link.stat().st_mtime_ns, ledger.stat().st_mtime_ns) == (before, recorded)
    changed = run_config(pinwright, tree, entry.format("--two"))
    assert changed.stdout == first.stdout
    assert link.stat().st_mtime_ns != before and read_lnk(link).arguments == "--two"
    # Saved under a temporary name and moved over: nothing of it is left.
    assert sorted(p.name for p in (tree.root / "menu").iterdir()) == [".pinwright.json", "App.lnk"]
    assert winpath(exe) in first.stdout


def test_a_dry_run_of_the_configuration_changes_nothing(pinwright, tree):
    exe = tree.exe("a/app.exe")
    tree.file("s/setup.cmd", "@echo ran> ran.txt\r\n")
    config = ('scripts = ["%CurDir%\\s\\setup.cmd"]\n[[shortcut]]\nexec = "%CurDir%\\a\\app.exe"\n'
              'dest = "%CurDir%\\menu\\new"\nname = "App"\n')
    run = run_config(pinwright, tree, config, "-i", "-s", "-n")
    assert (run.returncode, run.stderr) == (0, "")
    assert run.stdout == (
        line("info", f"[Would run script] {tree.win('s/setup.cmd')}")
        + line("info", f"[Would start] {winpath(exe)}")
        + line("info", f"[Would create] App => {winpath(exe)}")
    )
    assert not (tree.root / "menu").exists() and not (tree.root / "s" / "ran.txt").exists()


def test_prune_and_remove_in_the_configuration_run(pinwright, tree):
    for name in ("one", "two"):
        tree.exe(f"a/{name}.exe")
    entry = '[[shortcut]]\nexec = "%CurDir%\\a\\{0}.exe"\ndest = "%CurDir%\\menu"\nname = "{0}"\n'
    menu = tree.root / "menu"
    assert run_config(pinwright, tree, entry.format("one") + entry.format("two")).returncode == 0
    # The entry of "two" is gone from the file: with --prune its shortcut goes.
    kept = run_config(pinwright, tree, entry.format("one"))
    assert sorted(p.name for p in menu.glob("*.lnk")) == ["one.lnk", "two.lnk"]
    pruned = run_config(pinwright, tree, entry.format("one"), "--prune")
    assert line("info", f"[Pruned] {winpath(menu / 'two.lnk')}") in pruned.stdout
    assert sorted(p.name for p in menu.glob("*.lnk")) == ["one.lnk"] and kept.returncode == 0
    removed = run_config(pinwright, tree, entry.format("one"), "--remove")
    assert (removed.returncode, removed.stdout) == (0, line("info", f"[Pruned] {winpath(menu / 'one.lnk')}"))
    assert sorted(p.name for p in menu.iterdir()) == []  # the empty record goes too
