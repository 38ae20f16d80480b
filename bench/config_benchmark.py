#!/usr/bin/env python3
"""Does loading a configuration file grow linearly with its entries?

Writes configuration files of N [[shortcut]] entries, each with four strings
that use path variables, and times two runs of each under one Wine (median of
three runs, after one untimed run that lets Wine's own services settle):
  - `pinwright --config FILE`, the configuration-only run. Every entry names a
    program that does not exist: such an entry costs one existence test and
    two printed lines (a Warning and an Err) and writes nothing, so little
    besides loading grows with N. Entries whose programs exist would measure
    writing shortcuts instead, linear work of its own far above loading
    (tens of milliseconds a shortcut under Wine).
  - `pinwright --config FILE --list EMPTY`, loading alone: the same file is
    read, decoded and expanded, then an empty folder is walked, and nothing
    is done per entry.
The files, the empty folder and the shortcut folder lie on drive C: of the
build's Wine prefix.

Usage: scripts/dev build, then  bench/config_benchmark.py [N ...]   (default 20 2000)
"""

import shutil
import sys
import tempfile
from pathlib import Path

from benchmark import BUILD, PREFIX, measure, timed, wine_session

DRIVE_C = PREFIX / "drive_c"


def windows_path(path: Path) -> str:
    return "C:\\" + str(path.relative_to(DRIVE_C)).replace("/", "\\")


def entry(i: int) -> str:
    program = f"%CurDir%\\programs\\Program{i:05}"
    return f"""
[[shortcut]]
exec = "{program}\\program{i:05}.exe"
name = "Program {i:05}"
icon = "{program}\\program.ico"
comment = "Installed in %ProgramFiles% for %USERNAME%"
"""


def write_config(path: Path, entries: int):
    text = '[template]\ndest = "%CurDir%\\shortcuts"\n' + "".join(entry(i) for i in range(entries))
    path.write_text(text, encoding="utf-8")


def main():
    sizes = [int(n) for n in sys.argv[1:]] or [20, 2000]
    exe = str(BUILD / "pinwright.exe")
    rows = []
    with wine_session() as env:
        timed(["wine", exe, "--version"], env)
        for n in sizes:
            work = Path(tempfile.mkdtemp(prefix=f"pinwright-config-{n}-", dir=DRIVE_C))
            try:
                config, empty = work / "shortcuts.toml", work / "empty"
                write_config(config, n)
                empty.mkdir()
                run_time, run_memory, printed = measure(["wine", exe, "--config", windows_path(config)], env)
                if len(printed.decode("utf-8").splitlines()) != 2 * n or any(work.rglob("*.lnk")):
                    raise SystemExit(f"expected a Warning and an Err line for each of {n} entries and no shortcut")
                load_time, load_memory, listed = measure(
                    ["wine", exe, "--config", windows_path(config), "--list", windows_path(empty)], env)
                if listed:
                    raise SystemExit(f"--list of an empty folder printed {listed!r}")
                rows.append((n, run_time, load_time, max(run_memory, load_memory)))
            finally:
                shutil.rmtree(work)

    print(f"{'entries':>8} {'--config s':>11} {'loading s':>10} {'peak KiB':>9}")
    for n, run_time, load_time, memory in rows:
        print(f"{n:>8} {run_time:>11.3f} {load_time:>10.3f} {memory:>9}")
    if len(rows) >= 2:
        (n1, r1, l1, _), (n2, r2, l2, _) = rows[0], rows[-1]
        print(f"growth: entries x{n2 / n1:g} cost x{r2 / r1:.2f} (--config), x{l2 / l1:.2f} (loading)")


if __name__ == "__main__":
    main()
