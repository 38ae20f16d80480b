#!/usr/bin/env python3
"""Measures how well Pinwright recognises real programs.

Fetches real Windows programs from Debian and npm archives at pinned
versions (tests/realworld/corpus.toml), lays them out as program folders the
way their own archives and installers do (tests/realworld/tree.toml), runs
Pinwright's list run over that tree under Wine, and compares what it chose
in each folder and how it named it with what a person expects. Prints one
line per folder and the totals; the exit code is 0 however many folders
miss, and 1 only when a download, an unpacking or the run itself fails.
"""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import tomllib
from dataclasses import dataclass
from pathlib import Path, PurePosixPath

ROOT = Path(__file__).resolve().parents[1]
DATA = ROOT / "tests" / "realworld"
WORK = ROOT / "build" / "realworld"
CACHE = WORK / "cache"
UNPACKED = WORK / "unpacked"
TREE = WORK / "tree"
PREFIX = WORK / "wineprefix"
RUN_TIMEOUT = 600


class Failure(Exception):
    """A download, an unpacking or a run that went wrong: no measurement."""


# -- fetching -----------------------------------------------------------------


def sha256_of(path: Path) -> str:
    digest = hashlib.sha256()
    with path.open("rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def download(name: str, archive: dict) -> Path:
    """The archive in the cache, downloaded first if it is not there yet.
    Bytes whose hash is not the recorded one never reach the cache."""
    cached = CACHE / archive["file"]
    if cached.exists():
        if sha256_of(cached) == archive["sha256"]:
            return cached
        raise Failure(f"{cached} is not the archive recorded for {name}: remove it to download it again")
    CACHE.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=CACHE) as scratch:
        if "deb" in archive:
            command = ["apt-get", "download", "-q", archive["deb"]]
        else:
            command = ["npm", "pack", "--silent", archive["npm"]]
        print(f"fetching {name}: {' '.join(command)}", flush=True)
        done = subprocess.run(command, cwd=scratch, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        fetched = Path(scratch) / archive["file"]
        if done.returncode != 0 or not fetched.exists():
            raise Failure(f"could not fetch {name} as {archive['file']}:\n{done.stdout.strip()}")
        found = sha256_of(fetched)
        if found != archive["sha256"]:
            raise Failure(f"refusing {archive['file']}: its sha256 is {found}, not {archive['sha256']}")
        fetched.replace(cached)
    return cached


def unpack(name: str, archive: dict) -> Path:
    """The archive's files under build/realworld/unpacked/NAME, unpacked once
    per download (a folder is only put in place once it is whole)."""
    packed = download(name, archive)
    target = UNPACKED / name
    stamp = target / ".sha256"
    if stamp.exists() and stamp.read_text() == archive["sha256"]:
        return target
    if target.exists():
        shutil.rmtree(target)
    UNPACKED.mkdir(parents=True, exist_ok=True)
    scratch = Path(tempfile.mkdtemp(dir=UNPACKED))
    try:
        if "deb" in archive:
            command = ["dpkg-deb", "-x", str(packed), str(scratch)]
        else:
            command = ["tar", "-xzf", str(packed), "-C", str(scratch)]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            raise Failure(f"could not unpack {packed.name}:\n{done.stdout.strip()}")
        (scratch / ".sha256").write_text(archive["sha256"])
        scratch.rename(target)
    except BaseException:
        shutil.rmtree(scratch, ignore_errors=True)
        raise
    return target


# -- the tree -----------------------------------------------------------------


@dataclass
class Folder:
    path: str
    main: str | None
    names: list[str]
    classes: list[str]


def source(reference: str, archives: dict) -> Path:
    name, _, inner = reference.partition(":")
    if name not in archives:
        raise Failure(f"{reference}: no archive {name} in corpus.toml")
    path = unpack(name, archives[name]) / inner
    if not path.exists():
        raise Failure(f"{reference}: no such file in the archive")
    return path


def lay_out(entry: dict, folder: Path, archives: dict):
    target = folder / entry["path"]
    if "from" in entry:
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(source(entry["from"], archives), target)
    elif "tree" in entry:
        shutil.copytree(source(entry["tree"], archives), target, dirs_exist_ok=True)
    elif "text" in entry:
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(entry["text"].encode("utf-8"))
    elif entry.get("folder"):
        target.mkdir(parents=True, exist_ok=True)
    else:
        raise Failure(f"{folder}: an entry for {entry['path']!r} says neither from, tree, text nor folder")


def build_tree(table: dict, archives: dict) -> list[Folder]:
    if TREE.exists():
        shutil.rmtree(TREE)
    folders = []
    for row in table["folder"]:
        for entry in row["files"]:
            lay_out(entry, TREE / row["path"], archives)
        folders.append(Folder(row["path"], row.get("main"), row.get("names", []), row.get("classes", [])))
    return folders


# -- the run under Wine -------------------------------------------------------


def windows_path(path: Path) -> str:
    return "Z:" + str(path).replace("/", "\\")


class Wine:
    """A prefix of its own (build/realworld's unless another is named), with
    one server kept alive while the tool runs and ended afterwards."""

    def __init__(self, prefix: Path = PREFIX):
        self.prefix = prefix
        self.env = dict(os.environ, WINEPREFIX=str(prefix), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.server = None

    def __enter__(self):
        self.prefix.mkdir(parents=True, exist_ok=True)
        quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        self.server = subprocess.Popen(["wineserver", "-p"], env=self.env, start_new_session=True, **quiet)
        subprocess.run(["wineboot", "-i"], env=self.env, start_new_session=True, check=False, **quiet)
        return self

    def __exit__(self, *_):
        subprocess.run(["wineserver", "-k"], env=self.env, check=False, stderr=subprocess.DEVNULL)
        if self.server:
            try:
                self.server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.server.kill()

    def run_json(self, exe: Path, *args: str) -> dict:
        """Runs the program and reads the JSON document it wrote. Its output
        goes to a file and the program's exit is waited for: Wine's helper
        processes may hold a pipe open long after it ended."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.Popen(["wine", str(exe), *args], env=self.env, stdin=subprocess.DEVNULL,
                                       stdout=out, stderr=err)
            try:
                code = process.wait(timeout=RUN_TIMEOUT)
            except subprocess.TimeoutExpired:
                process.kill()
                raise Failure(f"{exe.name} {' '.join(args)} did not end within {RUN_TIMEOUT} s")
            out.seek(0)
            err.seek(0)
            text, errors = out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace")
        try:
            document = json.loads(text)
        except json.JSONDecodeError:
            raise Failure(f"{exe.name} {' '.join(args)} exited with {code} and wrote no JSON:\n{text}{errors}")
        if document.get("outcome", {}).get("error"):
            raise Failure(f"{exe.name} {' '.join(args)} failed: {document['outcome']['error']}")
        return document


def relative(windows: str, tree: Path = TREE) -> str | None:
    """A path of the run as a path below the tree, or None outside it."""
    prefix = windows_path(tree) + "\\"
    if not windows.lower().startswith(prefix.lower()):
        return None
    return windows[len(prefix):].replace("\\", "/")


@dataclass
class Outcome:
    chosen: dict[str, str | None]  # program below the tree -> its shortcut name
    scored: list[dict]  # the folders of the run, with the scores of green ones


def untold(name: str | None, source: dict | None) -> str | None:
    """`name` without the words in brackets that told it apart from another
    program's name of the run."""
    if name and source and source.get("rule") == "told_apart" and name.endswith(")") and " (" in name:
        return name[:name.rindex(" (")]
    return name


def run_tool(exe: Path, tree: Path = TREE, prefix: Path = PREFIX, work: Path = WORK) -> Outcome:
    """Runs a list run over the tree and keeps its document in `work`. The
    document names every program as its shortcut would be named, before the
    number that a shortcut gets when another program's shortcut already has
    the name: that number depends on the other folders, so it is left out of
    the comparison. So is, for the same reason, what tells a name apart
    from another program's of the run (a name told apart as "Name (x64)"
    is compared as "Name"): the measurement trees hold several builds of
    one program in different folders on purpose."""
    with Wine(prefix) as wine:
        listed = wine.run_json(exe, windows_path(tree), "--list", "--json")
    (work / "list.json").write_text(json.dumps(listed, indent=1, ensure_ascii=False), encoding="utf-8")
    chosen = {}
    for program in listed["programs"]:
        path = relative(program["path"], tree)
        if path is not None:
            chosen[path] = untold(program.get("name"), program.get("name_source"))
    return Outcome(chosen, listed.get("folders", []))


# -- comparing ----------------------------------------------------------------


def inside(path: str, folder: str) -> bool:
    return PurePosixPath(path).is_relative_to(folder)


def owning_folder(path: str, folders: list[Folder]) -> Folder | None:
    """The innermost folder of the table that holds the path."""
    holders = [folder for folder in folders if inside(path, folder.path)]
    return max(holders, key=lambda folder: len(PurePosixPath(folder.path).parts), default=None)


def accepted(name: str | None, names: list[str]) -> bool:
    return name is not None and name.strip().casefold() in {n.strip().casefold() for n in names}


def first_choice(name: str | None, names: list[str]) -> bool:
    """Whether `name` is the first of the accepted names: they are listed
    with the one a person would type first at their head."""
    return name is not None and bool(names) and name.strip().casefold() == names[0].strip().casefold()


def compare(folders: list[Folder], outcome: Outcome, show_scores: bool) -> tuple[int, int, int]:
    """Prints one line per folder and returns how many chose the right
    executable, how many named it acceptably and how many named it by the
    first of its accepted names. A folder that should get no shortcut counts
    as right on all three when nothing inside it is chosen."""
    right_main = right_name = first_name = 0
    width = max(len(folder.path) for folder in folders)
    owner = {path: owning_folder(path, folders) for path in outcome.chosen}
    for folder in folders:
        picked = sorted(p for p in outcome.chosen if owner[p] is folder)
        inner = [str(PurePosixPath(p).relative_to(folder.path)) for p in picked]
        if folder.main is None:
            main_ok = name_ok = first_ok = not picked
            name = None
        else:
            main_ok = inner == [folder.main]
            name = outcome.chosen[picked[0]] if len(picked) == 1 else None
            name_ok = len(picked) == 1 and accepted(name, folder.names)
            first_ok = name_ok and first_choice(name, folder.names)
        right_main += main_ok
        right_name += name_ok
        first_name += first_ok
        status = "ok" if main_ok and name_ok else "MISS"
        shown_name = "-" if name is None else json.dumps(name, ensure_ascii=False)
        if folder.main is not None and not name_ok and len(picked) == 1:
            shown_name += " (not accepted)"
        print(f"{status:<4} {folder.path:<{width}}  chosen: {', '.join(inner) or '-'}"
              f"  expected: {folder.main or '-'}  name: {shown_name}")
        if show_scores and status == "MISS":
            print_scores(folder, outcome)
    for path in sorted(p for p in outcome.chosen if owner[p] is None):
        print(f"     outside every folder: {path}  name: {json.dumps(outcome.chosen[path], ensure_ascii=False)}")
    return right_main, right_name, first_name


def print_scores(folder: Folder, outcome: Outcome, tree: Path = TREE):
    """What kind of trap the folder is, the run's folders inside it and the
    scored folders above it."""
    print(f"       classes: {', '.join(folder.classes) or '-'}")
    for scored in outcome.scored:
        path = relative(scored["path"], tree)
        if path is None:
            continue
        below = inside(path, folder.path)
        if not below and not (inside(folder.path, path) and scored.get("candidates")):
            continue
        threshold = f"  threshold {scored['threshold']}" if "threshold" in scored else ""
        print(f"       {scored.get('kind', 'folder')}: {path}{threshold}")
        for candidate in scored.get("candidates", []):
            points = ", ".join(f"{k} {v}" for k, v in candidate.get("points", {}).items())
            print(f"         {candidate['score']:>4} {relative(candidate['path'], tree)}  ({points})")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", type=Path, default=ROOT / "build" / "windows" / "pinwright.exe",
                        help="the Pinwright build to measure (default: build/windows/pinwright.exe)")
    parser.add_argument("--scores", action="store_true", help="show the scores of the folders that miss")
    options = parser.parse_args()
    exe = options.exe.resolve()
    try:
        if not exe.is_file():
            raise Failure(f"no {exe}: build it with scripts/dev build, or name one with --exe")
        archives = tomllib.loads((DATA / "corpus.toml").read_text(encoding="utf-8"))["archive"]
        table = tomllib.loads((DATA / "tree.toml").read_text(encoding="utf-8"))
        folders = build_tree(table, archives)
        outcome = run_tool(exe)
    except Failure as failure:
        print(f"realworld: {failure}", file=sys.stderr)
        return 1
    right_main, right_name, first_name = compare(folders, outcome, options.scores)
    print(f"main exe: {right_main}/{len(folders)}, names: {right_name}/{len(folders)} "
          f"(the first of its names: {first_name}/{len(folders)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
