#!/usr/bin/env python3
"""Do tree shapes cost what their size says?

Two shapes that once made the scan quadratic, each timed with
`pinwright --list` under one Wine (median of three runs):
  - wide: one category folder holding N program folders, scanned from the
    folder above it and from the category itself (the two should cost about
    the same);
  - deep: a chain of N nested folders with a program at the bottom, for two
    depths, beside the bare walk of bench/baseline_walk.c over the same
    chain. Under Wine every file-system call costs more the deeper its path
    lies, so even the bare walk grows faster than the depth; the scan should
    grow as the bare walk does.

Usage: scripts/dev build, then  bench/shapes.py [wide N] [deep N1 N2]
       (default: wide 2000, deep 100 400)
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
BUILD = ROOT / "build" / "windows"
GUI = BUILD / "fixtures" / "gui_x64.exe"
RUNS = 3


def winpath(path: Path) -> str:
    return "Z:" + str(path.resolve()).replace("/", "\\")


def program(folder: Path, name: str):
    folder.mkdir(parents=True)
    os.link(GUI, folder / f"{name}.exe")
    (folder / "settings.ini").write_text("[main]\n")


def wide_tree(root: Path, programs: int) -> Path:
    category = root / "Category"
    for i in range(programs):
        program(category / f"Program{i:05}", f"program{i:05}")
    return category


def deep_tree(root: Path, depth: int) -> Path:
    folder = root
    for i in range(depth):
        folder = folder / f"d{i}"
    program(folder / "Program", "program")
    return root


def timed(target: str, env, expected: int) -> float:
    times = []
    for _ in range(RUNS):
        started = time.monotonic()
        run = subprocess.run(["wine", str(BUILD / "pinwright.exe"), "--list", target], env=env,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=1800)
        times.append(time.monotonic() - started)
        listed = len(run.stdout.splitlines())
        if run.returncode != 0 or listed != expected:
            raise SystemExit(f"pinwright --list {target}: exit code {run.returncode}, {listed} programs of {expected}")
    return statistics.median(times)


def timed_baseline(target: str, env) -> float:
    times = []
    for _ in range(RUNS):
        started = time.monotonic()
        subprocess.run(["wine", str(BUILD / "bench" / "baseline_walk.exe"), target], env=env,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=1800, check=True)
        times.append(time.monotonic() - started)
    return statistics.median(times)


def main():
    args = sys.argv[1:]
    wide = int(args[args.index("wide") + 1]) if "wide" in args else (None if args else 2000)
    deep = [int(args[args.index("deep") + 1]), int(args[args.index("deep") + 2])] if "deep" in args else (
        None if args else [100, 400])
    env = dict(os.environ, WINEPREFIX=str(ROOT / "build" / "wineprefix"), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    server = subprocess.Popen(["wineserver", "-p"], env=env, start_new_session=True,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    work = Path(tempfile.mkdtemp(prefix="pinwright-shapes-"))
    try:
        if wide:
            category = wide_tree(work / "wide", wide)
            above = timed(winpath(category.parent), env, wide)
            itself = timed(winpath(category), env, wide)
            print(f"wide {wide}: from above {above:.2f} s, the category itself {itself:.2f} s, "
                  f"ratio {above / itself:.2f}")
        if deep:
            trees = [winpath(deep_tree(work / f"deep{n}", n)) for n in deep]
            scans = [timed(tree, env, 1) for tree in trees]
            walks = [timed_baseline(tree, env) for tree in trees]
            for n, scan, walk in zip(deep, scans, walks):
                print(f"deep {n}: {scan:.2f} s, bare walk {walk:.2f} s")
            print(f"deep {deep[1]} / deep {deep[0]}: scan x{scans[1] / scans[0]:.2f}, bare walk x{walks[1] / walks[0]:.2f}")
    finally:
        shutil.rmtree(work)
        subprocess.run(["wineserver", "-k"], env=env)
        server.wait()


if __name__ == "__main__":
    main()
