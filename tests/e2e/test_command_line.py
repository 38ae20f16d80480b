"""The command line: requirement rules, value checks, help, version, exit codes."""

import pytest

from conftest import EXE, winpath

USAGE = f"Usage: {winpath(EXE)} [OPTIONS] [TARGET_PATH] [LNK_PATH]"

# Help texts in the order the arguments are defined.
HELP_TEXTS = [
    ("TARGET_PATH", "Program Path"),
    ("LNK_PATH", "Shortcut Path"),
    ("-c,--config CONFIG", "Config Path"),
    ("-m,--only-match", "Create shortcuts to match profiles"),
    ("-d,--create-dir", "Create parent directory"),
    ("-i,--install", "Install program script"),
    ("-p,--install-parallel", "Run install scripts in parallel instead of sequentially"),
    ("-l,--list", "Only list program path"),
    ("-f,--use-filename", "Use original file name for shortcut"),
    ("-r,--score-ratio SCORE_RATIO", "Ratio (0.0~1.0) of max possible score to use as threshold"),
    ("--debug", "Debug model"),
    ("-s,--start", "Run program"),
    ("-v,--version", "Print version"),
    ("-h,--help", "Print help"),
]


def parse_error(message):
    return f"error: {message}\n\n{USAGE}\n\nFor more information, try '--help'.\n"


@pytest.fixture
def paths(tmp_path):
    (tmp_path / "dir").mkdir()
    (tmp_path / "out").mkdir()
    (tmp_path / "file.txt").write_text("x")
    (tmp_path / "cfg.toml").write_text("")
    names = {"dir": "dir", "out": "out", "file": "file.txt", "cfg": "cfg.toml", "missing": "missing"}
    return {key: winpath(tmp_path / name) for key, name in names.items()}


# Which combinations the parser accepts. Accepted lines go on to a run, whose
# outcome is not the point here; rejected ones end with code 2.
REQUIREMENTS = [
    (["{dir}", "{out}"], True),
    (["{dir}"], False),
    (["{dir}", "--list"], True),
    (["{dir}", "--start"], True),
    (["--config", "{cfg}"], True),
    (["{dir}", "--config", "{cfg}"], True),
    (["--list"], False),
    (["--start"], False),
    (["{dir}", "{out}", "-m"], False),
    (["{dir}", "{out}", "-p"], False),
    (["{dir}", "{out}", "-i"], True),
    (["--config", "{cfg}", "-m", "-p", "-i"], True),
    (["{dir}", "--list", "-r", "2"], True),
    (["{dir}", "--list", "-r", "0"], True),
    (["{dir}", "--list", "-r", "-0.5e1"], True),
    (["{dir}", "--list", "--score-ratio", "nan"], True),
    (["{dir}", "--list", "-V"], False),
    (["{dir}", "--list=false"], False),
    (["{dir}", "{out}", "extra"], False),
]


@pytest.mark.parametrize("args,accepted", REQUIREMENTS, ids=lambda v: " ".join(v) if isinstance(v, list) else "")
def test_requirement_rules(pinwright, paths, args, accepted):
    run = pinwright(*(a.format(**paths) for a in args))
    if accepted:
        assert run.returncode != 2, run.stderr
        assert not run.stderr.startswith("error:")
    else:
        assert run.returncode == 2
        assert run.stdout == ""
        assert run.stderr.startswith("error: ") and run.stderr.endswith(f"{USAGE}\n\nFor more information, try '--help'.\n")


def test_missing_arguments_are_all_named(pinwright):
    run = pinwright("--list")
    assert run.returncode == 2
    assert run.stderr == parse_error(
        "the following required arguments were not provided:\n  TARGET_PATH\n  --config <CONFIG>"
    )
    run = pinwright("--debug")
    assert run.stderr == parse_error(
        "the following required arguments were not provided:\n  TARGET_PATH\n  LNK_PATH\n  --config <CONFIG>"
    )


def test_only_match_and_parallel_need_a_configuration(pinwright, paths):
    run = pinwright(paths["dir"], paths["out"], "-m")
    assert run.stderr == parse_error("the argument '--only-match' requires '--config <CONFIG>'")
    run = pinwright(paths["dir"], paths["out"], "--install-parallel")
    assert run.stderr == parse_error("the argument '--install-parallel' requires '--config <CONFIG>'")


def test_value_checks(pinwright, paths):
    cases = [
        (["{missing}", "--list"], "invalid value '{missing}' for 'TARGET_PATH': Dir does not exist: {missing}"),
        (["{file}", "--list"], "invalid value '{file}' for 'TARGET_PATH': Path is not a dir: {file}"),
        (["{dir}", "{file}"], "invalid value '{file}' for 'LNK_PATH': Path is not a dir: {file}"),
        (["-c", "{dir}"], "invalid value '{dir}' for '--config <CONFIG>': Path is not a file: {dir}"),
        (["-c", "{missing}"], "invalid value '{missing}' for '--config <CONFIG>': File not found: {missing}"),
        (["{dir}", "-l", "-r", "abc"], "invalid value 'abc' for '--score-ratio <SCORE_RATIO>': invalid float literal"),
        (
            ["{dir}", "-l", "-r", ""],
            "invalid value '' for '--score-ratio <SCORE_RATIO>': cannot parse float from empty string",
        ),
        (["{dir}", "-l", "-r", "1,5"], "invalid value '1,5' for '--score-ratio <SCORE_RATIO>': invalid float literal"),
    ]
    for args, message in cases:
        run = pinwright(*(a.format(**paths) for a in args))
        assert (run.returncode, run.stdout, run.stderr) == (2, "", parse_error(message.format(**paths))), args


@pytest.mark.parametrize(
    "typed,shown",
    [("Q:", "Q:\\"), ("q:", "q:\\"), ("Q:\\", "Q:\\"), ("QR", "QR"), ("Q:x", "Q:x"), ("1:", "1:")],
)
def test_drive_fix_up(pinwright, typed, shown):
    run = pinwright(typed, "--list")
    assert run.stderr == parse_error(f"invalid value '{typed}' for 'TARGET_PATH': Dir does not exist: {shown}")


def test_path_variables_are_expanded_and_checked(pinwright, tmp_path, paths):
    env = {"PW_TEST_ROOT": winpath(tmp_path)}
    run = pinwright("%pw_test_root%\\missing", "--list", env=env)
    assert run.stderr == parse_error(
        f"invalid value '%pw_test_root%\\missing' for 'TARGET_PATH': Dir does not exist: {paths['missing']}"
    )


def test_expanded_paths_are_the_ones_used(pinwright, tree):
    """The run works on the expanded paths, not on the text as typed."""
    exe = tree.exe("green/Tool/tool.exe")
    tree.file("green/Tool/tool.ini")
    tree.folder("out")
    config = tree.file("cfg.toml", "")
    env = {"PW_TEST_ROOT": tree.win()}
    run = pinwright("%PW_TEST_ROOT%\\green", "%pw_test_root%\\out", "-c", "%PW_TEST_ROOT%\\cfg.toml", env=env,
                    cwd=tree.root)
    assert run.returncode == 0, run.stderr
    assert run.stdout.endswith(f"[Create Shortcut] Fixture Suite => {winpath(exe)}\n")
    assert (tree.root / "out" / "Fixture Suite.lnk").exists()
    assert not any("%" in p.name for p in tree.root.iterdir())


def test_unknown_path_variable_stays_as_written(pinwright):
    run = pinwright("%NoSuchVariable%\\x", "--list")
    assert "Dir does not exist: %NoSuchVariable%\\x\n" in run.stderr


@pytest.mark.parametrize("locale", ["en", "zh-CN"])
def test_chinese_paths_survive(pinwright, tmp_path, locale):
    (tmp_path / "绿色软件").mkdir()
    run = pinwright(winpath(tmp_path / "绿色软件"), "--list", locale=locale)
    assert run.returncode != 2, run.stderr
    run = pinwright(winpath(tmp_path / "不存在"), "--list", locale=locale)
    missing = winpath(tmp_path / "不存在")
    assert run.stderr == parse_error(f"invalid value '{missing}' for 'TARGET_PATH': Dir does not exist: {missing}")


def test_version(pinwright):
    for flag in ("-v", "--version"):
        run = pinwright(flag)
        assert (run.returncode, run.stdout, run.stderr) == (0, "Pinwright 2.1.0\n", "")


@pytest.mark.parametrize("locale", ["en", "zh-CN", "zh-TW"])
def test_help_is_english_everywhere(pinwright, locale):
    run = pinwright("--help", locale=locale)
    assert run.returncode == 0 and run.stderr == ""
    help_text = run.stdout
    assert USAGE in help_text
    positions = []
    for flags, text in HELP_TEXTS:
        line = next((l for l in help_text.splitlines() if l.strip().startswith(flags)), None)
        assert line is not None, flags
        following = help_text[help_text.index(line):].split("\n")
        assert text in line or text in following[1], flags
        positions.append(help_text.index(line))
    assert positions[2:] == sorted(positions[2:])
    assert pinwright("-h", locale=locale).stdout == help_text
    assert help_text.endswith(
        "Exit codes: 0 success; 1 the run failed; 2 the command line was rejected;\n"
        "3 the run went to its end, but some shortcuts, install scripts or program starts failed.\n"
    )


def test_no_arguments_print_help_as_an_error(pinwright):
    run = pinwright()
    assert run.returncode == 2
    assert run.stdout == ""
    assert run.stderr == pinwright("--help").stdout


def test_argument_that_is_not_valid_unicode(wine, helpers, paths):
    run = wine.run(helpers / "ptyhost.exe", winpath(EXE), "<D800>bad", "--list")
    assert run.returncode == 2
    assert run.stderr == parse_error("invalid value '\ufffdbad' for 'TARGET_PATH': invalid unicode in argument")
    for args in (["--config", "x<D800>.toml"], ["--config=x<D800>.toml"], ["-cx<D800>.toml"], ["-lcx<D800>.toml"]):
        run = wine.run(helpers / "ptyhost.exe", winpath(EXE), *args)
        assert run.stderr == parse_error(
            "invalid value 'x\ufffd.toml' for '--config <CONFIG>': invalid unicode in argument"
        ), args
