"""Output for scripts (--json) and for eyes (--tree)."""

import json
import subprocess

import pytest

from conftest import EXE, json_output, wine_env, winpath


def demo(tree):
    """A category with two programs, one folder that is not recognised, one
    folder of loose executables (a command-line tool alone in it is a
    program)."""
    tree.exe("Green/Office/Viewer/Viewer.exe", "gui_x64.exe")
    tree.file("Green/Office/Viewer/viewer.ini")
    tree.exe("Green/Office/Signed/signed.exe", "signed_x64.exe")
    tree.file("Green/Office/Signed/signed.ini")
    tree.exe("Green/Legacy/legacy.exe", "console_x86.exe")
    tree.file("Green/Legacy/legacy.ini")
    tree.exe("Green/Loose/ping.exe", "console_x64.exe")


def drawn(lines):
    """(depth, text) for each line of a drawn tree, checking its glyphs: the
    levels above show "│   " or four spaces, the line itself "├── " when
    a sibling follows it and "└── " when none does."""
    parsed = []
    for line in lines:
        depth = 0
        while line[4 * depth:4 * depth + 4] in ("│   ", "    "):
            depth += 1
        glyph = line[4 * depth:4 * depth + 4]
        assert glyph in ("├── ", "└── "), line
        parsed.append((depth, glyph, line[4 * depth + 4:]))
    for i, (depth, glyph, _) in enumerate(parsed):
        # The next line at this depth or above: a sibling, or the end of the level.
        later = next((d for d, _, _ in parsed[i + 1:] if d <= depth), None)
        assert (glyph == "├── ") == (later == depth), lines[i]
    return [(depth + 1, text) for depth, _, text in parsed]


def by_path(items):
    return {item["path"]: item for item in items}


def test_a_list_run_holds_the_walk_the_scores_and_the_facts(pinwright, tree):
    demo(tree)
    run = pinwright(tree.win("Green"), "--list", "--json")
    doc = json_output(run)
    assert run.returncode == 0 and run.stderr == ""
    settings = doc["settings"]
    assert (settings["mode"], settings["tree"], settings["list"]) == ("discovery", tree.win("Green"), True)
    assert (settings["score_ratio"], settings["threshold"]) == (0.3, 119)

    folders = by_path(doc["folders"])
    kinds = {path: folder["kind"] for path, folder in folders.items()}
    assert kinds == {tree.win("Green"): "category", tree.win("Green/Office"): "category",
                     tree.win("Green/Office/Viewer"): "green", tree.win("Green/Office/Signed"): "green",
                     tree.win("Green/Legacy"): "green", tree.win("Green/Loose"): "single_file"}
    viewer = folders[tree.win("Green/Office/Viewer")]
    assert viewer["recognized"] and viewer["chosen"] == tree.win("Green/Office/Viewer/Viewer.exe")
    assert viewer["root"] == tree.win("Green/Office/Viewer")
    [candidate] = viewer["candidates"]
    assert candidate["points"] == {"name_parent_match": 40, "gui": 50, "icon": 40, "description": 30, "arch": 45}
    assert candidate["score"] == sum(candidate["points"].values()) == 205
    legacy = folders[tree.win("Green/Legacy")]
    assert (legacy["recognized"], legacy["chosen"], legacy["root"]) == (False, None, None)
    assert legacy["candidates"][0]["score"] == 10

    programs = by_path(doc["programs"])
    assert sorted(programs) == sorted(tree.win(p) for p in ("Green/Office/Viewer/Viewer.exe",
                                                          "Green/Office/Signed/signed.exe",
                                                          "Green/Loose/ping.exe"))
    viewer_program = programs[tree.win("Green/Office/Viewer/Viewer.exe")]
    assert viewer_program["facts"] == {"product": "Fixture Suite", "description": "Fixture Viewer",
                                       "company": "Pinwright Test Works", "version": "1.2.0.15",
                                       "architecture": "x64", "subsystem": "gui", "signed": False, "size": 17408}
    # Two programs of one product and description: told apart by their stems.
    assert (viewer_program["name"], viewer_program["shortcut"]) == ("Fixture Suite (Viewer)", None)
    assert viewer_program["name_source"] == {"from": "stem", "rule": "told_apart"}
    assert programs[tree.win("Green/Office/Signed/signed.exe")]["facts"]["signed"] is True
    assert programs[tree.win("Green/Loose/ping.exe")]["facts"]["subsystem"] == "console"
    assert doc["messages"] == [] and doc["outcome"] == {"exit_code": 0, "error": None}


def test_shortcut_actions_and_their_messages(pinwright, tree):
    demo(tree)
    menu = tree.folder("menu")
    first = json_output(pinwright(tree.win("Green"), winpath(menu), "-f", "--json"))
    actions = {p["path"]: p["shortcut"]["action"] for p in first["programs"]}
    assert set(actions.values()) == {"created"}
    viewer = by_path(first["programs"])[tree.win("Green/Office/Viewer/Viewer.exe")]
    assert viewer["shortcut"] == {"action": "created", "planned": False, "name": "Viewer",
                                  "path": winpath(menu / "Viewer.lnk")}
    success = [m for m in first["messages"] if m["key"] == "shortcut.create_success"]
    assert {"level": "success", "key": "shortcut.create_success",
            "values": {"name": "Viewer", "path": tree.win("Green/Office/Viewer/Viewer.exe")},
            "text": f"[Create Shortcut] Viewer => {tree.win('Green/Office/Viewer/Viewer.exe')}"} in success
    warning = next(m for m in first["messages"] if m["level"] == "warning")
    assert warning["key"] == "scan.main_not_recognized" and warning["values"] == {"path": tree.win("Green/Legacy")}

    again = json_output(pinwright(tree.win("Green"), winpath(menu), "-f", "--json"))
    assert {p["shortcut"]["action"] for p in again["programs"]} == {"unchanged"}
    # A copy of a program beside the first is numbered; a dry run plans.
    tree.exe("Copy/Viewer/Viewer.exe", "gui_x64.exe")
    tree.file("Copy/Viewer/viewer.ini")
    plan = json_output(pinwright(tree.win("Copy"), winpath(menu), "-f", "--json", "--dry-run"))
    assert plan["programs"][0]["shortcut"] == {"action": "numbered", "planned": True, "name": "Viewer (2)",
                                               "path": winpath(menu / "Viewer (2).lnk")}
    assert plan["settings"]["dry_run"] is True and not (menu / "Viewer (2).lnk").exists()


def test_scripts_starts_and_deletions(pinwright, tree):
    tree.exe("Green/Tool/tool.exe")
    tree.file("Green/Tool/tool.ini")
    tree.file("Green/Tool/setup.cmd", "@echo ran> ran.txt\r\n")
    tree.exe("Green/Gone/gone.exe")
    tree.file("Green/Gone/gone.ini")
    menu = tree.folder("menu")
    plan = json_output(pinwright(tree.win("Green"), winpath(menu), "-f", "-i", "-s", "--dry-run", "--json"))
    processes = {(p["kind"], p["path"]): (p["planned"], p["started"]) for p in plan["processes"]}
    assert processes[("install_script", tree.win("Green/Tool/setup.cmd"))] == (True, True)
    assert processes[("program", tree.win("Green/Tool/tool.exe"))] == (True, True)

    assert pinwright(tree.win("Green"), winpath(menu), "-f").returncode == 0
    for file in (tree.root / "Green" / "Gone").iterdir():
        file.unlink()
    (tree.root / "Green" / "Gone").rmdir()
    pruned = json_output(pinwright(tree.win("Green"), winpath(menu), "-f", "--prune", "--json"))
    assert pruned["deleted"] == [{"path": winpath(menu / "gone.lnk"), "planned": False}]
    removed = json_output(pinwright(tree.win("Green"), winpath(menu), "--remove", "--json"))
    assert removed["settings"]["mode"] == "remove"
    assert removed["deleted"] == [{"path": winpath(menu / "tool.lnk"), "planned": False}]


def test_the_configuration_run_and_failed_runs(pinwright, tree):
    tree.exe("Apps/app.exe", "gui_x64.exe")
    config = tree.file("shortcuts.toml", f'[[shortcut]]\nexec = "%CurDir%\\Apps\\app.exe"\n'
                                         f'dest = "{tree.win("menu")}"\n'
                                         f'[[shortcut]]\nexec = "%CurDir%\\Apps\\missing.exe"\n'
                                         f'dest = "{tree.win("menu")}"\n')
    tree.folder("menu")
    run = pinwright("--config", winpath(config), "--json")
    doc = json_output(run)
    assert run.returncode == 3 and doc["settings"]["mode"] == "configuration"
    [app, missing] = doc["programs"]
    assert app["shortcut"]["action"] == "created" and app["facts"]["product"] == "Fixture Suite"
    assert missing["shortcut"] == {"action": "failed", "planned": False, "name": None, "path": None}
    assert doc["outcome"]["error"] == "Some items failed: 1 shortcuts, 0 install scripts, 0 program starts"

    broken = tree.file("broken.toml", "[[shortcut]\n")
    failed = pinwright("--config", winpath(broken), "--json")
    doc = json_output(failed)
    assert failed.returncode == 1 and failed.stderr == ""
    assert doc["outcome"]["error"] == "Configuration file parsing failed"
    assert [m["key"] for m in doc["messages"]] == ["config.parse_failed", "config.fault_at"]
    assert doc["messages"][1]["values"] == {
        "line": "1", "column": "12", "reason": "Error while parsing table header: expected ']', saw '\\n'"}


@pytest.mark.parametrize("args,message", [
    (["--json", "--tree", "--list"], "--json writes the whole run as one JSON document and cannot be combined with --tree"),
    (["--json", "--debug", "--list"], "--json writes the whole run as one JSON document and cannot be combined with --debug"),
    (["--tree"], "--tree draws what a list run or a dry run finds: add --list or --dry-run"),
])
def test_output_forms_do_not_mix(pinwright, tree, args, message):
    tree.folder("Green")
    run = pinwright(tree.win("Green"), winpath(tree.folder("menu")), *args)
    assert run.returncode == 2 and run.stdout == ""
    assert run.stderr.startswith(f"error: {message}\n")


def test_the_tree_of_a_list_run(pinwright, tree):
    demo(tree)
    run = pinwright(tree.win("Green"), "--list", "--tree")
    assert run.returncode == 0 and run.stderr == ""
    lines = run.stdout.splitlines()
    assert lines[0] == f"{tree.win('Green')}  [category]"
    # Siblings come in the file system's order: compare each line's depth
    # and text, and that the drawing is well formed.
    assert sorted(drawn(lines[1:])) == sorted([
        (1, "Legacy  [green]  not recognised: best legacy.exe, score 10 ≤ 119, 110 short"),
        (1, "Office  [category]"),
        (2, "Signed  [green]  signed.exe, score 265 > 119  → Fixture Suite (signed)  (told apart from another)"),
        (2, "Viewer  [green]  Viewer.exe, score 205 > 119  → Fixture Suite (Viewer)  (told apart from another)"),
        (1, "Loose  [single]"),
        # Alone in its folder, and named by nothing but its stem.
        (2, "ping.exe  → Loose  (named after its folder)"),
    ]), run.stdout
    assert "\x1b[" not in run.stdout


def test_the_tree_of_a_dry_run_in_colour_and_narrow(pinwright, tree):
    demo(tree)
    menu = tree.folder("menu")
    coloured = pinwright(tree.win("Green"), winpath(menu), "--dry-run", "--tree", env={"CLICOLOR_FORCE": "1"})
    assert "\x1b[36m  [category]\x1b[0m" in coloured.stdout
    # Two programs of one product and description, told apart by their
    # stems, with a dim note that says so.
    assert "→ Fixture Suite (Viewer)\x1b[90m  (told apart from another)\x1b[0m\n" in coloured.stdout
    assert "→ Fixture Suite (signed)\x1b[90m  (told apart from another)\x1b[0m\n" in coloured.stdout
    assert "\x1b[33m" in coloured.stdout and "Warning" in coloured.stdout  # the folder not recognised
    assert list(menu.iterdir()) == []  # a dry run writes nothing

    narrow = pinwright(tree.win("Green"), winpath(menu), "--dry-run", "--tree", env={"COLUMNS": "30"})
    tree_lines = [l for l in narrow.stdout.splitlines() if l.lstrip(" ").startswith(("├", "└", "│", "Z:"))]
    assert len(tree_lines) == 7, narrow.stdout
    for l in tree_lines:
        assert len(l) <= 30, l  # box-drawing characters and ASCII take one column each
    assert any(l.endswith("…") for l in tree_lines)


def test_names_with_control_characters(pinwright, tree):
    tree.exe("Green/Loose/bad\x01name.exe", "console_x64.exe")
    tree.exe("Green/Loose/good.exe", "console_x64.exe")
    run = pinwright(tree.win("Green"), "--list", "--json")
    assert b"bad\\u0001name.exe" in run.stdout_bytes
    assert tree.win("Green/Loose/bad\x01name.exe") in by_path(json_output(run)["programs"])
    picture = pinwright(tree.win("Green"), "--list", "--tree")
    assert "bad\u2401name.exe" in picture.stdout and "\x01" not in picture.stdout


def test_a_reader_that_goes_away_ends_the_run_quietly(wine, tree):
    demo(tree)
    process = subprocess.Popen(["wine", str(EXE), tree.win("Green"), "--list", "--json"], stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=wine_env())
    process.stdout.read(1)
    process.stdout.close()
    assert process.wait(timeout=60) == 0
    assert [l for l in process.stderr.read().decode().splitlines() if not l.startswith("wine: ")] == []
