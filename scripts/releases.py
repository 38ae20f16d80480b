#!/usr/bin/env python3
"""Measures how well Pinwright recognises the release layouts of popular programs.

Reads the release layouts of tests/releases/*.toml (each folder as the
program's release archive lays it out, with the facts of its executables and
what a person expects of it), generates every executable with the test
build's own tools (MinGW-w64 gcc and windres, Mono's mcs, osslsigncode), lays
the folders out under build/releases/tree, runs Pinwright's list run over that
tree under Wine and compares, per folder, what it chose and how it named it
with what a person expects. Prints one line per folder and the totals of the
development folders (of the held-out ones with --held-out); the exit code is
0 however many folders miss, and 1 only when a layout is invalid or the
generation or the run fails.
"""

import argparse
import concurrent.futures
import fnmatch
import hashlib
import importlib.util
import json
import os
import posixpath
import re
import shutil
import subprocess
import sys
import tempfile
import tomllib
from dataclasses import dataclass, field
from pathlib import Path, PurePosixPath

import realworld
from realworld import Failure, accepted, first_choice, owning_folder, print_scores

ROOT = Path(__file__).resolve().parents[1]
DATA = ROOT / "tests" / "releases"
WORK = ROOT / "build" / "releases"
CACHE = WORK / "exe-cache"
SCRATCH = WORK / "scratch"
TREE = WORK / "tree"
PREFIX = WORK / "wineprefix"

# Part of every cache key: raise it when the same facts should give other
# bytes (a changed stub, resource script or compiler flag).
RECIPE = 2

MACHINES = {"x86", "x64", "arm64"}
SUBSYSTEMS = {"gui", "console"}
STRING_KEYS = {"product": "ProductName", "description": "FileDescription", "company": "CompanyName",
               "original": "OriginalFilename"}
FOLDER_KEYS = {"path", "program", "held_out", "classes", "main", "also", "names", "exe", "file", "link"}
EXE_KEYS = {"path", "machine", "subsystem", "dotnet", "imports", "version", "icon", "signed", "size_kib",
            *STRING_KEYS}
DOTNET_KEYS = {"anycpu", "references"}
FILE_KEYS = {"path", "size_kib", "text"}
LINK_KEYS = {"path", "target"}
# Characters no Windows file name may hold.
FORBIDDEN = set('<>:"|?*\\') | {chr(c) for c in range(32)}

# A type of each Mono assembly a generated .NET program may reference: using
# it is what puts the assembly into the program's reference table. An
# assembly that Mono lacks, or that is not here, is replaced by a stub
# assembly of the same name.
MONO_TYPES = {
    "System": "System.Uri",
    "System.Core": "System.Linq.Enumerable",
    "System.Data": "System.Data.DataSet",
    "System.Drawing": "System.Drawing.Point",
    "System.Windows.Forms": "System.Windows.Forms.Form",
    "System.Xml": "System.Xml.XmlDocument",
    "System.Configuration": "System.Configuration.ConfigurationManager",
    "System.Numerics": "System.Numerics.BigInteger",
    "System.Security": "System.Security.Cryptography.ProtectedData",
    "Mono.Posix": "Mono.Unix.UnixFileInfo",
}
MONO_LIB = Path("/usr/lib/mono/4.5")


# -- reading the layouts ------------------------------------------------------


@dataclass
class Folder(realworld.Folder):
    also: list[str] = field(default_factory=list)
    held_out: bool = False
    source: str = ""
    row: dict = field(default_factory=dict)


class Invalid(Failure):
    """A layout that cannot be generated as it is written."""


def check_keys(where: str, table, known: set, required: set):
    if not isinstance(table, dict):
        raise Invalid(f"{where}: expected a table, found {table!r}")
    unknown = sorted(set(table) - known)
    if unknown:
        raise Invalid(f"{where}: unknown key{'s' if len(unknown) > 1 else ''} {', '.join(unknown)} "
                      f"(known: {', '.join(sorted(known))})")
    missing = sorted(required - set(table))
    if missing:
        raise Invalid(f"{where}: missing {', '.join(missing)}")


def check_type(where: str, key: str, value, kind, what: str):
    if not isinstance(value, kind) or (kind is not bool and isinstance(value, bool)):
        raise Invalid(f"{where}: {key} must be {what}, not {value!r}")


def check_strings(where: str, key: str, value):
    if not isinstance(value, list) or not all(isinstance(v, str) for v in value):
        raise Invalid(f"{where}: {key} must be a list of strings, not {value!r}")


def check_path(where: str, path, folder: bool = False) -> str:
    """A path relative to its folder and inside it, as written (a trailing
    "/" only where a folder may be meant); returns it without that "/"."""
    if not isinstance(path, str) or not path:
        raise Invalid(f"{where}: path must be a non-empty string, not {path!r}")
    plain = path[:-1] if folder and path.endswith("/") else path
    parts = plain.split("/")
    if path.startswith("/") or re.match(r"^[A-Za-z]:", path):
        raise Invalid(f"{where}: {path!r} must be relative")
    if any(part in ("", ".", "..") for part in parts):
        raise Invalid(f"{where}: {path!r} must stay inside its folder (no empty, '.' or '..' parts)")
    bad = sorted({c for c in plain if c in FORBIDDEN})
    if bad or any(part.endswith((" ", ".")) for part in parts):
        raise Invalid(f"{where}: {path!r} is no Windows path (forbidden characters, or a part ending in ' ' or '.')")
    return plain


def check_exe(where: str, exe: dict):
    check_keys(where, exe, EXE_KEYS, {"path", "machine", "subsystem"})
    if exe["machine"] not in MACHINES:
        raise Invalid(f"{where}: machine must be one of {', '.join(sorted(MACHINES))}, not {exe['machine']!r}")
    if exe["subsystem"] not in SUBSYSTEMS:
        raise Invalid(f"{where}: subsystem must be gui or console, not {exe['subsystem']!r}")
    for key in STRING_KEYS:
        if key in exe:
            check_type(where, key, exe[key], str, "a string")
    if "version" in exe and exe["version"] is not False:
        check_type(where, "version", exe["version"], str, "a string or false")
    if exe.get("version") is False and any(key in exe for key in STRING_KEYS):
        raise Invalid(f"{where}: version = false means no version resource, so no "
                      f"{'/'.join(k for k in STRING_KEYS if k in exe)} either")
    for key in ("icon", "signed"):
        if key in exe:
            check_type(where, key, exe[key], bool, "true or false")
    if "size_kib" in exe:
        check_type(where, "size_kib", exe["size_kib"], (int, float), "a number of KiB")
    dotnet = exe.get("dotnet", False)
    if dotnet is not False:
        check_keys(f"{where} dotnet", dotnet, DOTNET_KEYS, set())
        if "anycpu" in dotnet:
            check_type(where, "dotnet.anycpu", dotnet["anycpu"], bool, "true or false")
        check_strings(where, "dotnet.references", dotnet.get("references", []))
        if exe["machine"] == "arm64":
            raise Invalid(f"{where}: a .NET program for arm64 cannot be made with mcs")
        if "imports" in exe:
            raise Invalid(f"{where}: a .NET program imports only mscoree.dll; leave imports out")
    if "imports" in exe:
        check_strings(where, "imports", exe["imports"])
        for item in exe["imports"]:
            dll, _, function = item.partition(":")
            if not dll.lower().endswith(".dll") or not re.fullmatch(r'[^\s"]+', function):
                raise Invalid(f"{where}: import {item!r} is not DLL.dll:Function")


def check_folder(where: str, row: dict) -> Folder:
    check_keys(where, row, FOLDER_KEYS, {"path", "program"})
    path = check_path(where, row["path"])
    where = f"{where} ({path})"
    check_type(where, "program", row["program"], str, "a string")
    check_type(where, "held_out", row.get("held_out", False), bool, "true or false")
    for key in ("classes", "also", "names"):
        check_strings(where, key, row.get(key, []))
    for key in ("exe", "file", "link"):
        if not isinstance(row.get(key, []), list):
            raise Invalid(f"{where}: {key} must be written as [[folder.{key}]] tables")
    seen: dict[str, str] = {}

    def claim(entry_where: str, entry_path: str):
        # Windows folds case, so two paths that differ only in case are one.
        key = entry_path.casefold()
        if key in seen:
            raise Invalid(f"{entry_where}: {entry_path!r} is laid out twice (also as {seen[key]!r})")
        seen[key] = entry_path

    exes = []
    for number, exe in enumerate(row.get("exe", []), 1):
        exe_where = f"{where} exe #{number}"
        check_exe(exe_where, exe)
        claim(exe_where, check_path(exe_where, exe["path"]))
        exes.append(exe["path"])
    for number, entry in enumerate(row.get("file", []), 1):
        file_where = f"{where} file #{number}"
        check_keys(file_where, entry, FILE_KEYS, {"path"})
        plain = check_path(file_where, entry["path"], folder=True)
        if entry["path"].endswith("/") and ("text" in entry or "size_kib" in entry):
            raise Invalid(f"{file_where}: {entry['path']!r} is an empty folder; it takes no text or size_kib")
        if "text" in entry and "size_kib" in entry:
            raise Invalid(f"{file_where}: give text or size_kib, not both")
        if "text" in entry:
            check_type(file_where, "text", entry["text"], str, "a string")
        if "size_kib" in entry:
            check_type(file_where, "size_kib", entry["size_kib"], (int, float), "a number of KiB")
        claim(file_where, plain)
    for number, link in enumerate(row.get("link", []), 1):
        link_where = f"{where} link #{number}"
        check_keys(link_where, link, LINK_KEYS, {"path", "target"})
        plain = check_path(link_where, link["path"])
        check_type(link_where, "target", link["target"], str, "a string")
        if link["target"].startswith("/") or re.match(r"^[A-Za-z]:", link["target"]):
            raise Invalid(f"{link_where}: target {link['target']!r} must be relative to the link's folder")
        landing = posixpath.normpath(posixpath.join(posixpath.dirname(plain), link["target"]))
        if landing == "." or landing.startswith("../") or landing == "..":
            raise Invalid(f"{link_where}: target {link['target']!r} leaves the folder")
        claim(link_where, plain)
    # Nothing may be laid out below a file or below a link.
    for entry_path in seen.values():
        for parent in PurePosixPath(entry_path).parents:
            holder = seen.get(str(parent).casefold())
            if holder is not None and (holder in exes or not _is_folder_entry(row, holder)):
                raise Invalid(f"{where}: {entry_path!r} lies below {holder!r}, which is no folder")
    main = row.get("main")
    if main is not None:
        check_type(where, "main", main, str, "a string")
        if through_links(row, main) not in exes:
            raise Invalid(f"{where}: main {main!r} is none of its [[folder.exe]] paths, nor one reached through "
                          f"a [[folder.link]]")
        if not row.get("names"):
            raise Invalid(f"{where}: a folder with a main needs the names a person would accept")
    for other in row.get("also", []):
        if through_links(row, other) not in exes:
            raise Invalid(f"{where}: also {other!r} is none of its [[folder.exe]] paths, nor one reached through "
                          f"a [[folder.link]]")
        if other == main:
            raise Invalid(f"{where}: {other!r} is main; it cannot be in also too")
    return Folder(path, main, row.get("names", []), row.get("classes", []), also=row.get("also", []),
                  held_out=row.get("held_out", False), row=row)


def through_links(row: dict, path: str) -> str:
    """The path that `path` names once the folder's links in it are
    followed: a shortcut may go through a link (scoop's `current`), as a
    program is started through it, to an executable laid out under the
    link's target."""
    links = {link["path"].casefold(): link["target"] for link in row.get("link", [])}
    parts = path.split("/")
    for _ in range(len(links) + 1):
        for end in range(1, len(parts)):
            target = links.get("/".join(parts[:end]).casefold())
            if target is not None:
                landing = posixpath.normpath(posixpath.join(posixpath.dirname("/".join(parts[:end])), target))
                parts = landing.split("/") + parts[end:]
                break
        else:
            break
    return "/".join(parts)


def _is_folder_entry(row: dict, path: str) -> bool:
    return any(entry["path"] == path + "/" for entry in row.get("file", []))


def read_layouts() -> list[Folder]:
    files = sorted(DATA.glob("*.toml"))
    if not files:
        raise Invalid(f"no layouts in {DATA}")
    folders: list[Folder] = []
    places: dict[str, str] = {}
    for toml in files:
        try:
            table = tomllib.loads(toml.read_text(encoding="utf-8"))
        except tomllib.TOMLDecodeError as error:
            raise Invalid(f"{toml.relative_to(ROOT)}: {error}")
        unknown = sorted(set(table) - {"folder"})
        if unknown:
            raise Invalid(f"{toml.relative_to(ROOT)}: unknown top-level key(s) {', '.join(unknown)}")
        for number, row in enumerate(table.get("folder", []), 1):
            folder = check_folder(f"{toml.relative_to(ROOT)} folder #{number}", row)
            folder.source = toml.name
            key = folder.path.casefold()
            if key in places:
                raise Invalid(f"{toml.relative_to(ROOT)} folder #{number}: {folder.path!r} is also in {places[key]}")
            places[key] = toml.name
            folders.append(folder)
    # A folder listed inside another must not collide with what the outer
    # one lays out itself.
    for outer in folders:
        for inner in folders:
            if inner is not outer and PurePosixPath(inner.path).is_relative_to(outer.path):
                rest = str(PurePosixPath(inner.path).relative_to(outer.path)).casefold()
                entries = [e["path"] for kind in ("exe", "file", "link") for e in outer.row.get(kind, [])]
                if any(e.casefold().rstrip("/") == rest for e in entries if not e.endswith("/")):
                    raise Invalid(f"{inner.path!r} is laid out as a file or link by {outer.path!r}")
    return folders


# -- generating the executables -----------------------------------------------


def exe_facts(exe: dict) -> dict:
    """The facts that make an executable's bytes: everything but where it
    lies and how big it is (the size is a sparse hole added afterwards). A
    .NET program's file name is a fact, for the compiler writes it into the
    version resource."""
    facts = {key: value for key, value in exe.items() if key not in ("path", "size_kib")}
    facts.setdefault("dotnet", False)
    if facts["dotnet"] is not False:
        facts["file"] = exe.get("original") or PurePosixPath(exe["path"]).name
    return facts


def cache_key(facts: dict) -> str:
    text = json.dumps({"recipe": RECIPE, "facts": facts}, sort_keys=True, ensure_ascii=False)
    return hashlib.sha256(text.encode("utf-8")).hexdigest()[:24]


def numbers(version: str) -> list[int]:
    """The four numbers of a fixed version part, from the version string's
    leading numbers ("128.0.3" gives 128, 0, 3, 0)."""
    found = [min(int(n), 65535) for n in re.findall(r"\d+", version)[:4]]
    return found + [0] * (4 - len(found))


def rc_string(text: str) -> str:
    """A wide resource-script string: quotes doubled, every character
    outside printable ASCII as a \\x escape, so windres needs no code page."""
    out = []
    for c in text:
        if c == '"':
            out.append('""')
        elif c == "\\":
            out.append("\\\\")
        elif " " <= c <= "~":
            out.append(c)
        else:
            out.extend(f"\\x{unit:04X}" for unit in _utf16_units(c))
    return 'L"' + "".join(out) + '"'


def _utf16_units(c: str) -> list[int]:
    data = c.encode("utf-16-le")
    return [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]


def version_strings(facts: dict) -> list[tuple[str, str]]:
    """The version resource's strings, exactly those the layout gives. The
    version string stands as both FileVersion and ProductVersion, as
    release builds carry them."""
    strings = [(name, facts[key]) for key, name in STRING_KEYS.items() if key in facts]
    if isinstance(facts.get("version"), str):
        strings += [("FileVersion", facts["version"]), ("ProductVersion", facts["version"])]
    return sorted(strings)


def resource_script(facts: dict) -> str:
    lines = []
    if facts.get("icon"):
        lines.append('1 ICON "app.ico"')
    strings = version_strings(facts)
    if facts.get("version") is not False and strings:
        fixed = ", ".join(str(n) for n in numbers(facts.get("version") or "0"))
        lines += ["1 VERSIONINFO", f"FILEVERSION {fixed}", f"PRODUCTVERSION {fixed}", "FILEOS 0x40004",
                  "FILETYPE 0x1", "BEGIN", '  BLOCK "StringFileInfo"', "  BEGIN", '    BLOCK "040904b0"', "    BEGIN"]
        lines += [f'      VALUE "{name}", {rc_string(value)}' for name, value in strings]
        lines += ["    END", "  END", '  BLOCK "VarFileInfo"', "  BEGIN", '    VALUE "Translation", 0x0409, 1200',
                  "  END", "END"]
    return "\n".join(lines) + "\n" if lines else ""


def imports_by_dll(facts: dict) -> dict[str, list[str]]:
    by_dll: dict[str, list[str]] = {}
    for item in facts.get("imports", []):
        dll, _, function = item.partition(":")
        if function not in by_dll.setdefault(dll, []):
            by_dll[dll].append(function)
    return dict(sorted(by_dll.items()))


def native_stub(facts: dict) -> str:
    """A program that ends at once. Each import is referenced by address,
    under the plain symbol its import library gives it, so the linker puts
    it into the import table without the program ever calling it."""
    underscore = "_" if facts["machine"] == "x86" else ""
    declarations, references = [], []
    for dll_number, functions in enumerate(imports_by_dll(facts).values()):
        for number in range(len(functions)):
            symbol = f"pw_import_{dll_number}_{number}"
            declarations.append(f'extern void {symbol}(void) __asm__("{underscore}{symbol}");')
            references.append(f"(void *){symbol}")
    if references:
        declarations.append("void *const kImports[] __attribute__((used)) = {" + ", ".join(references) + "};")
    if facts["subsystem"] == "gui":
        entry = ("#include <windows.h>\nint WINAPI WinMain(HINSTANCE a, HINSTANCE b, LPSTR c, int d) {\n"
                 "  (void)a; (void)b; (void)c; (void)d;\n  return 0;\n}\n")
    else:
        entry = "int main(void) { return 0; }\n"
    return "\n".join(declarations) + "\n" + entry


def run(command: list, cwd: Path):
    done = subprocess.run([str(c) for c in command], cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    if done.returncode != 0:
        raise Failure(f"{' '.join(str(c) for c in command)} failed in {cwd}:\n{done.stdout.strip()}")


def build_native(facts: dict, work: Path) -> Path:
    # Debian's archive has no MinGW-w64 toolchain for arm64, so an arm64
    # program is built as an x64 one and its COFF machine field is set to
    # 0xAA64 afterwards: PE32+ headers are the same for both, and nothing
    # here runs it.
    machine = "x86" if facts["machine"] == "x86" else "x64"
    triplet = "i686-w64-mingw32" if machine == "x86" else "x86_64-w64-mingw32"
    (work / "stub.c").write_text(native_stub(facts))
    inputs = ["stub.c"]
    script = resource_script(facts)
    if script:
        if facts.get("icon"):
            shutil.copyfile(WORK / "app.ico", work / "app.ico")
        (work / "app.rc").write_text(script)
        run([f"{triplet}-windres", "-i", "app.rc", "-o", "app.res.o"], work)
        inputs.append("app.res.o")
    # Each DLL's functions come from an import library made here from a
    # .def file, so that any function of any DLL can be imported by name.
    # Each is linked under a plain symbol and imported under its own name
    # ("symbol == name"), so a C++ name or a stdcall function of a 32-bit
    # DLL needs no decoration of its own.
    for number, (dll, functions) in enumerate(imports_by_dll(facts).items()):
        (work / f"imports{number}.def").write_text(f'LIBRARY "{dll}"\nEXPORTS\n' + "".join(
            f'  pw_import_{number}_{index} == "{function}"\n' for index, function in enumerate(functions)))
        run([f"{triplet}-dlltool", "-d", f"imports{number}.def", "-l", f"libimports{number}.a"], work)
        inputs.append(f"libimports{number}.a")
    subsystem = "-mwindows" if facts["subsystem"] == "gui" else "-mconsole"
    run([f"{triplet}-gcc-posix", "-O2", "-s", "-Wl,--no-insert-timestamp", subsystem, "-o", "out.exe", *inputs], work)
    out = work / "out.exe"
    if facts["machine"] == "arm64":
        data = bytearray(out.read_bytes())
        pe = int.from_bytes(data[0x3C:0x40], "little")
        data[pe + 4:pe + 6] = (0xAA64).to_bytes(2, "little")
        out.write_bytes(data)
    return out


def cs_string(text: str) -> str:
    """A C# string literal, every character but plain ASCII ones escaped."""
    plain = set(" .,-_()+&/'!#%:;=@[]^`{|}~")
    return '"' + "".join(c if c.isascii() and (c.isalnum() or c in plain) else "".join(
        f"\\u{unit:04x}" for unit in _utf16_units(c)) for c in text) + '"'


def build_dotnet(facts: dict, work: Path) -> Path:
    dotnet = facts["dotnet"]
    attributes = ["using System.Reflection;"]
    for key, attribute in (("description", "AssemblyTitle"), ("product", "AssemblyProduct"),
                           ("company", "AssemblyCompany")):
        if key in facts:
            attributes.append(f"[assembly: {attribute}({cs_string(facts[key])})]")
    if isinstance(facts.get("version"), str):
        fixed = ".".join(str(min(n, 65534)) for n in numbers(facts["version"]))
        attributes.append(f'[assembly: AssemblyVersion("{fixed}")]')
        attributes.append(f"[assembly: AssemblyFileVersion({cs_string(facts['version'])})]")
        attributes.append(f"[assembly: AssemblyInformationalVersion({cs_string(facts['version'])})]")
    references, uses = [], []
    for number, name in enumerate(dotnet.get("references", [])):
        if name in MONO_TYPES and (MONO_LIB / f"{name}.dll").exists():
            references.append(f"-r:{name}")
            uses.append(f"typeof({MONO_TYPES[name]})")
        else:
            # A stub assembly of that name holding one type, so that the
            # program references an assembly called as the real one is.
            space = "Stub" + re.sub(r"\W", "_", name)
            (work / f"stub{number}.cs").write_text(f"namespace {space} {{ public class Anchor {{ }} }}\n")
            run(["mcs", "-nologo", "-target:library", f"-out:{name}.dll", f"stub{number}.cs"], work)
            references.append(f"-r:{name}.dll")
            uses.append(f"typeof({space}.Anchor)")
    body = "".join(f"    System.GC.KeepAlive({use});\n" for use in uses)
    (work / "program.cs").write_text("\n".join(attributes) + "\nclass Program {\n  static void Main() {\n"
                                     + body + "  }\n}\n", encoding="ascii")
    platform = "anycpu" if dotnet.get("anycpu") else facts["machine"]
    target = "winexe" if facts["subsystem"] == "gui" else "exe"
    command = ["mcs", "-nologo", "-nowarn:7035", f"-target:{target}", f"-platform:{platform}",
               f"-out:{facts['file']}", *references, "program.cs"]
    if facts.get("icon"):
        command.append(f"-win32icon:{WORK / 'app.ico'}")
    run(command, work)
    return work / facts["file"]


def generate(key: str, facts: dict) -> str:
    """Builds one executable into the cache; runs in a worker process.
    Returns its cache key."""
    work = Path(tempfile.mkdtemp(prefix=key, dir=SCRATCH))
    try:
        out = build_dotnet(facts, work) if facts.get("dotnet") is not False else build_native(facts, work)
        if facts.get("signed"):
            signed = work / "signed.exe"
            run(["osslsigncode", "sign", "-certs", WORK / "signing-cert.pem", "-key", WORK / "signing-key.pem",
                 "-n", facts.get("product", "Release"), "-in", out, "-out", signed], work)
            out = signed
        staged = CACHE / f".{key}.partial"
        shutil.copyfile(out, staged)
        staged.replace(CACHE / f"{key}.exe")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return key


def icon_bytes() -> bytes:
    """The icon of the test fixtures, from their own generator."""
    path = ROOT / "tests" / "fixtures" / "make_fixture_data.py"
    spec = importlib.util.spec_from_file_location("make_fixture_data", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.icon()


def prepare():
    """The icon and a throwaway self-signed code-signing certificate, made
    once in the build folder."""
    for folder in (CACHE, SCRATCH):
        folder.mkdir(parents=True, exist_ok=True)
    icon = WORK / "app.ico"
    if not icon.exists():
        icon.write_bytes(icon_bytes())
    if not (WORK / "signing-cert.pem").exists():
        run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650", "-subj",
             "/CN=Pinwright Release Corpus Signer", "-keyout", "signing-key.pem.partial",
             "-out", "signing-cert.pem.partial"], WORK)
        (WORK / "signing-key.pem.partial").replace(WORK / "signing-key.pem")
        (WORK / "signing-cert.pem.partial").replace(WORK / "signing-cert.pem")


def generate_all(folders: list[Folder]) -> tuple[int, int]:
    """Every executable of the folders in the cache; returns how many
    distinct ones there are and how many had to be built."""
    prepare()
    wanted = {}
    for folder in folders:
        for exe in folder.row.get("exe", []):
            facts = exe_facts(exe)
            wanted.setdefault(cache_key(facts), facts)
    missing = {key: facts for key, facts in wanted.items() if not (CACHE / f"{key}.exe").exists()}
    if missing:
        with concurrent.futures.ProcessPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
            jobs = [pool.submit(generate, key, facts) for key, facts in missing.items()]
            for job in concurrent.futures.as_completed(jobs):
                job.result()
    return len(wanted), len(missing)


# -- laying out the tree -------------------------------------------------------


def sparse(path: Path, content: bytes, size_kib):
    """Writes the content and, for a size larger than it, extends the file
    with a hole: the file shows the size and costs no disk."""
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(content)
    if size_kib is not None and int(size_kib * 1024) > len(content):
        os.truncate(path, int(size_kib * 1024))


def lay_out(folders: list[Folder]):
    """The tree, laid out anew each run from the layouts alone. A folder
    link is a relative directory symlink, which Wine 8 shows as Windows
    shows a junction: a folder with the reparse-point attribute, listed
    through as its target, whose final path is the target's. A layout that
    copies a folder instead (a package manager set to copy rather than
    link) lists the copy's files again under the second path, so nothing
    here copies a folder."""
    if TREE.exists():
        shutil.rmtree(TREE)
    TREE.mkdir(parents=True)
    for folder in folders:
        base = TREE / folder.path
        base.mkdir(parents=True, exist_ok=True)
        for exe in folder.row.get("exe", []):
            content = (CACHE / f"{cache_key(exe_facts(exe))}.exe").read_bytes()
            sparse(base / exe["path"], content, exe.get("size_kib"))
        for entry in folder.row.get("file", []):
            target = base / entry["path"]
            if entry["path"].endswith("/"):
                target.mkdir(parents=True, exist_ok=True)
            else:
                sparse(target, entry.get("text", "").encode("utf-8"), entry.get("size_kib"))
        for link in folder.row.get("link", []):
            target = base / link["path"]
            target.parent.mkdir(parents=True, exist_ok=True)
            os.symlink(link["target"], target, target_is_directory=True)


# -- comparing -----------------------------------------------------------------


@dataclass
class Tally:
    folders: int = 0
    main: int = 0
    main_alone: int = 0  # the main right and nothing extra, whatever of `also` is missing
    names: int = 0
    first_names: int = 0  # named by the first of its accepted names, the one a person would type first
    extra: int = 0


def listing(paths: list[str], shown: int = 4) -> str:
    """Paths for a folder's line: a plug-in folder can have dozens listed,
    so past a few only how many more there are."""
    if len(paths) <= shown + 1:
        return ", ".join(paths)
    return ", ".join(paths[:shown]) + f" and {len(paths) - shown} more"


def compare(folders: list[Folder], shown: list[Folder], outcome: realworld.Outcome, show_scores: bool) -> Tally:
    """Prints one line per shown folder and adds them up. A folder's main
    is right when exactly its main and its `also` are listed inside it (for
    a folder without main: nothing), and right alone when the main is
    listed with nothing beyond its `also` (a folder of several programs
    whose others are missing); its name is right when the main is
    listed under one of the accepted names. Every other program listed
    inside a shown folder is an extra shortcut."""
    tally = Tally()
    width = max(len(folder.path) for folder in shown)
    owner = {path: owning_folder(path, folders) for path in outcome.chosen}
    for folder in shown:
        picked = sorted(p for p in outcome.chosen if owner[p] is folder)
        inner = [str(PurePosixPath(p).relative_to(folder.path)) for p in picked]
        expected = ([folder.main] if folder.main else []) + folder.also
        extra = [p for p in inner if p not in expected]
        main_ok = sorted(inner) == sorted(expected)
        name = outcome.chosen[f"{folder.path}/{folder.main}"] if folder.main in inner else None
        name_ok = main_ok if folder.main is None else accepted(name, folder.names)
        tally.folders += 1
        tally.main += main_ok
        tally.main_alone += (folder.main in inner if folder.main else not inner) and not extra
        tally.names += name_ok
        tally.first_names += name_ok and (folder.main is None or first_choice(name, folder.names))
        tally.extra += len(extra)
        status = "ok" if main_ok and name_ok else "MISS"
        shown_name = "-" if name is None else json.dumps(name, ensure_ascii=False)
        if folder.main in inner and not name_ok:
            shown_name += " (not accepted)"
        missing = [p for p in folder.also if p not in inner]
        notes = (f"  missing: {listing(missing)}" if missing else "") + (
            f"  extra: {listing(extra)}" if extra else "")
        print(f"{status:<4} {folder.path:<{width}}  chosen: {listing(inner) or '-'}"
              f"  expected: {listing(expected) or '-'}  name: {shown_name}{notes}")
        if show_scores and status == "MISS":
            print_scores(folder, outcome, TREE)
    for path in sorted(p for p in outcome.chosen if owner[p] is None):
        print(f"     outside every folder: {path}  name: {json.dumps(outcome.chosen[path], ensure_ascii=False)}")
    return tally


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", type=Path, default=ROOT / "build" / "windows" / "pinwright.exe",
                        help="the Pinwright build to measure (default: build/windows/pinwright.exe)")
    parser.add_argument("--scores", action="store_true", help="show the scores of the folders that miss")
    parser.add_argument("--held-out", action="store_true",
                        help="measure the held-out folders instead of the development ones")
    parser.add_argument("--only", metavar="GLOB",
                        help="show only the folders whose path matches GLOB (e.g. 'Internet/*')")
    parser.add_argument("--check", action="store_true",
                        help="only read and check the layouts and generate their executables; run nothing")
    options = parser.parse_args()
    exe = options.exe.resolve()
    try:
        folders = read_layouts()
        # The whole tree is laid out and listed even for --only: what
        # Pinwright makes of a folder depends on its neighbours (a category
        # of one program is another layout), so only the lines are fewer.
        matching = [f for f in folders if not options.only or fnmatch.fnmatchcase(f.path, options.only)]
        if not matching:
            raise Failure(f"no folder's path matches {options.only!r}")
        distinct, built = generate_all(folders)
        print(f"executables: {distinct} distinct, {built} built, {distinct - built} from the cache", flush=True)
        if options.check:
            print(f"layouts: {len(folders)} folders checked")
            return 0
        if not exe.is_file():
            raise Failure(f"no {exe}: build it with scripts/dev build, or name one with --exe")
        lay_out(folders)
        outcome = realworld.run_tool(exe, TREE, PREFIX, WORK)
    except Failure as failure:
        print(f"releases: {failure}", file=sys.stderr)
        return 1
    shown = [f for f in matching if f.held_out == options.held_out]
    which = "held-out" if options.held_out else "development"
    if not shown:
        print(f"no {which} folders")
        return 0
    tally = compare(folders, shown, outcome, options.scores)
    print(f"{which} set, {tally.folders} folders: main exe: {tally.main}/{tally.folders} "
          f"(alone, the others of several aside: {tally.main_alone}/{tally.folders}), "
          f"names: {tally.names}/{tally.folders} (the first of its names: {tally.first_names}/{tally.folders}), "
          f"extra shortcuts: {tally.extra}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
