#!/usr/bin/env python3
"""Reads the version information back from a Windows executable and checks it against the
project's version: the fixed part's numbers, the US English Unicode strings, and the translation
that points at them.

usage: check_version_resource.py WRESTOOL EXECUTABLE VERSION DESCRIPTION
"""
import struct
import subprocess
import sys

FIXED_INFO_SIGNATURE = 0xFEEF04BD
US_ENGLISH_UNICODE = "040904B0"


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def parse_block(data, offset):
    """One VS_VERSIONINFO-style block at offset: (key, value bytes, children, end offset)."""
    if offset + 6 > len(data):
        fail(f"a block header at {offset} runs past the resource's {len(data)} bytes")
    length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    if length < 6 or end > len(data):
        fail(f"a block at {offset} claims {length} bytes, the resource has {len(data)}")
    key_start = offset + 6
    key_end = key_start
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
        if key_end >= end:
            fail(f"the key of the block at {offset} has no terminator")
    key = data[key_start:key_end].decode("utf-16-le")
    position = (key_end + 2 + 3) & ~3
    # A text value counts its length in UTF-16 units, a binary one in bytes.
    value_size = value_length * 2 if value_type == 1 else value_length
    value = data[position:position + value_size]
    position = (position + value_size + 3) & ~3
    children = []
    while position < end:
        child = parse_block(data, position)
        children.append(child)
        position = (child[3] + 3) & ~3
    return key, value, children, end


def text(value):
    return value.decode("utf-16-le").rstrip("\0")


def main():
    if len(sys.argv) != 5:
        fail(__doc__.strip().splitlines()[-1])
    wrestool, executable, version, description = sys.argv[1:]
    numbers = [int(part) for part in version.split(".")]
    numbers += [0] * (4 - len(numbers))

    listing = subprocess.run([wrestool, "-l", "--type=16", executable], capture_output=True,
                             text=True, check=True).stdout.splitlines()
    if len(listing) != 1:
        fail(f"wants exactly one version resource, has: {listing}")
    data = subprocess.run([wrestool, "-x", "--raw", "--type=16", executable], capture_output=True,
                          check=True).stdout

    key, fixed, children, _ = parse_block(data, 0)
    if key != "VS_VERSION_INFO":
        fail(f"the resource's key is {key!r}")
    if len(fixed) < 52:
        fail(f"the fixed part has {len(fixed)} bytes, wants 52")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != FIXED_INFO_SIGNATURE:
        fail(f"the fixed part begins with {signature:#010x}, not {FIXED_INFO_SIGNATURE:#010x}")
    for name, most, least in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        found = [most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF]
        if found != numbers:
            fail(f"the {name} version is {found}, wants {numbers}")
    file_type = struct.unpack_from("<I", fixed, 36)[0]
    if file_type != 1:
        fail(f"the file type is {file_type}, not 1 (an application)")

    blocks = {child[0]: child for child in children}
    if set(blocks) != {"StringFileInfo", "VarFileInfo"}:
        fail(f"the blocks are {sorted(blocks)}")
    tables = blocks["StringFileInfo"][2]
    if [table[0].upper() for table in tables] != [US_ENGLISH_UNICODE]:
        fail(f"the string tables are {[table[0] for table in tables]}, wants {US_ENGLISH_UNICODE}")
    strings = {string[0]: text(string[1]) for string in tables[0][2]}
    wanted = {
        "FileDescription": description,
        "FileVersion": version,
        "InternalName": "difference",
        "OriginalFilename": "difference.exe",
        "ProductName": "difference",
        "ProductVersion": version,
    }
    for name, value in wanted.items():
        if strings.get(name) != value:
            fail(f"{name} is {strings.get(name)!r}, wants {value!r}")

    translations = blocks["VarFileInfo"][2]
    if [entry[0] for entry in translations] != ["Translation"]:
        fail(f"VarFileInfo holds {[entry[0] for entry in translations]}")
    translation = struct.unpack(f"<{len(translations[0][1]) // 2}H", translations[0][1])
    if translation != (0x0409, 0x04B0):
        fail(f"the translation is {[hex(n) for n in translation]}, wants US English, Unicode")
    print(f"version {version}: {strings}")


if __name__ == "__main__":
    main()
