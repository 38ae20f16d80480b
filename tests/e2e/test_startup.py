"""Start-up: the language of messages and the hint for a start from the file manager."""

import pytest

from conftest import EXE

HINTS = {
    "en": "This is a command line tool.\n\nYou need to open cmd.exe and run it from there.\n",
    "zh-CN": "这是一个命令行工具，你需要从 cmd.exe 中运行.\n",
    "zh-TW": "這是一個命令列工具，你需要從 cmd.exe 執行.\n",
}


@pytest.mark.parametrize(
    "locale,hint", [("en", "en"), ("zh-CN", "zh-CN"), ("zh-TW", "zh-TW"), ("zh-HK", "en"), ("fr-FR", "en")]
)
def test_file_manager_start_shows_the_hint(wine, helpers, locale, hint):
    # Arguments do not matter: a shortcut in the file manager may pass some.
    # How long the hint stays on screen is not asserted: that is a time.
    run = wine.run(helpers / "explorer.exe", EXE, "--no-such-flag", locale=locale)
    assert (run.returncode, run.stdout, run.stderr) == (0, HINTS[hint], "")


def test_file_manager_name_ignores_letter_case(wine, helpers):
    run = wine.run(helpers / "upper" / "EXPLORER.EXE", EXE, "-v")
    assert (run.returncode, run.stdout) == (0, HINTS["en"])


def test_other_parents_get_the_normal_program(wine, helpers):
    run = wine.run(helpers / "ptyhost.exe", EXE, "-v")
    assert (run.returncode, run.stdout, run.stderr) == (0, "Pinwright 2.1.0\n", "")


def test_it_asks_for_no_elevation():
    # Run as the user who starts it: the per-user Start menu and desktop need
    # no administrator, and --help or --list never bring a UAC prompt.
    manifest = EXE.read_bytes()
    assert b'<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' in manifest
    assert b"requireAdministrator" not in manifest
