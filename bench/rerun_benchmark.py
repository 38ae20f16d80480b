#!/usr/bin/env python3
"""What does a rerun over an unchanged tree cost?

Builds the tree of bench/benchmark.py (N programs with distinct file names)
and, under one Wine, times in one session:
  - `pinwright --list TREE` (median of three);
  - the first run, `pinwright -f TREE MENU`, writing N shortcuts and their
    ledger (once: it is a first run only once);
  - the rerun over the unchanged tree (median of three), which writes no
    file at all.
The shortcut folder lies on drive C: of the build's Wine prefix: Wine probes
the volume at every shortcut saved on another drive (about 120-170 ms a
shortcut, against about 10-30 ms on C:).

Usage: scripts/dev build, then  bench/rerun_benchmark.py [N]   (default 2000)
"""

import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from benchmark import BUILD, PREFIX, build_tree, measure, wine_session, winpath

DRIVE_C = PREFIX / "drive_c"


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    exe = str(BUILD / "pinwright.exe")
    work = Path(tempfile.mkdtemp(prefix=f"pinwright-rerun-{n}-"))
    menu = Path(tempfile.mkdtemp(prefix="pinwright-rerun-menu-", dir=DRIVE_C))
    menu_path = "C:\\" + str(menu.relative_to(DRIVE_C))
    try:
        build_tree(work / "tree", n)
        tree = winpath(work / "tree")
        with wine_session() as env:
            list_time, _, _ = measure(["wine", exe, "--list", tree], env)
            started = time.monotonic()
            first_run = subprocess.run(["wine", exe, "-f", tree, menu_path], env=env, capture_output=True,
                                       stdin=subprocess.DEVNULL)
            first = time.monotonic() - started
            if first_run.returncode != 0:
                raise SystemExit(f"the first run failed ({first_run.returncode}):\n"
                                 + "".join(l + "\n" for l in first_run.stdout.decode().splitlines() if "Success" not in l and "Info" not in l) + first_run.stderr.decode()[-2000:])
            made = len(list(menu.rglob("*.lnk")))
            if made != n:
                raise SystemExit(f"the first run made {made} shortcuts of {n}")
            before = {p: p.stat().st_mtime_ns for p in menu.iterdir()}
            rerun_time, _, _ = measure(["wine", exe, "-f", tree, menu_path], env)
            if {p: p.stat().st_mtime_ns for p in menu.iterdir()} != before:
                raise SystemExit("the rerun wrote files")
    finally:
        shutil.rmtree(work)
        shutil.rmtree(menu)
    print(f"N={n}: --list {list_time:.2f} s, first run {first:.2f} s, rerun {rerun_time:.2f} s, "
          f"rerun / --list {rerun_time / list_time:.2f}")


if __name__ == "__main__":
    main()
