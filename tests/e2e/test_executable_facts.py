"""What an executable says about itself, as recognition and naming use it:
signatures of files with unusual section layouts, .NET programs built for
any CPU, version strings of white space alone, and names that fall back to
the file's stem."""

import shutil
import struct
from pathlib import Path

from conftest import line, winpath
from lnk import read_lnk

# A real .NET program built for any CPU (IL only, machine i386, neither
# requiring nor preferring 32 bits), from Debian's mono-4.0-gac package,
# which scripts/setup-debian.sh installs.
ANY_CPU_PROGRAM = Path("/usr/lib/mono/4.5/gacutil.exe")

COMIMAGE_FLAGS_ILONLY = 0x1
COMIMAGE_FLAGS_32BITREQUIRED = 0x2
COMIMAGE_FLAGS_32BITPREFERRED = 0x20000


def clr_flags_offset(image: bytes) -> int:
    """The file offset of the Flags field of the CLR header of a PE32 image."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    section_count, = struct.unpack_from("<H", image, pe + 6)
    optional_size, = struct.unpack_from("<H", image, pe + 20)
    optional = pe + 24
    assert struct.unpack_from("<H", image, optional)[0] == 0x10B, "not a PE32 image"
    rva, size = struct.unpack_from("<II", image, optional + 96 + 14 * 8)
    assert size >= 72, "no CLR header"
    for index in range(section_count):
        header = optional + optional_size + 40 * index
        virtual_size, address, raw_size, raw_offset = struct.unpack_from("<IIII", image, header + 8)
        if address <= rva < address + max(virtual_size, raw_size):
            return raw_offset + rva - address + 16
    raise AssertionError("CLR header outside every section")


def score_lines(run):
    """Each scored file's name and its score line's text after "=>"."""
    return {
        l.split("[Score] ")[1].split(" => ")[0]: l.split(" => ")[1].rstrip("\n")
        for l in run.stdout.splitlines(keepends=True)
        if "[Score]" in l
    }


# The order of the components in a score line.
COMPONENTS = ["config_match", "name_parent_match", "gui", "gui_penalty", "icon", "description", "arch", "signature",
              "size"]


def with_arch_points(score: str) -> str:
    """A score line's text with the arch points added."""
    points, details = score.split(" points ")
    parts = [p for p in details.strip("()").split(", ") if p] + ["arch+45"]
    parts.sort(key=lambda part: COMPONENTS.index(part.rstrip("0123456789").rstrip("+-")))
    return f"{int(points) + 45} points ({', '.join(parts)})"


def test_any_cpu_dotnet_program_is_native_on_x64(pinwright, tree):
    assert ANY_CPU_PROGRAM.exists(), f"{ANY_CPU_PROGRAM} is missing: run scripts/setup-debian.sh"
    image = ANY_CPU_PROGRAM.read_bytes()
    at = clr_flags_offset(image)
    flags, = struct.unpack_from("<I", image, at)
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    assert struct.unpack_from("<H", image, pe + 4)[0] == 0x014C
    assert flags & COMIMAGE_FLAGS_ILONLY and not flags & (COMIMAGE_FLAGS_32BITREQUIRED | COMIMAGE_FLAGS_32BITPREFERRED)

    folder = tree.folder("Tools")
    shutil.copyfile(ANY_CPU_PROGRAM, folder / "anycpu.exe")
    # The same program marked as requiring, or preferring, a 32-bit process.
    for name, extra in (("required.exe", COMIMAGE_FLAGS_32BITREQUIRED),
                        ("preferred.exe", COMIMAGE_FLAGS_32BITREQUIRED | COMIMAGE_FLAGS_32BITPREFERRED)):
        patched = bytearray(image)
        struct.pack_into("<I", patched, at, flags | extra)
        (folder / name).write_bytes(patched)
    tree.file("Tools/tools.ini")

    run = pinwright(tree.win("Tools"), "--list", "--debug")
    assert (run.returncode, run.stderr) == (0, ""), run.stdout
    scores = score_lines(run)
    assert "arch+45" in scores["anycpu.exe"], run.stdout
    for name in ("required.exe", "preferred.exe"):
        assert "arch" not in scores[name], run.stdout
        assert scores["anycpu.exe"] == with_arch_points(scores[name]), run.stdout


def test_section_without_raw_data_keeps_the_signature(pinwright, tree):
    # The .tls section holds no raw data, as Delphi's linker writes it.
    tree.exe("Signed/tls.exe", "signed_rawless_tls_x64.exe")
    tree.exe("Signed/plain.exe", "rawless_tls_x64.exe")
    tree.file("Signed/signed.ini")
    run = pinwright(tree.win("Signed"), "--list", "--debug")
    assert (run.returncode, run.stderr) == (0, ""), run.stdout
    scores = sorted(l for l in run.stdout.splitlines(keepends=True) if "[Score]" in l)
    assert scores == [
        line("debug", "[Score] plain.exe => 165 points (gui+50, icon+40, description+30, arch+45)"),
        line("debug", "[Score] tls.exe => 225 points (gui+50, icon+40, description+30, arch+45, signature+60)"),
    ], run.stdout


def test_blank_version_strings_and_a_tagged_stem(pinwright, tree):
    # Every version string but the copyright is white space alone; the
    # original file name of spaces alone once made a name Windows refuses.
    exe = tree.exe("Apps/Blank/blank-x64.exe", "blank_strings.exe")
    menu = tree.folder("menu")
    run = pinwright(tree.win("Apps"), winpath(menu))
    assert (run.returncode, run.stderr) == (0, ""), run.stdout
    assert run.stdout == (
        line("info", f"[Category] {tree.win('Apps')}")
        + line("info", f"[Single] {tree.win('Apps/Blank')}")
        + line("success", f"[Create Shortcut] blank => {winpath(exe)}")
    )
    assert sorted(p.name for p in menu.rglob("*.lnk")) == ["blank.lnk"]
    assert read_lnk(menu / "blank.lnk").target == winpath(exe)
