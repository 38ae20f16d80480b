#!/usr/bin/env python3
"""Builds a small tree of portable programs from the test build's executables,
runs Pinwright over it under Wine, and shows the shortcuts it made."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
BUILD = ROOT / "build" / "windows"
FIXTURES = BUILD / "fixtures"
ICON = BUILD / "tests" / "fixtures" / "data" / "fixture.ico"
DEMO = ROOT / "build" / "demo"
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from lnk import read_lnk  # noqa: E402


def winpath(path: Path) -> str:
    return "Z:" + str(path.resolve()).replace("/", "\\")


def place(fixture: str, target: Path):
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(FIXTURES / fixture, target)


def write(path: Path, text: str):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def build_tree(green: Path):
    # A category of two program folders.
    place("gui_x64.exe", green / "Office" / "Viewer" / "Viewer.exe")
    write(green / "Office" / "Viewer" / "viewer.ini", "[view]\nzoom=100\n")
    (green / "Office" / "Viewer" / "data").mkdir()
    place("gui_icon_x64.exe", green / "Office" / "Notes" / "notes.exe")
    place("console_x64.exe", green / "Office" / "Notes" / "notes-helper.exe")
    write(green / "Office" / "Notes" / "notes.dll", "not really a library")
    write(green / "Office" / "Notes" / "setup.cmd", "@echo off\r\necho installed> installed.txt\r\n")
    # A folder of loose executables: a GUI program gets a shortcut, a
    # command-line tool beside it none.
    place("console_x64.exe", green / "Utilities" / "ping.exe")
    place("gui_plain_x64.exe", green / "Utilities" / "clock.exe")
    # A program named like its folder beside its plug-in: one program.
    place("gui_plain_x64.exe", green / "Suite" / "suite.exe")
    shutil.copyfile(ICON, green / "Suite" / "suite.ico")
    place("gui_icon_x64.exe", green / "Suite" / "Plugins" / "plugin.exe")
    write(green / "Suite" / "Plugins" / "plugin.ini", "[plugin]\n")
    # A program that is not recognised: a 32-bit console tool and its settings.
    place("console_x86.exe", green / "Legacy" / "legacy.exe")
    write(green / "Legacy" / "legacy.ini", "[legacy]\n")


def main():
    if DEMO.exists():
        shutil.rmtree(DEMO)
    green = DEMO / "Green"
    shortcuts = DEMO / "Shortcuts"
    build_tree(green)
    shortcuts.mkdir(parents=True)

    print("The demo tree:")
    for path in sorted(green.rglob("*")):
        print("  " + str(path.relative_to(DEMO)) + ("/" if path.is_dir() else ""))
    command = ["wine", str(BUILD / "pinwright.exe"), winpath(green), winpath(shortcuts), "--install"]
    print(f"\n$ pinwright {winpath(green)} {winpath(shortcuts)} --install")
    sys.stdout.flush()
    with open(DEMO / "stdout.txt", "wb") as out, open(DEMO / "stderr.txt", "wb") as err:
        code = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out, stderr=err).wait()
    sys.stdout.write((DEMO / "stdout.txt").read_text(encoding="utf-8"))
    for line in (DEMO / "stderr.txt").read_text(encoding="utf-8").splitlines():
        if not line.startswith("wine: "):
            print(line)
    print(f"(exit code {code})")

    print("\nShortcuts written:")
    for link in sorted(shortcuts.rglob("*.lnk")):
        lnk = read_lnk(link)
        icon = f"{lnk.icon_location},{lnk.icon_index}" if lnk.icon_location else "(the program's own)"
        print(f"  {link.name}\n      target: {lnk.target}\n      icon:   {icon}")
    installed = green / "Office" / "Notes" / "installed.txt"
    print(f"\nNotes' setup.cmd ran: {'yes' if installed.exists() else 'no'}")
    return code


if __name__ == "__main__":
    sys.exit(main())
