#!/usr/bin/env python3
"""Writes src/utils/unicode_tables.cpp from the Unicode Character Database.

Usage: tools/gen_unicode_tables.py [UCD_DIR] [OUTPUT]
UCD_DIR defaults to /usr/share/unicode (Debian package unicode-data), OUTPUT to
src/utils/unicode_tables.cpp beside this script's repository.

The tables are compact: properties are sorted ranges of code points, and case
mappings are runs of code points that share one offset, either contiguous
(stride 1) or every other code point (stride 2, the alternating upper/lower
pairs of Latin Extended and friends). Mappings to more than one code point
come from SpecialCasing.txt (its unconditional entries only) in a small
separate table.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def parse_range(text):
    if ".." in text:
        first, last = text.split("..")
        return int(first, 16), int(last, 16)
    return int(text, 16), int(text, 16)


def unicode_data(ucd):
    """Yields (code point, fields) for every code point of UnicodeData.txt,
    expanding the <..., First> / <..., Last> range pairs."""
    first = None
    for fields in data_lines(os.path.join(ucd, "UnicodeData.txt")):
        cp = int(fields[0], 16)
        name = fields[1]
        if name.endswith(", First>"):
            first = cp
            continue
        if name.endswith(", Last>"):
            for c in range(first, cp + 1):
                yield c, fields
            first = None
            continue
        yield cp, fields


def merge(points):
    ranges = []
    for cp in sorted(set(points)):
        if ranges and ranges[-1][1] + 1 == cp:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp])
    return ranges


def property_points(path, name):
    points = []
    for fields in data_lines(path):
        if fields[1] == name:
            first, last = parse_range(fields[0])
            points.extend(range(first, last + 1))
    return points


def case_runs(mapping):
    """Groups single code point mappings {cp: target} into runs of equal
    offset with stride 1 or 2. A stride-2 run only skips code points that
    have no mapping, so the runs never overlap and a binary search by first
    code point finds the only candidate."""
    runs = []
    for cp in sorted(mapping):
        delta = mapping[cp] - cp
        if runs:
            run = runs[-1]
            first, last, run_delta, stride = run
            if run_delta == delta:
                if first == last and cp - last in (1, 2) and (cp - last == 1 or last + 1 not in mapping):
                    run[1], run[3] = cp, cp - last
                    continue
                if first != last and cp - last == stride and (stride == 1 or last + 1 not in mapping):
                    run[1] = cp
                    continue
        runs.append([cp, cp, delta, 1])
    return runs


def check_runs(runs, mapping):
    for (first, last, delta, stride), nxt in zip(runs, runs[1:] + [None]):
        assert nxt is None or last < nxt[0]
        for cp in range(first, last + 1):
            if (cp - first) % stride == 0:
                assert mapping[cp] == cp + delta
            else:
                assert cp not in mapping


def main():
    ucd = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "src", "utils", "unicode_tables.cpp")

    with open(os.path.join(ucd, "DerivedCoreProperties.txt"), encoding="utf-8") as f:
        version = re.search(r"DerivedCoreProperties-([0-9.]+)\.txt", f.readline()).group(1)

    simple_upper, simple_lower, numeric = {}, {}, []
    for cp, fields in unicode_data(ucd):
        if fields[2] in ("Nd", "Nl", "No"):
            numeric.append(cp)
        if fields[12]:
            simple_upper[cp] = int(fields[12], 16)
        if fields[13]:
            simple_lower[cp] = int(fields[13], 16)

    # Unconditional full mappings replace the simple ones.
    full_upper, full_lower = {}, {}
    for fields in data_lines(os.path.join(ucd, "SpecialCasing.txt")):
        if len(fields) > 4 and fields[4]:
            continue  # conditional (Final_Sigma, language-specific)
        cp = int(fields[0], 16)
        full_lower[cp] = [int(x, 16) for x in fields[1].split()]
        full_upper[cp] = [int(x, 16) for x in fields[3].split()]

    def split_mappings(simple, full):
        single, multi = dict(simple), {}
        for cp, target in full.items():
            single.pop(cp, None)
            if len(target) == 1:
                if target[0] != cp:
                    single[cp] = target[0]
            else:
                assert len(target) <= 3
                multi[cp] = target
        return single, multi

    upper_single, upper_multi = split_mappings(simple_upper, full_upper)
    lower_single, lower_multi = split_mappings(simple_lower, full_lower)
    upper_runs, lower_runs = case_runs(upper_single), case_runs(lower_single)
    check_runs(upper_runs, upper_single)
    check_runs(lower_runs, lower_single)

    derived = os.path.join(ucd, "DerivedCoreProperties.txt")
    properties = [
        ("kWhiteSpace", merge(property_points(os.path.join(ucd, "PropList.txt"), "White_Space"))),
        ("kAlphabetic", merge(property_points(derived, "Alphabetic"))),
        ("kNumeric", merge(numeric)),
        ("kCased", merge(property_points(derived, "Cased"))),
        ("kCaseIgnorable", merge(property_points(derived, "Case_Ignorable"))),
    ]

    out = []
    out.append("// Generated by tools/gen_unicode_tables.py from the Unicode Character")
    out.append(f"// Database {version}. Do not edit; run the script again instead.")
    out.append('#include "utils/unicode_tables.h"')
    out.append("")
    out.append("namespace pinwright::unicode_tables {")
    out.append("")
    out.append("namespace {")
    out.append("")

    def emit_array(name, type_name, rows, per_line):
        out.append(f"constexpr {type_name} {name}Data[] = {{")
        for i in range(0, len(rows), per_line):
            out.append("    " + " ".join(rows[i:i + per_line]))
        out.append("};")
        out.append("")

    for name, ranges in properties:
        emit_array(name, "Range", [f"{{0x{a:X}, 0x{b:X}}}," for a, b in ranges], 5)
    for name, runs in (("kUpper", upper_runs), ("kLower", lower_runs)):
        emit_array(name, "CaseRun", [f"{{0x{a:X}, 0x{b:X}, {d}, {s}}}," for a, b, d, s in runs], 3)
    for name, multi in (("kUpperMulti", upper_multi), ("kLowerMulti", lower_multi)):
        rows = []
        for cp in sorted(multi):
            target = multi[cp] + [0] * (3 - len(multi[cp]))
            rows.append(f"{{0x{cp:X}, {{{', '.join(f'0x{t:X}' for t in target)}}}}},")
        emit_array(name, "MultiCase", rows, 2)

    out.append("}  // namespace")
    out.append("")
    for name, _ in properties:
        out.append(f"const std::span<const Range> {name}({name}Data);")
    for name in ("kUpper", "kLower"):
        out.append(f"const std::span<const CaseRun> {name}({name}Data);")
    for name in ("kUpperMulti", "kLowerMulti"):
        out.append(f"const std::span<const MultiCase> {name}({name}Data);")
    out.append("")
    out.append("}  // namespace pinwright::unicode_tables")

    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
