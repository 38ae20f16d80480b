"""A small reader of Windows shell link (.lnk) files, independent of the
shell's ShellLink object, for checking what Pinwright wrote."""

import struct
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

HAS_ID_LIST = 0x1
HAS_LINK_INFO = 0x2
HAS_NAME = 0x4
HAS_RELATIVE_PATH = 0x8
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80


@dataclass
class Lnk:
    flags: int
    show_command: int
    icon_index: int
    target: Optional[str]
    description: Optional[str]
    working_directory: Optional[str]
    arguments: Optional[str]
    icon_location: Optional[str]


def _c_string(data: bytes, offset: int, encoding: str) -> str:
    end = data.index(b"\0", offset)
    return data[offset:end].decode(encoding, errors="replace")


def _c_wstring(data: bytes, offset: int) -> str:
    end = offset
    while data[end : end + 2] != b"\0\0":
        end += 2
    return data[offset:end].decode("utf-16-le", errors="replace")


def _link_info_target(info: bytes) -> Optional[str]:
    header_size, flags = struct.unpack_from("<II", info, 4)
    if not flags & 0x1:  # VolumeIDAndLocalBasePath
        return None
    base_offset, _, suffix_offset = struct.unpack_from("<III", info, 16)
    if header_size >= 0x24:
        base_unicode, suffix_unicode = struct.unpack_from("<II", info, 28)
        if base_unicode:
            return _c_wstring(info, base_unicode) + (_c_wstring(info, suffix_unicode) if suffix_unicode else "")
    return _c_string(info, base_offset, "cp1252") + _c_string(info, suffix_offset, "cp1252")


def read_lnk(path) -> Lnk:
    data = Path(path).read_bytes()
    header_size, = struct.unpack_from("<I", data, 0)
    assert header_size == 0x4C, f"{path} is not a shell link"
    flags, = struct.unpack_from("<I", data, 0x14)
    icon_index, show_command = struct.unpack_from("<iI", data, 0x38)
    pos = 0x4C
    if flags & HAS_ID_LIST:
        size, = struct.unpack_from("<H", data, pos)
        pos += 2 + size
    target = None
    if flags & HAS_LINK_INFO:
        size, = struct.unpack_from("<I", data, pos)
        target = _link_info_target(data[pos : pos + size])
        pos += size

    def string(flag):
        nonlocal pos
        if not flags & flag:
            return None
        count, = struct.unpack_from("<H", data, pos)
        pos += 2
        if flags & IS_UNICODE:
            text = data[pos : pos + 2 * count].decode("utf-16-le", errors="replace")
            pos += 2 * count
        else:
            text = data[pos : pos + count].decode("cp1252", errors="replace")
            pos += count
        return text[:-1] if text.endswith("\0") else text  # Wine counts the NUL

    description = string(HAS_NAME)
    string(HAS_RELATIVE_PATH)
    working_directory = string(HAS_WORKING_DIR)
    arguments = string(HAS_ARGUMENTS)
    icon_location = string(HAS_ICON_LOCATION)
    return Lnk(flags, show_command, icon_index, target, description, working_directory, arguments, icon_location)
