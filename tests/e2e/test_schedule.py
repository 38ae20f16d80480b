"""Keeping a Start menu in step by itself: the task --schedule registers in
the Task Scheduler, the task's own command line and the log its runs keep.

Wine stores a registered task's name, registration and settings, but drops
its triggers, principal and action, lists no tasks and never runs one: the
document is checked as --dry-run prints it, the registration through the
taskxml helper, and the runs by starting the task's command as the Task
Scheduler would."""

import concurrent.futures
import datetime
import json
import os
import re
import shutil
import xml.etree.ElementTree as ET
from pathlib import Path

import pytest

from conftest import EXE, PREFIX, json_output, line, winpath

NS = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}
USAGE = f"Usage: {winpath(EXE)} [OPTIONS] [TARGET_PATH] [LNK_PATH]"


# The mark before a path the task carries as it was made absolute, which
# the run takes as it stands.
AS_IS = "\x01"


def words(path: str) -> str:
    path = path.removeprefix(AS_IS)
    return " ".join(word for word in re.split(r"[\\/:%]", path) if word not in ("", ".", ".."))


def encoded(*arguments: str) -> str:
    """Arguments as a task carries them after --from-task."""
    return "".join(argument.encode("utf-8").hex() + "00" for argument in arguments)


def paths_hash(*arguments: str) -> str:
    """The eight hex digits that end a task's name: the FNV-1a hash of the
    path arguments as the task carries them."""
    value = 0xCBF29CE484222325
    for byte in encoded(*arguments).encode("ascii"):
        value = ((value ^ byte) * 0x100000001B3) % 2**64
    return f"{value & 0xFFFFFFFF:08x}"


def task_name(target: str, shortcut_folder: str) -> str:
    """The name of the task for two ASCII paths: its words, cut where the
    name would pass 160 characters with the hash, and the hash."""
    readable = f"Pinwright - {words(target)} to {words(shortcut_folder)}"[:151].rstrip(" .")
    return f"{readable} {paths_hash(target, shortcut_folder)}"


def carried(task) -> list:
    """The arguments a task document's command carries, read back from
    their hex digits: the command's text holds no percent sign for the Task
    Scheduler to expand."""
    text = task.findtext("t:Actions/t:Exec/t:Arguments", namespaces=NS)
    match = re.fullmatch(r"--from-task ((?:[0-9a-f]{2})+)", text)
    assert match, text
    return [a.decode("utf-8") for a in bytes.fromhex(match.group(1)).split(b"\0")[:-1]]


def log_argument(name: str) -> str:
    return f"%LOCALAPPDATA%\\Pinwright\\logs\\{name}.log"


def local_app_data() -> Path:
    """The Linux folder of %LOCALAPPDATA% in the test prefix."""
    users = [p for p in (PREFIX / "drive_c" / "users").iterdir() if p.name != "Public" and (p / "AppData").is_dir()]
    assert len(users) == 1, users
    return users[0] / "AppData" / "Local"


class TaskXml:
    """The taskxml helper: reads, registers and deletes tasks by name, and
    starts a task's command; deletes every task named through it at the end."""

    def __init__(self, wine, helpers, folder: Path):
        self._wine = wine
        self._exe = helpers / "taskxml.exe"
        self._folder = folder
        self._names = set()

    def read(self, name):
        self._names.add(name)
        return self._wine.run(self._exe, name)

    def register(self, name, xml):
        self._names.add(name)
        document = self._folder / "foreign.xml"
        document.write_text(xml, encoding="utf-8")
        assert self._wine.run(self._exe, "--register", name, winpath(document)).returncode == 0

    def run_command(self, command, arguments, cwd):
        file = self._folder / "command.txt"
        file.write_text(f"{command}\n{arguments}\n", encoding="utf-8")
        return self._wine.run(self._exe, "--run", winpath(file), cwd=cwd)

    def clean(self):
        for name in self._names:
            self._wine.run(self._exe, "--delete", name)


@pytest.fixture
def taskxml(wine, helpers, tmp_path):
    helper = TaskXml(wine, helpers, tmp_path)
    yield helper
    helper.clean()


@pytest.fixture
def green(tree):
    tree.exe("green/Editor/Editor.exe")
    tree.folder("menu")
    return tree


def test_dry_run_prints_the_task_document_and_registers_nothing(pinwright, green, taskxml):
    # A relative target is made absolute; a path variable stays as typed.
    run = pinwright("green", "%Programs%", "--prune", "-r", "0.5", "--schedule", "--dry-run", cwd=green.root)
    assert run.returncode == 0, run.stderr
    name = task_name(AS_IS + green.win("green"), "%Programs%")
    task = ET.fromstring(run.stdout)
    assert task.tag == "{%s}Task" % NS["t"] and task.get("version") == "1.2"

    assert task.findtext("t:RegistrationInfo/t:Source", namespaces=NS) == "Pinwright"
    assert task.findtext("t:Actions/t:Exec/t:Command", namespaces=NS) == winpath(EXE)
    assert carried(task) == [
        AS_IS + green.win("green"), "%Programs%", "--prune", "--score-ratio", "0.5", "--log", log_argument(name)
    ]
    # The description shows the command as it was typed.
    arguments = f'{green.win("green")} %Programs% --prune --score-ratio 0.5 --log "{log_argument(name)}"'
    assert arguments in task.findtext("t:RegistrationInfo/t:Description", namespaces=NS)

    user = task.findtext("t:Principals/t:Principal/t:UserId", namespaces=NS)
    assert re.fullmatch(r"[^\\]+\\[^\\]+", user)
    assert task.findtext("t:Principals/t:Principal/t:LogonType", namespaces=NS) == "InteractiveToken"
    assert task.findtext("t:Principals/t:Principal/t:RunLevel", namespaces=NS) == "LeastPrivilege"
    assert task.findtext("t:Triggers/t:LogonTrigger/t:UserId", namespaces=NS) == user
    daily = task.find("t:Triggers/t:CalendarTrigger", NS)
    assert daily.findtext("t:ScheduleByDay/t:DaysInterval", namespaces=NS) == "1"
    start = datetime.datetime.fromisoformat(daily.findtext("t:StartBoundary", namespaces=NS))
    assert start.time() == datetime.time(12) and abs(start.date() - datetime.date.today()).days <= 1
    settings = {child.tag.split("}")[1]: child.text for child in task.find("t:Settings", NS)}
    assert settings["MultipleInstancesPolicy"] == "IgnoreNew"
    assert settings["ExecutionTimeLimit"] == "PT10M"
    assert settings["StartWhenAvailable"] == "true"
    assert settings["DisallowStartIfOnBatteries"] == "false"
    assert settings["StopIfGoingOnBatteries"] == "false"

    assert taskxml.read(name).returncode == 1


def test_the_task_carries_drive_roots_and_configuration_files(pinwright, green, drives):
    green.file("cfg/pinwright.toml", "")
    drive = drives.map("P", green.root / "green")[:2]
    config = green.win("cfg/pinwright.toml")
    cases = [
        # A drive alone is its root, as everywhere on the command line.
        ([drive, "%Programs%"], [f"{drive}\\", "%Programs%"], "Pinwright - P to Programs", 2),
        # A configuration-only run is named after its file.
        # Relative paths are made absolute, to be taken as they stand.
        (["--config", "cfg\\pinwright.toml"], ["--config", AS_IS + config], f"Pinwright - {words(config)}", 2),
        (["green", "--config", "cfg/pinwright.toml", "-m"],
         [AS_IS + green.win("green"), "--config", AS_IS + config, "--only-match"],
         f"Pinwright - {words(green.win('green'))} with pinwright.toml", 3),
    ]
    for args, arguments, words_of_name, paths in cases:
        run = pinwright(*args, "--schedule", "--dry-run", cwd=green.root)
        assert run.returncode == 0, run.stderr
        name = f"{words_of_name} {paths_hash(*arguments[:paths])}"
        assert carried(ET.fromstring(run.stdout)) == [*arguments, "--log", log_argument(name)], args


def test_schedule_registers_replaces_and_removes_its_task(pinwright, green, taskxml):
    args = [green.win("green"), green.win("menu")]
    name = task_name(*args)

    run = pinwright(*args, "--schedule")
    assert (run.returncode, run.stderr) == (0, "")
    assert run.stdout == line("success", f"[Task registered] {name}, log {log_argument(name)}")
    stored = taskxml.read(name)
    assert stored.returncode == 0 and "<Source>Pinwright</Source>" in stored.stdout

    run = pinwright(*args, "--create-dir", "--schedule")
    assert run.stdout == line("success", f"[Task replaced] {name}, log {log_argument(name)}")
    assert "--create-dir" in taskxml.read(name).stdout

    run = pinwright(*args, "--create-dir", "--unschedule", "--dry-run")
    assert run.stdout == line("info", f"[Would remove task] {name}")
    assert taskxml.read(name).returncode == 0
    # The tree and the shortcut folder may be gone by then.
    shutil.rmtree(green.root / "green")
    shutil.rmtree(green.root / "menu")
    run = pinwright(*args, "--unschedule")
    assert (run.returncode, run.stdout) == (0, line("success", f"[Task removed] {name}"))
    assert taskxml.read(name).returncode == 1
    run = pinwright(*args, "--unschedule")
    assert (run.returncode, run.stdout) == (0, line("warning", f"[No such task] {name}"))


def earlier_task_xml(command: str) -> str:
    """A task as the version before task names carried a hash registered
    it: its description names the command as typed."""
    return (
        '<?xml version="1.0"?>\n'
        '<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">\n'
        "  <RegistrationInfo><Source>Pinwright</Source>"
        f"<Description>Pinwright keeps shortcuts in step: {command}</Description></RegistrationInfo>\n"
        "  <Actions><Exec><Command>C:\\windows\\notepad.exe</Command></Exec></Actions>\n"
        "</Task>\n"
    )


def test_the_task_an_earlier_version_made_for_the_same_paths_gives_way(pinwright, green, taskxml):
    args = [green.win("green"), green.win("menu")]
    name = task_name(*args)
    # An earlier version named the task by its words alone, uncut; the tree
    # here is named shortly enough for that name to fit.
    earlier = f"Pinwright - {words(args[0])} to {words(args[1])}"
    assert len(earlier) <= 160
    log = '"%LOCALAPPDATA%\\Pinwright\\logs\\' + earlier + '.log"'
    own = earlier_task_xml(f"{winpath(EXE)} {args[0]} {args[1]} --prune --log {log}")
    taskxml.register(earlier, own)
    run = pinwright(*args, "--unschedule")
    assert (run.returncode, run.stdout) == (0, line("success", f"[Task removed] {earlier}"))
    assert taskxml.read(earlier).returncode == 1

    # Scheduled again, the new task takes the earlier one's place.
    taskxml.register(earlier, own)
    run = pinwright(*args, "--schedule")
    assert run.stdout == line("success", f"[Task registered] {name}, log {log_argument(name)}") + line(
        "success", f"[Task removed] {earlier}"
    )
    assert taskxml.read(earlier).returncode == 1

    # The earlier task of another tree whose words are alike is not this one's.
    other = earlier_task_xml(f"{winpath(EXE)} {green.win('green/x')} {args[1]} --log {log}")
    taskxml.register(earlier, other)
    run = pinwright(*args, "--unschedule")
    assert (run.returncode, run.stdout) == (0, line("success", f"[Task removed] {name}"))
    assert taskxml.read(earlier).returncode == 0


def test_a_task_of_the_same_name_made_by_someone_else_is_left_alone(pinwright, green, taskxml):
    args = [green.win("green"), green.win("menu")]
    name = task_name(*args)
    foreign = (
        '<?xml version="1.0"?>\n'
        '<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">\n'
        "  <RegistrationInfo><Description>Somebody's own</Description></RegistrationInfo>\n"
        "  <Actions><Exec><Command>C:\\windows\\notepad.exe</Command></Exec></Actions>\n"
        "</Task>\n"
    )
    taskxml.register(name, foreign)
    refused = f"Error: A task named {name} exists and was not made by Pinwright: it is left as it is\n"
    for switch in ("--schedule", "--unschedule"):
        run = pinwright(*args, switch)
        assert (run.returncode, run.stdout, run.stderr) == (1, "", refused), switch
        stored = taskxml.read(name)
        assert stored.returncode == 0 and "Somebody's own" in stored.stdout and "Pinwright" not in stored.stdout


def test_the_tasks_command_keeps_the_last_thirty_runs_in_its_log(pinwright, green, taskxml, tmp_path):
    # Scheduled from the tree's folder with relative paths; run from another.
    run = pinwright("green", "menu", "--schedule", "--dry-run", cwd=green.root)
    task = ET.fromstring(run.stdout)
    command = task.findtext("t:Actions/t:Exec/t:Command", namespaces=NS)
    arguments = task.findtext("t:Actions/t:Exec/t:Arguments", namespaces=NS)
    name = task_name(AS_IS + green.win("green"), AS_IS + green.win("menu"))
    log = local_app_data() / "Pinwright" / "logs" / f"{name}.log"
    # The first run makes the log's folder.
    shutil.rmtree(log.parent, ignore_errors=True)
    elsewhere = green.folder("elsewhere")

    first = taskxml.run_command(command, arguments, cwd=elsewhere)
    assert (first.returncode, first.stdout, first.stderr) == (0, "", "")
    lines = log.read_text(encoding="utf-8").splitlines()
    assert len(lines) == 1
    document = json.loads(lines[0])
    assert document["outcome"] == {"exit_code": 0, "error": None}
    assert document["settings"]["tree"] == green.win("green")
    assert document["programs"][0]["shortcut"]["action"] == "created"
    assert (green.root / "menu" / "Fixture Suite.lnk").exists()

    # A log already full: the oldest line goes, the newest comes last.
    old = [json.dumps({**document, "version": f"old {n}"}) for n in range(1, 30)]
    log.write_text(lines[0] + "\n" + "".join(f"{text}\n" for text in old), encoding="utf-8")
    second = taskxml.run_command(command, arguments, cwd=elsewhere)
    assert (second.returncode, second.stdout) == (0, "")
    lines = log.read_text(encoding="utf-8").splitlines()
    assert len(lines) == 30
    assert lines[:-1] == old
    assert json.loads(lines[-1])["outcome"]["exit_code"] == 0
    assert [p.name for p in log.parent.iterdir() if p.name.startswith(name)] == [log.name]
    log.unlink()


def test_trees_whose_words_are_alike_have_tasks_of_their_own(pinwright, tree, taskxml):
    tree.folder("Green Apps")
    tree.folder("Green/Apps")
    tree.folder("menu")
    first, second = ([tree.win(folder), tree.win("menu")] for folder in ("Green Apps", "Green/Apps"))
    names = []
    for args in (first, second):
        run = pinwright(*args, "--schedule")
        registered = re.fullmatch(r"  Success      \[Task registered\] (.+), log .+\n", run.stdout)
        assert run.returncode == 0 and registered, run.stdout
        names.append(registered.group(1))
    assert names == [task_name(*first), task_name(*second)]
    assert [taskxml.read(name).returncode for name in names] == [0, 0]

    run = pinwright(*first, "--unschedule")
    assert (run.returncode, run.stdout) == (0, line("success", f"[Task removed] {names[0]}"))
    assert [taskxml.read(name).returncode for name in names] == [1, 0]


def run_of_the_task(wine, taskxml, args, cwd, program=EXE):
    """Schedules `args` (a dry run, from `cwd`) and starts the task's command
    as the Task Scheduler does, its environment variables expanded: the run,
    and the lines its log holds."""
    run = wine.run(program, *args, "--schedule", "--dry-run", cwd=cwd)
    assert run.returncode == 0, run.stderr
    task = ET.fromstring(run.stdout)
    command = task.findtext("t:Actions/t:Exec/t:Command", namespaces=NS)
    arguments = task.findtext("t:Actions/t:Exec/t:Arguments", namespaces=NS)
    logs = local_app_data() / "Pinwright" / "logs"
    shutil.rmtree(logs, ignore_errors=True)
    started = taskxml.run_command(command, arguments, cwd=cwd)
    lines = [text for log in sorted(logs.glob("*.log")) for text in log.read_text(encoding="utf-8").splitlines()]
    shutil.rmtree(logs, ignore_errors=True)
    return started, lines


def test_a_percent_in_a_path_the_task_carries_stays_as_it_is(wine, tree, taskxml):
    # The tree's folder, typed as a relative path from a folder whose name
    # holds a variable the Task Scheduler knows.
    folder = tree.folder("x%WINDIR%y")
    tree.exe("x%WINDIR%y/green/Editor/Editor.exe")
    tree.folder("x%WINDIR%y/menu")
    started, lines = run_of_the_task(wine, taskxml, ["green", "menu"], cwd=folder)
    assert (started.returncode, started.stdout, started.stderr) == (0, "", ""), started.stderr
    assert len(lines) == 1
    document = json.loads(lines[0])
    assert document["outcome"] == {"exit_code": 0, "error": None}
    assert document["settings"]["tree"] == tree.win("x%WINDIR%y/green")
    assert (folder / "menu" / "Fixture Suite.lnk").exists()


def test_a_percent_in_the_programs_own_path_stays_as_it_is(wine, green, taskxml, tmp_path):
    args = [green.win("green"), green.win("menu")]
    # Its folder's short name holds one percent sign, which no variable's
    # name can follow.
    program = tmp_path / "x%WINDIR%y" / "pinwright.exe"
    program.parent.mkdir()
    shutil.copyfile(EXE, program)
    started, lines = run_of_the_task(wine, taskxml, args, green.root, program)
    assert (started.returncode, started.stdout, started.stderr) == (0, "", "")
    assert len(lines) == 1 and json.loads(lines[0])["outcome"]["exit_code"] == 0

    # A folder whose short name is its name: no form of the path stays.
    program = tmp_path / "%WINDIR%" / "pinwright.exe"
    program.parent.mkdir()
    shutil.copyfile(EXE, program)
    refused = (
        f"Error: The task could not start {winpath(program)}: the Task Scheduler would read the text between the "
        "percent signs in its path as variables; put pinwright.exe in a folder without them\n"
    )
    for switches in (["--schedule", "--dry-run"], ["--schedule"]):
        run = wine.run(program, *args, *switches)
        assert (run.returncode, run.stdout, run.stderr) == (1, "", refused), switches


def test_the_log_holds_the_json_document_on_one_line(pinwright, green):
    args = [green.win("green"), "--list"]
    printed = json_output(pinwright(*args, "--json"))
    run = pinwright(*args, "--log", green.win("logs/list.log"))
    assert (run.returncode, run.stdout, run.stderr) == (0, "", "")
    lines = (green.root / "logs" / "list.log").read_text(encoding="utf-8").split("\n")
    assert len(lines) == 2 and lines[1] == ""
    assert json.loads(lines[0]) == printed


def test_a_log_that_cannot_be_written_fails_the_run(pinwright, green):
    # A folder where the log file should be.
    green.folder("log.txt")
    run = pinwright(green.win("green"), green.win("menu"), "--log", green.win("log.txt"))
    assert run.returncode == 1 and run.stdout == ""
    assert run.stderr.startswith(f"Error: [Log not written] {green.win('log.txt')}: ")


def test_a_file_that_is_not_a_log_is_refused_and_left_as_it_is(pinwright, green):
    args = [green.win("green"), "--list"]
    run_line = pinwright(*args, "--json").stdout.replace("\n", "")
    cases = [
        ("notes.txt", "".join(f"note {n}\n" for n in range(1, 10_001))),
        ("settings.json", '{"schema": 1}\n'),
        # One run of ours, then a line of somebody else's.
        ("mixed.log", run_line + "\nnote\n"),
    ]
    for name, text in cases:
        file = green.file(name, text)
        os.utime(file, ns=(1_600_000_000_000_000_000, 1_600_000_000_000_000_000))
        before = (file.read_bytes(), file.stat().st_mtime_ns)
        run = pinwright(*args, "--log", green.win(name))
        refused = (
            f"Error: [Log not written] {green.win(name)}: "
            "it holds lines that are not Pinwright's run documents; it is left as it is\n"
        )
        assert (run.returncode, run.stdout, run.stderr) == (1, "", refused), name
        assert (file.read_bytes(), file.stat().st_mtime_ns) == before, name
    # Refused before the run does anything.
    refused = pinwright(green.win("green"), green.win("menu"), "--log", green.win("notes.txt"))
    assert refused.returncode == 1
    assert list((green.root / "menu").iterdir()) == []
    # An empty file is a log that has no runs yet.
    empty = green.file("empty.log", "")
    assert pinwright(*args, "--log", green.win("empty.log")).returncode == 0
    assert len(empty.read_text(encoding="utf-8").splitlines()) == 1


def test_the_logs_temporary_file_is_never_a_users_file(pinwright, green):
    # The name the log's temporary file used to have, held by the user.
    users = green.file("logs/run.log.tmp", "the user's own\n")
    run = pinwright(green.win("green"), "--list", "--log", green.win("logs/run.log"))
    assert (run.returncode, run.stderr) == (0, "")
    assert users.read_text(encoding="utf-8") == "the user's own\n"
    assert len((green.root / "logs" / "run.log").read_text(encoding="utf-8").splitlines()) == 1
    assert sorted(p.name for p in (green.root / "logs").iterdir()) == ["run.log", "run.log.tmp"]


def test_runs_into_one_log_at_once_take_turns(pinwright, green):
    log = green.root / "logs" / "list.log"
    with concurrent.futures.ThreadPoolExecutor(max_workers=12) as pool:
        runs = list(pool.map(lambda _: pinwright(green.win("green"), "--list", "--log", winpath(log)), range(12)))
    assert [(run.returncode, run.stderr) for run in runs] == [(0, "")] * 12
    lines = log.read_text(encoding="utf-8").splitlines()
    assert len(lines) == 12
    assert all(json.loads(text)["outcome"]["exit_code"] == 0 for text in lines)
    assert [p.name for p in log.parent.iterdir()] == ["list.log"]


def test_the_task_list_is_not_available_under_wine(pinwright):
    run = pinwright("--schedules")
    assert run.returncode == 1 and run.stdout == ""
    assert run.stderr.startswith("Error: The tasks could not be listed: Task Scheduler: ")


def test_help_names_the_new_switches(pinwright):
    help_text = pinwright("--help").stdout
    for switch in ("--schedule", "--unschedule", "--schedules", "--log FILE"):
        assert any(l.strip().startswith(switch + " ") for l in help_text.splitlines()), switch


def parse_error(message):
    return f"error: {message}\n\n{USAGE}\n\nFor more information, try '--help'.\n"


def conflict(switch, other):
    return f"{switch} makes a task that runs unattended and cannot be combined with {other}"


ONE = "--schedule, --unschedule and --schedules cannot be combined"

COMMAND_LINE_ERRORS = [
    (["{dir}", "{out}", "--schedule", "--list"], conflict("--schedule", "--list")),
    (["{dir}", "{out}", "--schedule", "--start"], conflict("--schedule", "--start")),
    (["{dir}", "{out}", "--schedule", "--dry-run", "--tree"], conflict("--schedule", "--tree")),
    (["{dir}", "{out}", "--schedule", "--remove"], conflict("--schedule", "--remove")),
    (["{dir}", "{out}", "--schedule", "--debug"], conflict("--schedule", "--debug")),
    (["{dir}", "{out}", "--schedule", "--log", "{log}"], conflict("--schedule", "--log")),
    (["{dir}", "{out}", "--unschedule", "--remove"], conflict("--unschedule", "--remove")),
    (["{dir}", "{out}", "--unschedule", "-l"], conflict("--unschedule", "--list")),
    (["{dir}", "{out}", "--schedule", "--unschedule"], ONE),
    (["--schedules", "--unschedule", "{dir}", "{out}"], ONE),
    (["{dir}", "{out}", "--schedule", "--json"],
     "--json writes the whole run as one JSON document and cannot be combined with --schedule"),
    (["--schedules", "--json"],
     "--json writes the whole run as one JSON document and cannot be combined with --schedules"),
    (["--schedules", "{dir}"], "--schedules lists this user's Pinwright tasks and takes no other arguments"),
    (["--schedules", "--prune"], "--schedules lists this user's Pinwright tasks and takes no other arguments"),
    (["{dir}", "--schedule"], "the following required arguments were not provided:\n  LNK_PATH"),
    (["{dir}", "{out}", "--log", "{log}", "--json"],
     "--log writes the run's JSON document to its file and cannot be combined with --json"),
    (["{dir}", "{out}", "--log", "{log}", "--debug"],
     "--log writes the run's JSON document to its file and cannot be combined with --debug"),
]


@pytest.mark.parametrize("args,message", COMMAND_LINE_ERRORS, ids=lambda v: " ".join(v) if isinstance(v, list) else "")
def test_command_line_errors(pinwright, tmp_path, args, message):
    (tmp_path / "dir").mkdir()
    (tmp_path / "out").mkdir()
    paths = {key: winpath(tmp_path / key) for key in ("dir", "out")}
    paths["log"] = winpath(tmp_path / "run.log")
    run = pinwright(*(a.format(**paths) for a in args))
    assert (run.returncode, run.stdout) == (2, "")
    assert run.stderr == parse_error(message)
    assert not (tmp_path / "run.log").exists()
