"""Default shortcut names, decided with every program of the run in view."""

import pytest

from conftest import json_output, line, winpath


def shortcuts(folder):
    return sorted(p.name for p in folder.rglob("*.lnk"))


def names_made(doc):
    """Each program's shortcut name and where its default name came from."""
    return {p["path"]: (p["shortcut"]["name"], p.get("name_source")) for p in doc["programs"]}


def source(origin, rule):
    return {"from": origin, "rule": rule}


# Each case: the programs of one tree (path, fixture) and, by path, the name
# its shortcut gets and where the name came from.
NAMING = {
    # One product, two descriptions: the product is the suite's, and each
    # tool is named by its own description.
    "suite_tools": (
        [("Suite/Viewer/viewer.exe", "gui_x64.exe"), ("Suite/Editor/editor.exe", "suite_editor_x64.exe")],
        {"Suite/Viewer/viewer.exe": ("Fixture Viewer", source("description", "suite_name_shared")),
         "Suite/Editor/editor.exe": ("Fixture Editor", source("description", "suite_name_shared"))},
    ),
    # Every string a code identifier: the folder it is alone in names it.
    "dotted_identifier": (
        [("WideMargin/WideMargin.Controller.exe", "identifier_x64.exe")],
        {"WideMargin/WideMargin.Controller.exe": ("WideMargin", source("folder", "identifier"))},
    ),
    # Nothing in the executable names it but its stem.
    "stem_only": (
        [("Metafile-Viewer/view.exe", "gui_icon_x64.exe")],
        {"Metafile-Viewer/view.exe": ("Metafile-Viewer", source("folder", "folder_named"))},
    ),
    # The product's version and bitness, which the description leaves out.
    "tags_dropped": (
        [("Paint/paint.exe", "tagged_x64.exe")],
        {"Paint/paint.exe": ("Fixture Paint", source("product", "plain"))},
    ),
    # One product and description in two folders: told apart by the stems.
    "collision_told_apart": (
        [("Alpha/alpha.exe", "gui_x64.exe"), ("Beta/beta.exe", "gui_x64.exe")],
        {"Alpha/alpha.exe": ("Fixture Suite (alpha)", source("stem", "told_apart")),
         "Beta/beta.exe": ("Fixture Suite (beta)", source("stem", "told_apart"))},
    ),
    # Nothing tells them apart, not even their folders' names: the second
    # shortcut is numbered.
    "cannot_tell_apart": (
        [("A/Tool/tool.exe", "gui_x64.exe"), ("B/Tool/tool.exe", "gui_x64.exe")],
        {"A/Tool/tool.exe": ("Fixture Suite", source("product", "cannot_tell_apart")),
         "B/Tool/tool.exe": ("Fixture Suite (2)", source("product", "cannot_tell_apart"))},
    ),
}


@pytest.mark.parametrize("case", NAMING)
def test_default_names(pinwright, tree, case):
    programs, expected = NAMING[case]
    for path, fixture in programs:
        tree.exe(f"T/{path}", fixture)
    menu = tree.folder("menu")
    doc = json_output(pinwright(tree.win("T"), winpath(menu), "--json"))
    assert names_made(doc) == {tree.win(f"T/{path}"): named for path, named in expected.items()}
    assert shortcuts(menu) == sorted(f"{name}.lnk" for name, _ in expected.values())


def test_the_debug_lines_and_a_list_runs_tree_say_where_names_came_from(pinwright, tree):
    tree.exe("T/Suite/Viewer/viewer.exe", "gui_x64.exe")
    editor = tree.exe("T/Suite/Editor/editor.exe", "suite_editor_x64.exe")
    run = pinwright(tree.win("T"), winpath(tree.folder("menu")), "--debug", "--dry-run")
    default_name = "[Default name] Fixture Editor <= {} (from description, by rule suite_name_shared)"
    assert line("debug", default_name.format(winpath(editor))) in run.stdout, run.stdout
    drawn = pinwright(tree.win("T"), "--list", "--tree").stdout
    assert "editor.exe  → Fixture Editor  (a tool of its suite)\n" in drawn, drawn


def test_a_configured_name_template_names_as_before(pinwright, tree):
    for name in ("alpha", "beta"):
        tree.exe(f"T/{name.title()}/{name}.exe")
    config = tree.file("cfg.toml", '[template]\nname = "{product}"\n')
    menu = tree.folder("menu")
    doc = json_output(pinwright(tree.win("T"), winpath(menu), "--config", winpath(config), "--json"))
    assert sorted(name for name, _ in names_made(doc).values()) == ["Fixture Suite", "Fixture Suite (2)"]
    assert all(origin is None for _, origin in names_made(doc).values())


def test_a_rerun_keeps_the_names_it_gave(pinwright, tree):
    viewer = tree.exe("T/Viewer/viewer.exe")
    menu = tree.folder("menu")
    assert pinwright(tree.win("T"), winpath(menu)).returncode == 0
    assert shortcuts(menu) == ["Fixture Suite.lnk"]
    # A newcomer that would share the name is the one told apart.
    other = tree.exe("T/Other/other.exe")
    run = pinwright(tree.win("T"), winpath(menu), "--json")
    assert names_made(json_output(run)) == {
        winpath(viewer): ("Fixture Suite", source("earlier", "kept")),
        winpath(other): ("Fixture Suite (other)", source("stem", "told_apart")),
    }
    assert shortcuts(menu) == ["Fixture Suite (other).lnk", "Fixture Suite.lnk"]
    assert [p["shortcut"]["action"] for p in json_output(pinwright(tree.win("T"), winpath(menu), "--json"))["programs"]
            ] == ["unchanged", "unchanged"]
