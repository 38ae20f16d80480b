"""A program still on the disk keeps its shortcut, and a shortcut of the
user's stays the user's: pruning deletes only what a run proved gone, and a
run writes over only the shortcuts its record lists, still as it made them.
"""

import json
import struct

from conftest import EXE, json_output, line, winpath
from lnk import read_lnk
from test_rights import immutable

ARGS = "--portable --profile=work"


def two_programs(tree):
    for name in ("alpha", "beta"):
        tree.exe(f"Green/{name}/{name}.exe")
        tree.file(f"Green/{name}/{name}.ini")
    return tree.folder("menu")


def recorded(menu):
    ledger = menu / ".pinwright.json"
    if not ledger.exists():
        return []
    return sorted(entry["shortcut"] for entry in json.loads(ledger.read_text(encoding="utf-8"))["shortcuts"])


def users_shortcut(pinwright, tree, args=None):
    """The bytes of a shortcut to Green/alpha/alpha.exe made as a user might
    make it: not in any folder whose record the tests look at."""
    entry = f'[[shortcut]]\nexec = "%CurDir%\\\\Green\\\\alpha\\\\alpha.exe"\ndest = "%CurDir%\\\\elsewhere"\nname = "alpha"\n'
    if args:
        entry += f'args = "{args}"\n'
    config = tree.file("user.toml", entry)
    assert pinwright("--config", winpath(config)).returncode == 0
    return (tree.root / "elsewhere" / "alpha.lnk").read_bytes()


def kept_line_prefix(menu, name):
    return line("warning", f"[Not pruned, its program is still there] {winpath(menu / name)}: ").rstrip("\n")


def test_prune_keeps_a_shortcut_whose_rewrite_failed(pinwright, tree):
    menu = two_programs(tree)
    assert pinwright(tree.win("Green"), winpath(menu), "-f").returncode == 0
    # The program gained an icon, so its shortcut must be written again, and
    # the journal that write needs cannot be opened.
    tree.icon("Green/alpha/alpha.ico")
    journal = menu / ".pinwright.json.journal"
    journal.write_bytes(b"")
    with immutable(journal):
        run = pinwright(tree.win("Green"), winpath(menu), "-f", "--prune")
    assert run.returncode == 3
    out = run.stdout.splitlines(keepends=True)
    assert line("error", f"[Create Shortcut] {tree.win('Green/alpha/alpha.exe')}") in out
    kept = [l for l in out if l.startswith(kept_line_prefix(menu, "alpha.lnk"))]
    assert len(kept) == 1 and "[Shortcut not written]" in kept[0], run.stdout
    assert "[Pruned]" not in run.stdout
    assert sorted(p.name for p in menu.glob("*.lnk")) == ["alpha.lnk", "beta.lnk"]
    assert recorded(menu) == ["alpha.lnk", "beta.lnk"]


def test_prune_keeps_the_shortcut_of_a_program_held_open(wine, helpers, tree):
    menu = two_programs(tree)
    assert wine.run(EXE, tree.win("Green"), winpath(menu), "-f").returncode == 0
    # An updater holds the program open, sharing nothing, while it replaces
    # it: the run cannot tell what the program is, only that it is there.
    program = tree.win("Green/alpha/alpha.exe")
    run = wine.run(helpers / "ptyhost.exe", "--lock", program, winpath(EXE), tree.win("Green"), winpath(menu), "-f",
                   "--prune")
    assert run.returncode == 3, run.stdout
    out = run.stdout.splitlines(keepends=True)
    assert line("warning", f"[Main program not recognized] {tree.win('Green/alpha')}") in out
    kept = [l for l in out if l.startswith(kept_line_prefix(menu, "alpha.lnk"))]
    assert len(kept) == 1 and kept[0].startswith(kept_line_prefix(menu, "alpha.lnk") + program + ": "), run.stdout
    assert "[Pruned]" not in run.stdout
    assert sorted(p.name for p in menu.glob("*.lnk")) == ["alpha.lnk", "beta.lnk"]
    # Once the updater is done, the shortcut is the run's again.
    again = wine.run(EXE, tree.win("Green"), winpath(menu), "-f", "--prune")
    assert (again.returncode, "[Not pruned" in again.stdout) == (0, False)
    assert recorded(menu) == ["alpha.lnk", "beta.lnk"]


def test_a_users_own_shortcut_to_the_program_is_neither_taken_nor_pruned(pinwright, tree):
    menu = two_programs(tree)
    users = users_shortcut(pinwright, tree)
    (menu / "alpha.lnk").write_bytes(users)
    program = tree.win("Green/alpha/alpha.exe")

    run = pinwright(tree.win("Green"), winpath(menu), "-f", "--debug")
    assert run.returncode == 0
    out = run.stdout.splitlines(keepends=True)
    served = f"[The user's own shortcut already starts it; nothing written] {winpath(menu / 'alpha.lnk')} => {program}"
    assert line("debug", served) in out
    assert line("success", f"[Create Shortcut] alpha => {program}") in out
    assert (menu / "alpha.lnk").read_bytes() == users
    assert recorded(menu) == ["beta.lnk"]
    document = json_output(pinwright(tree.win("Green"), winpath(menu), "-f", "--json"))
    actions = {p["path"]: p["shortcut"]["action"] for p in document["programs"]}
    assert actions[program] == "users_own"

    # The program goes; the user's shortcut is not this tool's to delete.
    for file in (tree.root / "Green" / "alpha").iterdir():
        file.unlink()
    pruned = pinwright(tree.win("Green"), winpath(menu), "-f", "--prune")
    assert pruned.returncode == 0
    assert (menu / "alpha.lnk").read_bytes() == users


def test_a_users_own_shortcut_with_arguments_is_not_written_over(pinwright, tree):
    menu = two_programs(tree)
    users = users_shortcut(pinwright, tree, ARGS)
    (menu / "alpha.lnk").write_bytes(users)
    run = pinwright(tree.win("Green"), winpath(menu), "-f")
    assert run.returncode == 0
    assert (menu / "alpha.lnk").read_bytes() == users
    assert read_lnk(menu / "alpha.lnk").arguments == ARGS


def test_a_shortcut_the_user_edited_becomes_theirs(pinwright, tree):
    menu = two_programs(tree)
    assert pinwright(tree.win("Green"), winpath(menu), "-f").returncode == 0
    edited = users_shortcut(pinwright, tree, ARGS)
    (menu / "alpha.lnk").write_bytes(edited)

    run = pinwright(tree.win("Green"), winpath(menu), "-f")
    assert run.returncode == 0
    changed = f"[Changed since it was made, kept and no longer tracked] {winpath(menu / 'alpha.lnk')}"
    assert run.stdout.splitlines(keepends=True).count(line("warning", changed)) == 1
    assert (menu / "alpha.lnk").read_bytes() == edited
    assert recorded(menu) == ["beta.lnk"]
    # From then on it is the user's: no warning again, and no prune.
    again = pinwright(tree.win("Green"), winpath(menu), "-f")
    assert "[Changed since" not in again.stdout
    for file in (tree.root / "Green" / "alpha").iterdir():
        file.unlink()
    assert pinwright(tree.win("Green"), winpath(menu), "-f", "--prune").returncode == 0
    assert (menu / "alpha.lnk").read_bytes() == edited


def test_a_shortcut_whose_shell_data_changed_is_still_the_tools(pinwright, tree):
    menu = two_programs(tree)
    assert pinwright(tree.win("Green"), winpath(menu), "-f").returncode == 0
    # The shell updates the target's times that a link keeps in its header
    # when it resolves the link: the bytes change, not what was written.
    link = menu / "alpha.lnk"
    data = bytearray(link.read_bytes())
    struct.pack_into("<Q", data, 0x24, struct.unpack_from("<Q", data, 0x24)[0] + 10_000_000)
    link.write_bytes(bytes(data))

    rerun = pinwright(tree.win("Green"), winpath(menu), "-f", "--json")
    assert {p["shortcut"]["action"] for p in json_output(rerun)["programs"]} == {"unchanged"}
    assert link.read_bytes() == bytes(data)
    data[0x24] ^= 1
    link.write_bytes(bytes(data))
    for file in (tree.root / "Green" / "alpha").iterdir():
        file.unlink()
    run = pinwright(tree.win("Green"), winpath(menu), "-f", "--prune")
    assert (run.returncode, "[Changed since" in run.stdout) == (0, False)
    assert line("info", f"[Pruned] {winpath(link)}") in run.stdout.splitlines(keepends=True)
    assert not link.exists()


def test_create_dir_never_makes_a_folder_named_like_the_tools_own_files(pinwright, tree):
    tree.exe("Green/.pinwright.json/tool.exe")
    tree.file("Green/.pinwright.json/tool.ini")
    menu = tree.folder("menu")
    for _ in range(2):
        run = pinwright(tree.win("Green"), winpath(menu), "-f", "-d", "--prune")
        assert run.returncode == 0, run.stdout
        reserved = "[Folder name reserved for Pinwright's own files; the shortcut goes into the shortcut folder itself]"
        assert line("warning", f"{reserved} {tree.win('Green/.pinwright.json')}") in run.stdout
    assert sorted(p.name for p in menu.iterdir()) == [".pinwright.json", "tool.lnk"]
    assert (menu / ".pinwright.json").is_file()
    # Nothing it made is out of reach of a prune.
    for file in (tree.root / "Green" / ".pinwright.json").iterdir():
        file.unlink()
    assert pinwright(tree.win("Green"), winpath(menu), "-f", "-d", "--prune").returncode == 0
    assert list(menu.iterdir()) == []
