#!/usr/bin/env python3
"""How fast is a scan, compared with the least work any scan must do?

Builds synthetic trees of N portable programs under category folders (real
test executables, libraries, data folders, nested tools), then measures under
one Wine, for each N:
  - `pinwright --list TREE`,
  - the baseline: a bare walk of the same tree that reads each .exe's headers
    once (bench/baseline_walk.c),
and reports their times, the ratio, and Pinwright's peak memory.

Usage: scripts/dev build, then  bench/benchmark.py [N ...]   (default 200 2000)
"""

import contextlib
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
FIXTURES = BUILD / "fixtures"
PREFIX = ROOT / "build" / "wineprefix"
PROGRAMS_PER_CATEGORY = 20
RUNS = 3


def winpath(path: Path) -> str:
    return "Z:" + str(path.resolve()).replace("/", "\\")


def build_tree(root: Path, programs: int):
    """Each program: its .exe, a library, settings, a readme, a data folder
    and a tools folder with a helper program of its own."""
    gui, console = FIXTURES / "gui_x64.exe", FIXTURES / "console_x64.exe"
    for i in range(programs):
        folder = root / f"Category{i // PROGRAMS_PER_CATEGORY:03}" / f"Program{i:05}"
        (folder / "data" / "levels").mkdir(parents=True)
        (folder / "tools").mkdir()
        os.link(gui, folder / f"program{i:05}.exe")  # hard links: the same bytes, no copies
        os.link(console, folder / "tools" / "helper.exe")
        for name, text in (("core.dll", "library"), ("settings.ini", "[main]\n"), ("README.txt", "readme"),
                           ("tools/helper.dll", "library"), ("data/strings.dat", "strings"),
                           ("data/levels/1.dat", "level")):
            (folder / name).write_text(text)


def timed(command, env):
    """Wall time of one run and the peak resident memory of the process, in KiB."""
    with tempfile.TemporaryFile() as out, tempfile.NamedTemporaryFile("r") as report:
        started = time.monotonic()
        code = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report.name, *command],
                                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL, env=env).wait()
        elapsed = time.monotonic() - started
        if code != 0:
            raise SystemExit(f"{command[1]} failed with exit code {code}")
        out.seek(0)
        return elapsed, int(report.read().strip().splitlines()[-1]), out.read()


def measure(command, env):
    results = [timed(command, env) for _ in range(RUNS)]
    return statistics.median(r[0] for r in results), max(r[1] for r in results), results[0][2]


@contextlib.contextmanager
def wine_session():
    """The environment for runs under the build's Wine prefix, with one
    persistent wineserver for the whole session."""
    env = dict(os.environ, WINEPREFIX=str(PREFIX), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    server = subprocess.Popen(["wineserver", "-p"], env=env, start_new_session=True,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        yield env
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        server.wait()


def main():
    sizes = [int(n) for n in sys.argv[1:]] or [200, 2000]
    rows = []
    with wine_session() as env:
        for n in sizes:
            work = Path(tempfile.mkdtemp(prefix=f"pinwright-bench-{n}-"))
            try:
                build_tree(work / "tree", n)
                tree = winpath(work / "tree")
                base_time, base_memory, _ = measure(["wine", str(BUILD / "bench" / "baseline_walk.exe"), tree], env)
                list_time, list_memory, listed = measure(["wine", str(BUILD / "pinwright.exe"), "--list", tree], env)
                found = len(listed.splitlines())
                if found != n:
                    raise SystemExit(f"pinwright listed {found} programs of {n}")
                rows.append((n, list_time, base_time, list_time / base_time, list_memory, base_memory))
            finally:
                shutil.rmtree(work)

    print(f"{'N':>6} {'--list s':>9} {'baseline s':>11} {'ratio':>6} {'peak KiB':>9} {'baseline KiB':>13}")
    for n, list_time, base_time, ratio, memory, base_memory in rows:
        print(f"{n:>6} {list_time:>9.2f} {base_time:>11.2f} {ratio:>6.2f} {memory:>9} {base_memory:>13}")
    if len(rows) >= 2:
        (n1, t1, *_), (n2, t2, *_) = rows[0], rows[-1]
        print(f"growth: N x{n2 / n1:g} costs x{t2 / t1:.2f}")


if __name__ == "__main__":
    main()
