"""PortableApps.com folders: a folder that describes itself in
App\\AppInfo\\appinfo.ini is one program, started through its launchers; a
description that cannot be used is ignored, and the folder is classified as
any other."""

import pytest

from conftest import EXE, json_output, line, winpath
from lnk import read_lnk

APP_INFO = "App/AppInfo/appinfo.ini"


def shortcuts(folder):
    return sorted(p.name for p in folder.rglob("*.lnk"))


def described(control, details_name="Foo Portable", format_type="PortableApps.comFormat"):
    return (
        f"[Format]\r\nType={format_type}\r\nVersion=3.5\r\n\r\n"
        f"[Details]\r\nName={details_name}\r\nAppID=FooPortable\r\n\r\n"
        f"[Control]\r\n{control}"
    )


def write_info(tree, folder, text, encoding="utf-8"):
    path = tree.root / folder / APP_INFO
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(text.encode(encoding))  # "utf-16" writes the byte-order mark
    return path


def portable_folder(tree, folder="Apps/FooPortable", launcher="gui_x64.exe"):
    """A freshly unpacked program of this format: its launcher, the program
    itself below App, a help page, and no Data folder yet."""
    exe = tree.exe(f"{folder}/FooPortable.exe", launcher)
    tree.exe(f"{folder}/App/Foo/foo.exe", "gui_x64.exe")
    tree.file(f"{folder}/App/Foo/foo.dll")
    tree.file(f"{folder}/help.html", "<html></html>")
    return exe


# The launcher, how appinfo.ini is saved, and the shortcut's name and icon:
# a version resource names the program; without one, [Details] Name does.
# appicon.ico is the icon of a launcher without an icon of its own.
SINGLE = [
    ("gui_x64.exe", "utf-8", "Fixture Suite", False),
    ("gui_plain_x64.exe", "utf-16", "Foo Portable", True),
    ("gui_icon_x64.exe", "utf-8-sig", "Foo Portable", False),
]


@pytest.mark.parametrize("launcher, encoding, name, app_icon", SINGLE)
def test_one_launcher(pinwright, tree, launcher, encoding, name, app_icon):
    exe = portable_folder(tree, launcher=launcher)
    write_info(tree, "Apps/FooPortable", described("Start=FooPortable.exe\r\n"), encoding)
    icon = tree.icon("Apps/FooPortable/App/AppInfo/appicon.ico")
    menu = tree.folder("menu")
    run = pinwright(tree.win("Apps"), winpath(menu))
    assert (run.returncode, run.stderr) == (0, "")
    # A fresh folder of this format makes its parent a category.
    assert run.stdout == (
        line("info", f"[Category] {tree.win('Apps')}")
        + line("info", f"[PortableApps] {tree.win('Apps/FooPortable')}")
        + line("success", f"[Create Shortcut] {name} => {winpath(exe)}")
    )
    assert shortcuts(menu) == [f"{name}.lnk"]
    link = read_lnk(menu / f"{name}.lnk")
    assert link.target == winpath(exe)
    assert link.icon_location == (winpath(icon) if app_icon else None)


def test_several_launchers(pinwright, tree):
    editor = portable_folder(tree)
    tools = tree.exe("Apps/FooPortable/FooTools.exe", "gui_plain_x64.exe")
    write_info(
        tree,
        "Apps/FooPortable",
        described("Icons=2\r\nStart=FooPortable.exe\r\nStart1=FooPortable.exe\r\nName1=Foo Editor\r\n"
                  "Start2=FooTools.exe\r\nName2=Foo Tools\r\n"),
    )
    menu = tree.folder("menu")
    run = pinwright(tree.win("Apps"), winpath(menu), "--debug")
    assert (run.returncode, run.stderr) == (0, "")
    out = run.stdout.splitlines(keepends=True)
    start = out.index(line("info", f"[PortableApps] {tree.win('Apps/FooPortable')}"))
    # Then the walk prunes what lies in the folder.
    assert out[start + 1:start + 5] == [
        line("debug", f"[PortableApps launcher] {winpath(editor)}"),
        line("debug", f"[PortableApps launcher] {winpath(tools)}"),
        line("success", f"[Create Shortcut] Foo Editor => {winpath(editor)}"),
        line("success", f"[Create Shortcut] Foo Tools => {winpath(tools)}"),
    ], run.stdout
    assert shortcuts(menu) == ["Foo Editor.lnk", "Foo Tools.lnk"]
    assert read_lnk(menu / "Foo Tools.lnk").target == winpath(tools)

    listed = pinwright(tree.win("Apps"), "--list")
    assert listed.stdout.splitlines() == [winpath(editor), winpath(tools)]

    document = json_output(pinwright(tree.win("Apps"), "--list", "--json"))
    folder = next(f for f in document["folders"] if f["path"] == tree.win("Apps/FooPortable"))
    assert folder["kind"] == "portable_apps"
    assert folder["portable_apps"] == {
        "status": "recognized",
        "launchers": [{"path": winpath(editor)}, {"path": winpath(tools)}],
    }
    assert [(p["path"], p["name"]) for p in document["programs"]] == [
        (winpath(editor), "Foo Editor"),
        (winpath(tools), "Foo Tools"),
    ]

    drawn = pinwright(tree.win("Apps"), "--list", "--tree").stdout.splitlines()
    assert drawn == [
        f"{tree.win('Apps')}  [category]",
        "└── FooPortable  [PortableApps]",
        "    ├── FooPortable.exe  → Foo Editor",
        "    └── FooTools.exe  → Foo Tools",
    ], drawn


def test_install_scripts_and_only_the_launchers(pinwright, tree):
    exe = portable_folder(tree, folder="FooPortable")
    tree.file("FooPortable/setup.cmd", "@echo off\r\necho ran> ran.txt\r\n")
    write_info(tree, "FooPortable", described("Start=FooPortable.exe\r\n"))
    run = pinwright(tree.win("FooPortable"), "--list", "--install")
    assert run.returncode == 0
    assert run.stdout == (
        line("info", f"[Run script] {tree.win('FooPortable/setup.cmd')}") + winpath(exe) + "\n"
    )
    assert (tree.root / "FooPortable" / "ran.txt").exists()


# A description that cannot be used, and the Debug line that says why; the
# folder is then classified exactly as without it.
BAD = [
    ("not_format", described("Start=FooPortable.exe\r\n", format_type="Other"),
     "{folder}: {info} does not declare Type=PortableApps.comFormat"),
    ("launcher_missing", described("Start=Missing.exe\r\n"), "{folder}: its launcher Missing.exe is not there"),
    ("no_launcher", described("Icons=2\r\nStart1=FooPortable.exe\r\n"),
     "{folder}: {info} names no launcher in [Control] Start2"),
    ("parent_folder", described("Start=..\\Other\\other.exe\r\n"),
     "{folder}: its launcher ..\\Other\\other.exe would lie outside the folder"),
    ("absolute", described("Start={other}\r\n"), "{folder}: its launcher {other} would lie outside the folder"),
    ("too_large", described("Start=FooPortable.exe\r\n") + ";" * 70000,
     "{folder}: {info} is larger than 65536 bytes"),
]


def ignored_tree(tree):
    portable_folder(tree)
    tree.file("Apps/FooPortable/Data/settings.ini")  # a green folder by its contents
    return tree.exe("Apps/Other/other.exe", "console_x64.exe")


def without_line(stdout, text):
    lines = stdout.splitlines(keepends=True)
    assert text in lines, stdout
    lines.remove(text)
    return "".join(lines)


@pytest.mark.parametrize("text, reason", [case[1:] for case in BAD], ids=[case[0] for case in BAD])
def test_a_description_that_cannot_be_used_is_ignored(pinwright, tree, text, reason):
    other = ignored_tree(tree)
    info = write_info(tree, "Apps/FooPortable", text.replace("{other}", winpath(other)))
    menu = tree.folder("menu")
    args = (tree.win("Apps"), winpath(menu), "--dry-run", "--debug")
    run = pinwright(*args)
    assert (run.returncode, run.stderr) == (0, "")
    debug = "[PortableApps ignored] " + reason.format(
        folder=tree.win("Apps/FooPortable"), info=winpath(info), other=winpath(other))
    ignored = without_line(run.stdout, line("debug", debug))
    info.unlink()
    assert ignored == pinwright(*args).stdout
    assert line("info", f"[Green] {tree.win('Apps/FooPortable')}") in run.stdout


def test_an_unreadable_description_is_ignored(wine, helpers, tree):
    ignored_tree(tree)
    info = write_info(tree, "Apps/FooPortable", described("Start=FooPortable.exe\r\n"))
    args = (tree.win("Apps"), "--dry-run", "--debug", winpath(tree.folder("menu")))
    # The launcher holds appinfo.ini open sharing nothing: it cannot be read.
    run = wine.run(helpers / "ptyhost.exe", "--lock", winpath(info), winpath(EXE), *args)
    assert run.returncode == 0, run.stdout
    prefix = line("debug", f"[PortableApps ignored] {tree.win('Apps/FooPortable')}: {winpath(info)} cannot be read: ")
    found = [l for l in run.stdout.splitlines(keepends=True) if l.startswith(prefix.rstrip("\n"))]
    assert len(found) == 1, run.stdout
    ignored = without_line(run.stdout, found[0])
    info.unlink()
    assert ignored == wine.run(helpers / "ptyhost.exe", winpath(EXE), *args).stdout

    document = json_output(wine.run(helpers / "ptyhost.exe", winpath(EXE), tree.win("Apps"), "--list", "--json"))
    folder = next(f for f in document["folders"] if f["path"] == tree.win("Apps/FooPortable"))
    assert folder["kind"] == "green" and "portable_apps" not in folder
