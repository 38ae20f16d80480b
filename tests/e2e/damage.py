"""Damaged copies of the test build's executables: resources that point
outside the file, forged sizes, files cut short."""

import struct
from pathlib import Path

RT_VERSION = 16


def _resource_data_entries(image: bytes, resource_type: int) -> list:
    """File offsets of the data entries of every resource of one type."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    section_count, = struct.unpack_from("<H", image, pe + 6)
    optional_size, = struct.unpack_from("<H", image, pe + 20)
    magic, = struct.unpack_from("<H", image, pe + 24)
    directories = pe + 24 + (112 if magic == 0x20B else 96)
    tree_rva, _ = struct.unpack_from("<II", image, directories + 2 * 8)
    sections = []
    for i in range(section_count):
        header = pe + 24 + optional_size + 40 * i
        virtual_size, address, raw_size, raw_offset = struct.unpack_from("<IIII", image, header + 8)
        sections.append((address, max(virtual_size, raw_size), raw_offset))
    tree = next(raw + tree_rva - address for address, size, raw in sections if address <= tree_rva < address + size)

    def entries(table):
        named, ids = struct.unpack_from("<HH", image, tree + table + 12)
        for i in range(named + ids):
            yield struct.unpack_from("<II", image, tree + table + 16 + 8 * i)

    found = []
    for name, types in entries(0):
        if name == resource_type:
            for _, languages in entries(types & 0x7FFFFFFF):
                for _, data in entries(languages & 0x7FFFFFFF):
                    found.append(tree + data)
    return found


def damaged_copy(source: Path, target: Path, damage: str) -> Path:
    image = bytearray(source.read_bytes())
    if damage == "version_outside_file":
        for entry in _resource_data_entries(image, RT_VERSION):
            struct.pack_into("<I", image, entry, 0x7FFF0000)
    elif damage == "version_size_forged":
        for entry in _resource_data_entries(image, RT_VERSION):
            struct.pack_into("<I", image, entry + 4, 0x7FFFFFF0)
    elif damage == "first_kilobyte":
        image = image[:1024]
    elif damage == "first_half":
        image = image[: len(image) // 2]
    else:
        raise ValueError(damage)
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(image)
    return target


DAMAGES = ["version_outside_file", "version_size_forged", "first_kilobyte", "first_half"]
