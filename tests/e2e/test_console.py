"""Console lines: format, labels in three languages, colours, the final error line."""

import re
import shlex
import subprocess
import tempfile

import pytest

from conftest import EXE, wine_env, winpath

ESC = "\x1b"
PARSE_FAILED = {
    "en": "Configuration file parsing failed",
    "zh-CN": "配置文件解析失败",
    "zh-TW": "設定檔解析失敗",
}
ERROR_LABEL = {"en": "Err    ", "zh-CN": "错误", "zh-TW": "錯誤"}
# The broken configuration lacks a bracket: after the failure line comes
# where, with the TOML reader's reason, which is English in every language.
REASON = "Error while parsing table header: expected ']', saw '\\n'"
WHERE = {
    "en": f"Line 1, column 12: {REASON}",
    "zh-CN": f"第 1 行，第 12 列: {REASON}",
    "zh-TW": f"第 1 行，第 12 欄: {REASON}",
}


@pytest.fixture
def broken_config(tmp_path):
    path = tmp_path / "broken.toml"
    path.write_text("[[shortcut]\n")
    return winpath(path)


@pytest.mark.parametrize("locale", ["en", "zh-CN", "zh-TW"])
def test_error_line_and_exit_code(pinwright, broken_config, locale):
    run = pinwright("--config", broken_config, locale=locale)
    assert run.returncode == 1
    assert run.stdout == (
        f"  {ERROR_LABEL[locale]}      {PARSE_FAILED[locale]}\n"
        f"  {ERROR_LABEL[locale]}      {WHERE[locale]}\n"
    )
    # The final line is English whatever the language of the console lines.
    assert run.stderr == "Error: Configuration file parsing failed\n"


def test_other_languages_are_english(pinwright, broken_config):
    for locale in ("zh-HK", "zh-SG", "fr-FR"):
        assert pinwright("--config", broken_config, locale=locale).stdout == (
            "  Err          Configuration file parsing failed\n"
            f"  Err          {WHERE['en']}\n"
        )


COLOURED = (
    f"  {ESC}[31mErr    {ESC}[0m      Configuration file parsing failed\n"
    f"  {ESC}[31mErr    {ESC}[0m      {WHERE['en']}\n"
)
PLAIN = f"  Err          Configuration file parsing failed\n  Err          {WHERE['en']}\n"


@pytest.mark.parametrize(
    "env,expected",
    [
        ({}, PLAIN),
        ({"CLICOLOR_FORCE": "1"}, COLOURED),
        ({"CLICOLOR_FORCE": "yes"}, COLOURED),
        ({"CLICOLOR_FORCE": "0"}, PLAIN),
        ({"CLICOLOR": "1"}, PLAIN),
        ({"CLICOLOR": "0", "CLICOLOR_FORCE": "1"}, COLOURED),
    ],
)
def test_colours_for_files_and_pipes(pinwright, broken_config, env, expected):
    assert pinwright("--config", broken_config, env=env).stdout == expected


@pytest.mark.parametrize(
    "pipe,env,expected",
    [
        ("msys-1888ae32e00d56aa-pty0-to-master", {}, COLOURED),
        ("cygwin-1888ae32e00d56aa-pty3-to-master", {"TERM": "xterm-256color"}, COLOURED),
        ("msys-1888ae32e00d56aa-pty0-to-master", {"TERM": "dumb"}, PLAIN),
        ("msys-1888ae32e00d56aa-pty0-to-master", {"CLICOLOR": "0"}, PLAIN),
        ("msys-1888ae32e00d56aa-pty0-to-master", {"TERM": "dumb", "CLICOLOR_FORCE": "1"}, COLOURED),
        ("msys-1888ae32e00d56aa-pipe-to-master", {}, PLAIN),
        ("some-other-pipe", {}, PLAIN),
    ],
)
def test_colours_in_msys_terminals(wine, helpers, broken_config, pipe, env, expected):
    run = wine.run(helpers / "ptyhost.exe", "--pipe", pipe, EXE, "--config", broken_config, env=env)
    assert (run.returncode, run.stdout) == (1, expected)


def test_debug_lines_only_with_the_switch(pinwright, tmp_path):
    config = tmp_path / "escape.toml"
    config.write_text("enable_escape = true\n")
    with_debug = pinwright("--config", winpath(config), "--debug", env={"CLICOLOR_FORCE": "1"})
    assert with_debug.stdout.startswith(f"  {ESC}[35mDebug  {ESC}[0m      Enabled escape\n")
    without = pinwright("--config", winpath(config))
    assert "Enabled escape" not in without.stdout
    zh = pinwright("--config", winpath(config), "--debug", locale="zh-TW")
    assert zh.stdout.startswith("  調試      已開啟轉義\n")


def run_in_console(wine_env_extra, args, locale="en"):
    """Runs pinwright.exe on a terminal (script(1) provides one), so that Wine
    gives it a real console: the lines go through the console, not a pipe."""
    # A terminal wide enough for every line: the console wraps a longer one
    # with control sequences of its own.
    command = "stty cols 200 && " + shlex.join(["wine", str(EXE), *args])
    with tempfile.TemporaryFile() as out:
        process = subprocess.Popen(
            ["script", "-q", "-e", "-c", command, "/dev/null"],
            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, env=wine_env(locale, wine_env_extra),
        )
        returncode = process.wait(timeout=120)
        out.seek(0)
        text = out.read().decode("utf-8")
    # The console's own cursor and line-end sequences are not the program's.
    text = re.sub(r"\x1b\[\?25[lh]", "", text).replace("\r", "")
    text = "".join(l for l in text.splitlines(keepends=True) if not l.startswith("wine: "))
    return returncode, text


@pytest.mark.parametrize(
    "locale,env,expected",
    [
        ("zh-CN", {}, f"  {ESC}[31m错误{ESC}[0m      配置文件解析失败\n  {ESC}[31m错误{ESC}[0m      {WHERE['zh-CN']}\n"),
        ("zh-TW", {"CLICOLOR": "0"}, f"  錯誤      設定檔解析失敗\n  錯誤      {WHERE['zh-TW']}\n"),
        ("en", {}, COLOURED),
    ],
)
def test_console_window_gets_unicode_and_colours(wine, broken_config, locale, env, expected):
    returncode, text = run_in_console(env, ["--config", broken_config], locale)
    assert returncode == 1
    assert text == expected + "Error: Configuration file parsing failed\n"
