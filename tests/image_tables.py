"""Usage: image_tables.py IMAGE MAP

The tables of the Windows image that Wine never puts to the test: the base
relocations that let the loader place the image at a random address, the
function table through which debuggers, crash dumps and exceptions unwind the
game's frames, and the rights of each section.
"""

import re
import struct
import sys

import pefile

DIR64 = pefile.RELOCATION_TYPE["IMAGE_REL_BASED_DIR64"]
# Fills a block of fixups out to a multiple of four bytes; it moves nothing.
ABSOLUTE = pefile.RELOCATION_TYPE["IMAGE_REL_BASED_ABSOLUTE"]
WRITE = pefile.SECTION_CHARACTERISTICS["IMAGE_SCN_MEM_WRITE"]
EXECUTE = pefile.SECTION_CHARACTERISTICS["IMAGE_SCN_MEM_EXECUTE"]
UNWIND_VERSION = 1
# jmp qword [rip + offset], as in an import thunk.
JUMP_THROUGH_CELL = b"\xff\x25"


def section_name(section):
    return section.Name.rstrip(b"\0").decode("ascii", "replace")


def loaded_bytes(section):
    """The section's bytes from the file that the loader maps."""
    return section.get_data()[: min(section.SizeOfRawData, section.Misc_VirtualSize)]


def section_at(pe, rva, length):
    for section in pe.sections:
        start = section.VirtualAddress
        if start <= rva and rva + length <= start + len(loaded_bytes(section)):
            return section
    return None


def check_sections(pe, fail):
    for section in pe.sections:
        if section.Characteristics & WRITE and section.Characteristics & EXECUTE:
            fail(f"section {section_name(section)} is both writable and executable")


def data_directory(pe, name):
    """The bytes of a data directory, empty when the image has none."""
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY[name]]
    if directory.VirtualAddress == 0 or directory.Size == 0:
        return b""
    return pe.get_data(directory.VirtualAddress, directory.Size)


def relocation_entries(table, fail):
    """(type, rva) for each entry of the blocks of base relocations."""
    offset = 0
    while offset < len(table):
        if offset + 8 > len(table):
            fail(f"base relocation block at {offset:#x} of the directory is cut short")
            return
        page, size = struct.unpack_from("<II", table, offset)
        if size < 8 or size % 4 or offset + size > len(table):
            fail(f"base relocation block at {offset:#x} of the directory has a size of {size}")
            return
        for (word,) in struct.iter_unpack("<H", table[offset + 8:offset + size]):
            yield word >> 12, page + (word & 0xFFF)
        offset += size


def check_relocations(pe, fail):
    """Returns the rva of each fixup."""
    base = pe.OPTIONAL_HEADER.ImageBase
    end = base + pe.OPTIONAL_HEADER.SizeOfImage
    table = data_directory(pe, "IMAGE_DIRECTORY_ENTRY_BASERELOC")
    if not table:
        fail("no base relocation directory: the loader cannot move the image")
    fixups = set()
    for kind, rva in relocation_entries(table, fail):
        if kind == ABSOLUTE:
            continue
        if kind != DIR64:
            fail(f"fixup at {rva:#x} is of type {kind}, not DIR64")
            continue
        if rva in fixups:
            fail(f"two fixups at {rva:#x}: the address there would move twice")
        fixups.add(rva)
        if section_at(pe, rva, 8) is None:
            fail(f"fixup at {rva:#x} lies outside the image's loaded bytes")
            continue
        value = pe.get_qword_at_rva(rva)
        if not base <= value < end:
            fail(f"fixup at {rva:#x} holds {value:#x}, not an address inside the image")
    if table and not fixups:
        fail("the base relocation directory holds no fixup")
    # Every aligned 64-bit value that holds an address inside the image must
    # move with it.
    for section in pe.sections:
        data = loaded_bytes(section)
        first = -section.VirtualAddress % 8
        for offset in range(first, len(data) - 7, 8):
            value = int.from_bytes(data[offset:offset + 8], "little")
            rva = section.VirtualAddress + offset
            if base <= value < end and rva not in fixups:
                fail(f"address {value:#x} at {rva:#x} in {section_name(section)} has no fixup")
    return fixups


def function_table(pe, fail):
    """The (begin, end) of each entry of the function table, after checking them."""
    table = data_directory(pe, "IMAGE_DIRECTORY_ENTRY_EXCEPTION")
    if not table:
        fail("no exception directory: no frame of the game can be unwound")
    if len(table) % 12:
        fail(f"the exception directory's {len(table)} bytes are no whole count of entries")
    ranges = []
    for begin, end, unwind in struct.iter_unpack("<III", table[:len(table) - len(table) % 12]):
        code = section_at(pe, begin, end - begin) if begin < end else None
        if code is None or not code.Characteristics & EXECUTE:
            fail(f"function table entry {begin:#x}-{end:#x} is not a stretch of code")
        # The low three bits of the unwind data's first byte are its version.
        if section_at(pe, unwind, 4) is None or pe.get_data(unwind, 1)[0] & 7 != UNWIND_VERSION:
            fail(f"function at {begin:#x} has no valid unwind data at {unwind:#x}")
        if ranges and begin < ranges[-1][1]:
            fail(f"function table entry {begin:#x} is out of order or overlaps the one before")
        ranges.append((begin, end))
    return ranges


def mapped_functions(map_path):
    """(address, name) for each symbol that the map places in .text."""
    functions = []
    in_text = False
    with open(map_path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            # An output section starts at the line's first column.
            if re.match(r"^\S", line):
                in_text = line.startswith(".text ")
                continue
            # A name, not a value the script places ("0x4 LONG ...") nor an
            # assignment or a PROVIDE.
            symbol = re.match(r"^\s+0x([0-9a-f]+)\s+(?!0x)([^=\[\s][^=]*)$", line)
            if in_text and symbol:
                functions.append((int(symbol.group(1), 16), symbol.group(2).strip()))
    return functions


def is_jump_alone(pe, rva):
    return pe.get_data(rva, len(JUMP_THROUGH_CELL)) == JUMP_THROUGH_CELL


def code_pointers(pe, fixups):
    """(address, name) for each address of code that the image holds: the
    functions that the map does not name, such as the input's refill."""
    base = pe.OPTIONAL_HEADER.ImageBase
    pointers = []
    for rva in sorted(fixups):
        address = pe.get_qword_at_rva(rva)
        code = section_at(pe, address - base, 1) if address >= base else None
        if code is not None and code.Characteristics & EXECUTE:
            pointers.append((address, f"the function whose address is held at {rva:#x}"))
    return pointers


def check_unwind(pe, map_path, fixups, fail):
    """Returns the count of functions with unwind data."""
    ranges = function_table(pe, fail)
    begins = {begin for begin, _ in ranges}
    base = pe.OPTIONAL_HEADER.ImageBase
    functions = mapped_functions(map_path)
    if not any(name == "play_game" for _, name in functions):
        fail(f"{map_path} names no play_game in .text")
    for address, name in functions + code_pointers(pe, fixups):
        rva = address - base
        # A function that is a jump alone allocates no stack, calls nothing
        # and saves no register: the convention wants no entry for it.
        if rva not in begins and not is_jump_alone(pe, rva):
            fail(f"{name} at {address:#x} has no entry in the function table")
    return len(ranges)


def main(image_path, map_path):
    failures = []
    # The tables are read here, as the loader reads them, not by pefile.
    pe = pefile.PE(image_path, fast_load=True)
    check_sections(pe, failures.append)
    fixups = check_relocations(pe, failures.append)
    functions = check_unwind(pe, map_path, fixups, failures.append)
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        return 1
    print(f"relocations, function table and section rights hold: {len(fixups)} fixups, "
          f"{functions} functions with unwind data")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[0])
    sys.exit(main(sys.argv[1], sys.argv[2]))
