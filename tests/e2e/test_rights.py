"""Running as the user who starts it: what a run without administrator rights
says when a folder refuses it, and what install scripts run with.

Wine gives every process an administrator's full token; limited.exe starts
the tool on that token's linked, limited token, so that it is not elevated.
The tests run as root, for whom no permission bit denies anything: a folder
made immutable (chattr +i) does, and Wine then answers "access denied".
"""

import subprocess
from contextlib import contextmanager
from pathlib import Path

import pytest

from conftest import EXE, line, winpath

ACCESS_DENIED = "Access denied. (os error 5)"


@contextmanager
def immutable(path: Path):
    """`path` made immutable for the time of the block."""
    made = subprocess.run(["chattr", "+i", str(path)], capture_output=True)
    if made.returncode != 0:
        pytest.skip(f"chattr +i is not available here: {made.stderr.decode(errors='replace').strip()}")
    try:
        yield
    finally:
        subprocess.run(["chattr", "-i", str(path)], check=True)


def needs_rights(path: str) -> str:
    return line(
        "warning",
        f"[Needs administrator rights] {path}: run the command again from an elevated terminal (Run as administrator)",
    )


@pytest.fixture
def run(wine, helpers):
    """Runs pinwright.exe, on the limited token when `limited`."""

    def start(*args, limited=False, **kwargs):
        if limited:
            return wine.run(helpers / "limited.exe", "--limited", EXE, *args, **kwargs)
        return wine.run(EXE, *args, **kwargs)

    return start


@pytest.mark.parametrize("limited", [True, False], ids=["limited", "elevated"])
def test_a_folder_that_refuses_says_once_that_it_needs_rights(run, tree, limited):
    tree.exe("Green/Alpha/alpha.exe", "console_x64.exe")
    tree.exe("Green/Beta/beta.exe", "console_x64.exe")
    menu = tree.folder("Menu")
    with immutable(menu):
        result = run(tree.win("Green"), winpath(menu), limited=limited)
    refused = line("warning", f"[Shortcut not written] {winpath(menu)}: cannot lock the ledger of {winpath(menu)}: {ACCESS_DENIED}")
    expected = (
        line("info", f"[Category] {tree.win('Green')}")
        + line("info", f"[Single] {tree.win('Green/Alpha')}")
        + refused
        + (needs_rights(winpath(menu)) if limited else "")
        + line("error", f"[Create Shortcut] {tree.win('Green/Alpha/alpha.exe')}")
        + line("info", f"[Single] {tree.win('Green/Beta')}")
        + refused
        + line("error", f"[Create Shortcut] {tree.win('Green/Beta/beta.exe')}")
    )
    assert (result.returncode, result.stdout) == (3, expected)
    assert result.stderr == "Error: Some items failed: 2 shortcuts, 0 install scripts, 0 program starts\n"


@pytest.mark.parametrize("how", ["--remove", "--prune"])
def test_removing_from_a_folder_whose_ledger_cannot_be_locked_fails(run, tree, how):
    tree.exe("Green/Alpha/alpha.exe", "console_x64.exe")
    menu = tree.folder("Menu")
    assert run(tree.win("Green"), winpath(menu)).returncode == 0
    # --prune removes the shortcut of a program that is gone.
    if how == "--prune":
        (tree.root / "Green/Alpha/alpha.exe").unlink()
    with immutable(menu):
        result = run(tree.win("Green"), winpath(menu), how, limited=True)
    assert result.returncode == 3
    not_pruned = line("warning", f"[Not pruned] {winpath(menu)}: cannot lock the ledger of {winpath(menu)}: {ACCESS_DENIED}")
    assert result.stdout.endswith(not_pruned + needs_rights(winpath(menu)))
    assert result.stderr == "Error: Some items failed: 1 shortcuts, 0 install scripts, 0 program starts\n"
    assert (menu / "alpha.lnk").exists()


def test_a_ledger_that_cannot_be_written_fails_the_remove(run, tree):
    tree.exe("Green/Alpha/alpha.exe", "console_x64.exe")
    tree.exe("Blue/Beta/beta.exe", "console_x64.exe")
    menu = tree.folder("Menu")
    for source in ("Green", "Blue"):
        assert run(tree.win(source), winpath(menu)).returncode == 0
    ledger = menu / ".pinwright.json"
    with immutable(ledger):
        result = run(tree.win("Green"), winpath(menu), "--remove", limited=True)
    # The shortcut goes; the record of it cannot, and the run says so.
    assert not (menu / "alpha.lnk").exists()
    path = winpath(ledger)
    assert result.stdout == (
        line("info", f"[Pruned] {winpath(menu / 'alpha.lnk')}")
        + line("warning", f"[Shortcut record not written] {path}: cannot replace {path}: {ACCESS_DENIED}")
        + needs_rights(winpath(menu))
    )
    assert (result.returncode, result.stderr) == (
        3,
        "Error: Some items failed: 1 shortcuts, 0 install scripts, 0 program starts\n",
    )


@pytest.mark.parametrize("limited", [True, False], ids=["limited", "elevated"])
def test_install_scripts_run_with_the_callers_rights(run, tree, helpers, limited):
    tree.exe("Green/Tool/tool.exe")
    report = tree.root / "Green/Tool/rights.txt"
    tree.file("Green/Tool/install.cmd", f'@"{winpath(helpers / "limited.exe")}" --elevation rights.txt\r\n')
    result = run(tree.win("Green"), "--list", "--install", limited=limited)
    assert result.returncode == 0, result.stdout
    assert report.read_text() == ("limited\n" if limited else "elevated\n")
