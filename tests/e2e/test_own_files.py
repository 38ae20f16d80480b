"""The files Pinwright keeps beside the shortcuts of a folder: its record
(.pinwright.json), the record's temporary file, its lock and its journal.
Each is a plain file of the tool's own; whatever else is found under one of
those names (a link, a file with other names, a folder) is left as it is,
and nothing it leads to is read, written or deleted. And a journal proves
only what the tool made: what it names is removed only when it is still the
file or folder the tool recorded making."""

import hashlib
import json
import os

import pytest

from conftest import line, winpath

FOREIGN = b"a file of the user's, elsewhere\n"
# Larger than any journal or ledger is allowed to be (64 MiB).
OVERSIZED = 65 * 1024 * 1024


def lines(text):
    return text.splitlines(keepends=True)


def failed_items(shortcuts):
    return f"Error: Some items failed: {shortcuts} shortcuts, 0 install scripts, 0 program starts\n"


def programs(tree, count):
    """`count` programs in the tree Green, each a console program of its own folder."""
    return [tree.exe(f"Green/p{i}/p{i}.exe", "console_x64.exe") for i in range(count)]


def digest(path):
    sha = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            sha.update(block)
    return sha.hexdigest()


def big_file(path, size):
    """A file of `size` bytes, most of them a hole, with text at both ends."""
    with open(path, "wb") as file:
        file.write(FOREIGN)
        file.truncate(size)
        file.seek(size - len(FOREIGN))
        file.write(FOREIGN)


def test_a_lock_that_links_to_a_foreign_file_is_refused_and_the_file_survives(pinwright, tree):
    exes = programs(tree, 2)
    menu = tree.folder("menu")
    foreign = tree.file("elsewhere/notes.txt")
    foreign.write_bytes(FOREIGN)
    lock = menu / ".pinwright.json.lock"
    os.symlink(foreign, lock)
    run = pinwright(tree.win("Green"), winpath(menu))
    assert foreign.read_bytes() == FOREIGN
    assert os.path.islink(lock)
    assert sorted(p.name for p in menu.iterdir()) == [".pinwright.json.lock"]
    assert (run.returncode, run.stderr) == (3, failed_items(2)), run.stdout
    # (winpath() resolves a link: the link's own path is its folder's and its name.)
    refused = line(
        "warning",
        f"[Shortcut not written] {winpath(menu)}: cannot lock the ledger of {winpath(menu)}: "
        f"{winpath(menu)}\\.pinwright.json.lock is a link to {winpath(foreign)}, not a file of Pinwright's own",
    )
    out = lines(run.stdout)
    assert out.count(refused) == 2, run.stdout
    for exe in exes:
        assert line("error", f"[Create Shortcut] {winpath(exe)}") in out


def test_a_lock_that_is_a_folder_fails_at_once_and_once_for_each_shortcut(pinwright, tree):
    exes = programs(tree, 3)
    menu = tree.folder("menu")
    lock = tree.folder("menu/.pinwright.json.lock")
    run = pinwright(tree.win("Green"), winpath(menu))
    assert (run.returncode, run.stderr) == (3, failed_items(3)), run.stdout
    # Not another run's: no wait, and a message that says what is in the way.
    refused = line(
        "warning",
        f"[Shortcut not written] {winpath(menu)}: cannot lock the ledger of {winpath(menu)}: "
        f"{winpath(lock)} is a folder, not a file of Pinwright's own",
    )
    out = lines(run.stdout)
    assert out.count(refused) == 3, run.stdout
    assert not any("another run" in l for l in out)
    assert sum(l.startswith("  Warning") for l in out) == 3
    assert sum(l.startswith("  Err") for l in out) == len(exes)
    assert lock.is_dir() and list(menu.iterdir()) == [lock]


# A name of the tool's own that leads to a file elsewhere: the run goes on
# without a record for that folder, and the file it leads to is untouched.
@pytest.mark.parametrize("name", [".pinwright.json", ".pinwright.json.tmp", ".pinwright.json.journal"])
def test_an_own_file_that_is_a_symbolic_link_is_left_alone(pinwright, tree, name):
    (exe,) = programs(tree, 1)
    menu = tree.folder("menu")
    foreign = tree.file("elsewhere/notes.txt")
    foreign.write_bytes(FOREIGN)
    link = menu / name
    os.symlink(foreign, link)
    run = pinwright(tree.win("Green"), winpath(menu), "--prune")
    assert foreign.read_bytes() == FOREIGN
    assert os.path.islink(link)
    assert sorted(p.name for p in menu.iterdir()) == sorted([name, "p0.lnk"])
    assert (run.returncode, run.stderr) == (0, ""), run.stdout
    assert line(
        "warning",
        f"[Shortcut record not kept] {winpath(menu)}\\{name} is a link to {winpath(foreign)}, not a file of Pinwright's own: "
        f"it is left as it is, and the shortcuts of {winpath(menu)} are not recorded in this run",
    ) in lines(run.stdout)
    assert line("success", f"[Create Shortcut] p0 => {winpath(exe)}") in lines(run.stdout)


@pytest.mark.parametrize("size", [len(FOREIGN), OVERSIZED], ids=["small", "oversized"])
def test_a_journal_that_is_a_hard_link_is_never_written_through(pinwright, tree, size):
    (exe,) = programs(tree, 1)
    menu = tree.folder("menu")
    foreign = tree.root / "elsewhere.bin"
    if size > len(FOREIGN):
        big_file(foreign, size)
    else:
        foreign.write_bytes(FOREIGN)
    before = digest(foreign)
    journal = menu / ".pinwright.json.journal"
    os.link(foreign, journal)
    run = pinwright(tree.win("Green"), winpath(menu))
    assert digest(foreign) == before
    assert os.stat(journal).st_nlink == 2
    assert (run.returncode, run.stderr) == (0, ""), run.stdout
    assert line(
        "warning",
        f"[Shortcut record not kept] {winpath(journal)} is a file with 2 names (hard links), not a file of "
        f"Pinwright's own: it is left as it is, and the shortcuts of {winpath(menu)} are not recorded in this run",
    ) in lines(run.stdout)
    assert (menu / "p0.lnk").exists()
    assert not (menu / ".pinwright.json").exists()


def test_an_oversized_journal_is_set_aside_unread(pinwright, tree):
    (exe,) = programs(tree, 1)
    menu = tree.folder("menu")
    journal = menu / ".pinwright.json.journal"
    big_file(journal, OVERSIZED)
    before = digest(journal)
    run = pinwright(tree.win("Green"), winpath(menu))
    aside = menu / ".pinwright.json.journal.unreadable-1"
    assert aside.exists() and digest(aside) == before
    assert (run.returncode, run.stderr) == (0, ""), run.stdout
    assert line(
        "warning",
        f"[Shortcut journal not read] {winpath(journal)}: {winpath(journal)} is too large for a journal "
        f"({OVERSIZED} bytes); kept as {winpath(aside)}",
    ) in lines(run.stdout)
    # The run itself keeps its record as ever, and leaves no journal.
    assert sorted(p.name for p in menu.iterdir()) == sorted([".pinwright.json", aside.name, "p0.lnk"])
    recorded = json.loads((menu / ".pinwright.json").read_text(encoding="utf-8"))
    assert [entry["shortcut"] for entry in recorded["shortcuts"]] == ["p0.lnk"]


# A journal left in a folder names a temporary file and a folder it says the
# tool made; both are the user's. Without the records a run writes after it
# makes them (an old journal), or with records of other files, neither goes.
@pytest.mark.parametrize("records", ["none", "of other files"])
def test_a_planted_journal_removes_nothing_of_the_users(pinwright, tree, records):
    tree.exe("Green/Editor/edit.exe", "console_x64.exe")
    other = tree.exe("Other/other.exe", "console_x64.exe")
    menu = tree.folder("menu")
    # A real entry to build the planted intents from.
    assert pinwright(tree.win("Green"), winpath(menu), "-d").returncode == 0
    (entry,) = json.loads((menu / ".pinwright.json").read_text(encoding="utf-8"))["shortcuts"]
    for path in sorted(menu.rglob("*"), reverse=True):
        path.rmdir() if path.is_dir() else path.unlink()
    temporary = menu / ".pinwright-777.tmp"
    temporary.write_bytes(b"the user's")
    folder = tree.folder("menu/Editor")
    plain = dict(entry, shortcut=entry["shortcut"].split("\\")[-1])
    plain.pop("created_folder")
    planted = [
        {"intent": 1, "temporary": ".pinwright-777.tmp", "made_folders": [], "entry": plain},
        {"intent": 2, "temporary": "Editor\\.pinwright-778.tmp", "made_folders": ["Editor"], "entry": entry},
    ]
    if records != "none":
        planted += [
            {"made": 1, "path": ".pinwright-777.tmp", "volume": 1, "file": 2},
            {"made": 2, "path": "Editor", "volume": 1, "file": 4},
        ]
    (menu / ".pinwright.json.journal").write_text("".join(json.dumps(l) + "\n" for l in planted), encoding="utf-8")
    run = pinwright(tree.win("Other"), winpath(menu), "--debug")
    assert temporary.exists() and temporary.read_bytes() == b"the user's"
    assert folder.is_dir()
    assert (run.returncode, run.stderr) == (0, ""), run.stdout
    out = lines(run.stdout)
    for path in (temporary, folder):
        assert line("debug", f"[Not proven this tool's by the journal, left alone] {winpath(path)}") in out
    assert sorted(p.name for p in menu.iterdir()) == sorted([".pinwright.json", temporary.name, "Editor", "other.lnk"])
    assert line("success", f"[Create Shortcut] other => {winpath(other)}") in out


# A journal names a shortcut of the user's that reads exactly as an intent of
# it says, with or without a completion that gives its very fingerprint: it
# is not the file the tool made, and it never enters the record.
@pytest.mark.parametrize("completed", [False, True])
def test_a_planted_journal_never_takes_a_users_shortcut_into_the_record(pinwright, tree, completed):
    tree.exe("Green/Editor/edit.exe", "console_x64.exe")
    tree.exe("Other/other.exe", "console_x64.exe")
    menu = tree.folder("menu")
    assert pinwright(tree.win("Green"), winpath(menu)).returncode == 0
    (entry,) = json.loads((menu / ".pinwright.json").read_text(encoding="utf-8"))["shortcuts"]
    # The record that listed it is gone: the shortcut is the user's now.
    (menu / ".pinwright.json").unlink()
    users = menu / entry["shortcut"]
    before = users.read_bytes()
    planted = [{"intent": 1, "temporary": ".pinwright-777.tmp", "made_folders": [], "entry": entry}]
    if completed:
        planted.append({"written": 1, **entry["fingerprint"]})
    (menu / ".pinwright.json.journal").write_text("".join(json.dumps(l) + "\n" for l in planted), encoding="utf-8")

    assert pinwright(tree.win("Other"), winpath(menu)).returncode == 0
    recorded = json.loads((menu / ".pinwright.json").read_text(encoding="utf-8"))["shortcuts"]
    assert [e["shortcut"] for e in recorded] == ["other.lnk"]
    # So a prune once its program is gone leaves it.
    for file in (tree.root / "Green" / "Editor").iterdir():
        file.unlink()
    assert pinwright(tree.win("Green"), winpath(menu), "--prune").returncode == 0
    assert users.read_bytes() == before


# A run killed between making a shortcut's temporary file and recording who
# it is leaves the file empty. Its name, drawn at random and in the journal
# before the file was made, proves it the tool's; a process number, as older
# runs named it, proves nothing, and a file that holds anything else stays.
@pytest.mark.parametrize("name, data, removed", [
    (".pinwright-00c0ffee12345678.tmp", b"", True),
    (".pinwright-777.tmp", b"", False),
    (".pinwright-00c0ffee12345678.tmp", b"the user's", False),
])
def test_a_temporary_file_the_journal_names_before_it_is_made_is_cleared(pinwright, tree, name, data, removed):
    tree.exe("Green/Editor/edit.exe", "console_x64.exe")
    tree.exe("Other/other.exe", "console_x64.exe")
    menu = tree.folder("menu")
    assert pinwright(tree.win("Green"), winpath(menu)).returncode == 0
    (entry,) = json.loads((menu / ".pinwright.json").read_text(encoding="utf-8"))["shortcuts"]
    (menu / entry["shortcut"]).unlink()
    (menu / ".pinwright.json").unlink()
    temporary = menu / name
    temporary.write_bytes(data)
    planted = [{"intent": 1, "temporary": name, "made_folders": [], "entry": entry}]
    (menu / ".pinwright.json.journal").write_text("".join(json.dumps(l) + "\n" for l in planted), encoding="utf-8")
    run = pinwright(tree.win("Other"), winpath(menu), "--debug")
    assert (run.returncode, run.stderr) == (0, ""), run.stdout
    assert temporary.exists() != removed
    if not removed:
        assert temporary.read_bytes() == data
        assert line("debug", f"[Not proven this tool's by the journal, left alone] {winpath(temporary)}") in lines(
            run.stdout)
