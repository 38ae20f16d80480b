"""Runs the real pinwright.exe under Wine for the end-to-end tests.

One Wine prefix of the test run's own lives in the build folder; one
persistent wineserver serves every run, and each program's output goes to
files, so that Wine's helper processes holding pipes open never stall a test.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("PINWRIGHT_BUILD_DIR", ROOT / "build" / "windows")).resolve()
PREFIX = Path(os.environ.get("PINWRIGHT_WINEPREFIX", ROOT / "build" / "wineprefix")).resolve()
EXE = BUILD / "pinwright.exe"
FIXTURES = BUILD / "fixtures"
ICON = BUILD / "tests" / "fixtures" / "data" / "fixture.ico"

LOCALES = {
    "en": "en_US.UTF-8",
    "zh-CN": "zh_CN.UTF-8",
    "zh-TW": "zh_TW.UTF-8",
    "zh-HK": "zh_HK.UTF-8",
    "zh-SG": "zh_SG.UTF-8",
    "fr-FR": "fr_FR.UTF-8",
}


def winpath(path) -> str:
    """The Windows form of a Linux path, on Wine's drive Z:."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def wine_env(locale="en", extra=None):
    env = {
        key: value
        for key, value in os.environ.items()
        if key not in ("CLICOLOR", "CLICOLOR_FORCE", "TERM", "LANG", "LANGUAGE") and not key.startswith("LC_")
    }
    env.update(WINEPREFIX=str(PREFIX), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", LC_ALL=LOCALES[locale])
    env.update(extra or {})
    return env


@dataclass
class Run:
    returncode: int
    stdout_bytes: bytes
    stderr_bytes: bytes

    @property
    def stdout(self) -> str:
        return self.stdout_bytes.decode("utf-8")

    @property
    def stderr(self) -> str:
        """Standard error without the lines Wine itself writes there."""
        lines = self.stderr_bytes.decode("utf-8").splitlines(keepends=True)
        return "".join(line for line in lines if not line.startswith("wine: "))


class Wine:
    def __init__(self):
        self._server = None

    def start(self):
        if not PREFIX.exists():
            PREFIX.mkdir(parents=True)
        env = wine_env()
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        self._server = subprocess.Popen(["wineserver", "-p"], start_new_session=True, **quiet)
        # Plain wineboot: Wine starts the prefix's services by itself, and
        # "wineboot -i" would start a second service manager beside them, with
        # which the Task Scheduler's service never starts.
        subprocess.run(["wineboot"], start_new_session=True, timeout=300, **quiet)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=wine_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self._server:
            self._server.wait(timeout=30)

    def run(self, program, *args, locale="en", env=None, cwd=None, timeout=120) -> Run:
        run = self._run_once(program, args, locale, env, cwd, timeout)
        if run.returncode == 1 and not run.stdout_bytes and not run.stderr_bytes:
            # Every exit with code 1 of the tool prints its reason. A silent
            # one is Wine failing to start the process, seen once in a few
            # thousand starts on a loaded machine: start it once more.
            print(f"wine exited 1 without output for {program} {args}; started again", file=sys.stderr)
            run = self._run_once(program, args, locale, env, cwd, timeout)
        return run

    def _run_once(self, program, args, locale, env, cwd, timeout) -> Run:
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.Popen(
                ["wine", str(program), *map(str, args)],
                stdin=subprocess.DEVNULL,
                stdout=out,
                stderr=err,
                env=wine_env(locale, env),
                cwd=cwd,
            )
            returncode = process.wait(timeout=timeout)
            out.seek(0)
            err.seek(0)
            return Run(returncode, out.read(), err.read())


@pytest.fixture(scope="session")
def wine():
    if not EXE.exists():
        pytest.exit(f"{EXE} is missing: build the windows-cross preset first", returncode=3)
    if shutil.which("wine") is None:
        pytest.exit("wine is not installed: run scripts/setup-debian.sh", returncode=3)
    session = Wine()
    session.start()
    yield session
    session.stop()


@pytest.fixture
def pinwright(wine):
    """Runs pinwright.exe: pinwright(*args, locale=..., env=..., cwd=...)."""

    def run(*args, **kwargs):
        return wine.run(EXE, *args, **kwargs)

    return run


class Drives:
    """Drive letters of the test prefix, mapped to folders for one test and
    taken away again: a tree on a drive that is unplugged or that comes back
    under another letter."""

    def __init__(self):
        self._mapped = []

    def map(self, letter: str, folder: Path) -> str:
        link = PREFIX / "dosdevices" / f"{letter.lower()}:"
        assert not os.path.lexists(link), f"drive {letter}: is mapped already"
        link.symlink_to(folder)
        self._mapped.append(link)
        return f"{letter.upper()}:\\"

    def unmap(self, letter: str):
        link = PREFIX / "dosdevices" / f"{letter.lower()}:"
        link.unlink()
        self._mapped.remove(link)

    def unmap_all(self):
        for link in self._mapped:
            link.unlink()
        self._mapped = []


@pytest.fixture
def drives(wine):
    mapped = Drives()
    yield mapped
    mapped.unmap_all()


SCHEMA = ROOT / "schema" / "output.schema.json"


def json_output(run: Run) -> dict:
    """The JSON document a --json run wrote, checked against the schema: its
    standard output holds that document and nothing else."""
    import json

    import jsonschema

    document = json.loads(run.stdout_bytes.decode("utf-8"))
    schema = json.loads(SCHEMA.read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator(schema).validate(document)
    assert document["outcome"]["exit_code"] == run.returncode
    return document


def wait_for(condition, timeout=30.0) -> bool:
    """Whether `condition()` becomes true within `timeout` seconds: for what
    a started program does in its own time."""
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def marker_log(folder: Path) -> list:
    """The lines marker.exe has written in `folder` so far."""
    log = folder / "marker.log"
    return log.read_text().split() if log.exists() else []


@pytest.fixture
def helpers():
    return BUILD / "e2e"


class Tree:
    """A folder tree for one test, made of the test build's executables."""

    def __init__(self, root: Path):
        self.root = root

    def exe(self, relative: str, fixture: str = "gui_x64.exe") -> Path:
        path = self.root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(FIXTURES / fixture, path)
        return path

    def file(self, relative: str, text: str = "x") -> Path:
        path = self.root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
        return path

    def icon(self, relative: str) -> Path:
        path = self.root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(ICON, path)
        return path

    def folder(self, relative: str) -> Path:
        path = self.root / relative
        path.mkdir(parents=True, exist_ok=True)
        return path

    def win(self, relative: str = "") -> str:
        return winpath(self.root / relative if relative else self.root)


@pytest.fixture
def tree(tmp_path):
    return Tree(tmp_path)


LABELS = {
    "en": {"info": "Info   ", "success": "Success", "warning": "Warning", "error": "Err    ", "debug": "Debug  "},
    "zh-CN": {"info": "信息", "success": "成功", "warning": "警告", "error": "错误", "debug": "调试"},
    "zh-TW": {"info": "訊息", "success": "成功", "warning": "警告", "error": "錯誤", "debug": "調試"},
}


def line(level: str, text: str, locale: str = "en") -> str:
    """One console line as Pinwright prints it without colour."""
    return f"  {LABELS[locale][level]}      {text}\n"
