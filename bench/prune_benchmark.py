#!/usr/bin/env python3
"""What does `--prune` cost when it forgets a great many ledger entries?

Builds a small tree of bench/benchmark.py (20 programs) and makes their
shortcuts with a first run, then adds N entries to the shortcut folder's
ledger, written straight into its JSON text: shortcuts of programs of the
same tree that are gone, whose .lnk files are gone too. Such an entry costs
a prune no file to delete, only to be forgotten, so no real shortcut is
needed for it. Then, under one Wine, times:
  - the plain rerun over the tree, which reads the ledger of N + 20 entries
    and writes nothing (median of RUNS);
  - `--prune` over the same tree, which forgets the N entries and writes
    the ledger of 20 (median of RUNS, the ledger of N + 20 put back before
    each).
The shortcut folder lies on drive C: of the build's Wine prefix, as in
bench/rerun_benchmark.py.

Usage: scripts/dev build, then  bench/prune_benchmark.py [N [RUNS]]   (default 100000 3)
"""

import json
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

from benchmark import BUILD, PREFIX, RUNS, build_tree, timed, wine_session, winpath

DRIVE_C = PREFIX / "drive_c"
PROGRAMS = 20


def gone_entry(i: int, tree: dict) -> dict:
    """A ledger entry of the tree's program that is no longer there."""
    program = f"Gone\\Gone{i:06}\\gone{i:06}.exe"
    return {
        "shortcut": f"Gone {i:06}.lnk",
        "target": tree["tree_absolute"] + "\\" + program,
        "tree": tree["tree"],
        "tree_absolute": tree["tree_absolute"],
        "program": program,
        "fields_hash": f"fnv1a64:{i:016x}",
        "fingerprint": {"size": 1000 + i % 1000, "last_write_time": 133500000000000000 + i,
                        "hash": f"fnv1a64:{i * 7919:016x}"},
    }


def shortcuts_in(ledger: Path) -> int:
    return len(json.loads(ledger.read_text(encoding="utf-8"))["shortcuts"])


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else RUNS
    exe = str(BUILD / "pinwright.exe")
    work = Path(tempfile.mkdtemp(prefix=f"pinwright-prune-{n}-"))
    menu = None
    try:
        build_tree(work / "tree", PROGRAMS)
        tree = winpath(work / "tree")
        with wine_session() as env:
            # After the session has begun: it makes the prefix when there is none yet.
            menu = Path(tempfile.mkdtemp(prefix="pinwright-prune-menu-", dir=DRIVE_C))
            menu_path = "C:\\" + str(menu.relative_to(DRIVE_C))
            ledger = menu / ".pinwright.json"
            timed(["wine", exe, "-f", tree, menu_path], env)
            made = json.loads(ledger.read_text(encoding="utf-8"))
            if len(made["shortcuts"]) != PROGRAMS:
                raise SystemExit(f"the first run listed {len(made['shortcuts'])} shortcuts of {PROGRAMS}")
            source = made["shortcuts"][0]
            made["shortcuts"] += [gone_entry(i, source) for i in range(n)]
            full = json.dumps(made, indent=2, ensure_ascii=False) + "\n"
            ledger.write_text(full, encoding="utf-8")

            rerun = statistics.median(timed(["wine", exe, "-f", tree, menu_path], env)[0] for _ in range(runs))
            if ledger.read_text(encoding="utf-8") != full:
                raise SystemExit("the rerun changed the ledger")
            prune_times = []
            for _ in range(runs):
                ledger.write_text(full, encoding="utf-8")
                prune_times.append(timed(["wine", exe, "-f", "--prune", tree, menu_path], env)[0])
                if shortcuts_in(ledger) != PROGRAMS:
                    raise SystemExit(f"the prune left {shortcuts_in(ledger)} entries of {PROGRAMS}")
            prune = statistics.median(prune_times)
    finally:
        shutil.rmtree(work)
        if menu is not None:
            shutil.rmtree(menu)
    print(f"N={n}: rerun {rerun:.2f} s, --prune forgetting {n} entries {prune:.2f} s, "
          f"--prune / rerun {prune / rerun:.2f}")


if __name__ == "__main__":
    main()
