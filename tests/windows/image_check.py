#!/usr/bin/python3
"""Usage: image_check.py IMAGE MAP

What the loader sees of the Windows image, and what Wine never puts to the
test: a 64-bit console program that Windows 7 SP1 still runs, entered at the
start routine with nothing run before it, linking nothing of the C runtime
but its import library and importing a few functions of the universal C
runtime alone, opting into address randomisation, with its manifest, within
6 KiB; and the tables behind it: the base relocations that let the loader
place it anywhere, the function table through which debuggers, crash dumps
and exceptions unwind its frames, and the rights of each section.

The relocation and function tables are read here from the raw bytes, as the
loader reads them: pefile stops at a bad entry, and would hide the fault.
"""

import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

SIZE_LIMIT = 6144
ENTRY_POINT = "start"
# Windows 7 SP1 and 8.1 refuse an image that asks for a later version.
NEWEST_VERSION = (6, 1)
IMPORTS = {
    "api-ms-win-crt-runtime-l1-1-0.dll": {"exit"},
    "api-ms-win-crt-stdio-l1-1-0.dll": {"__acrt_iob_func", "__stdio_common_vfprintf", "_read",
                                        "fflush"},
    "api-ms-win-crt-utility-l1-1-0.dll": {"rand", "srand"},
}
# What the map may load: the game's objects, its reader and the runtime's
# import library, and what the linker makes itself.
LINKED = re.compile(r"LOAD (CMakeFiles/\S*|libguess_reader\.a|\S*/libucrt\.a|dll stuff|linker stubs)")

DIR64 = pefile.RELOCATION_TYPE["IMAGE_REL_BASED_DIR64"]
# Fills a block of fixups out to a multiple of four bytes; it moves nothing.
ABSOLUTE = pefile.RELOCATION_TYPE["IMAGE_REL_BASED_ABSOLUTE"]
WRITE = pefile.SECTION_CHARACTERISTICS["IMAGE_SCN_MEM_WRITE"]
EXECUTE = pefile.SECTION_CHARACTERISTICS["IMAGE_SCN_MEM_EXECUTE"]
UNWIND_VERSION = 1
# jmp qword [rip + offset], as in an import thunk.
JUMP_THROUGH_CELL = b"\xff\x25"

MANIFEST_V1 = "urn:schemas-microsoft-com:asm.v1"
MANIFEST_V3 = "urn:schemas-microsoft-com:asm.v3"
WINDOWS_SETTINGS = "http://schemas.microsoft.com/SMI/2020/WindowsSettings"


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


def data_directory(pe, name):
    """The bytes of a data directory, empty when the image has none."""
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY[name]]
    if directory.VirtualAddress == 0 or directory.Size == 0:
        return b""
    return pe.get_data(directory.VirtualAddress, directory.Size)


def mapped_symbols(map_path, section=".text"):
    """(address, name) for each symbol that the map places in section."""
    symbols = []
    inside = False
    with open(map_path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            # An output section starts at the line's first column.
            if re.match(r"^\S", line):
                inside = line.startswith(section + " ")
                continue
            # A name, not a value the script places ("0x4 LONG ...") nor an
            # assignment or a PROVIDE.
            symbol = re.match(r"^\s+0x([0-9a-f]+)\s+(?!0x)([^=\[\s][^=]*)$", line)
            if inside and symbol:
                symbols.append((int(symbol.group(1), 16), symbol.group(2).strip()))
    return symbols


def check_headers(pe, size, fail):
    header = pe.FILE_HEADER
    optional = pe.OPTIONAL_HEADER
    if header.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]:
        fail(f"not an x86-64 image: machine {header.Machine:#x}")
    if optional.Magic != pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS:
        fail(f"not PE32+: magic {optional.Magic:#x}")
    if optional.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]:
        fail(f"not a console program: subsystem {optional.Subsystem}")
    for what, version in (
        ("subsystem", (optional.MajorSubsystemVersion, optional.MinorSubsystemVersion)),
        ("operating system", (optional.MajorOperatingSystemVersion,
                              optional.MinorOperatingSystemVersion)),
    ):
        if version > NEWEST_VERSION:
            fail(f"asks for {what} version {version[0]}.{version[1]}, above "
                 f"{NEWEST_VERSION[0]}.{NEWEST_VERSION[1]}: Windows 7 SP1 and 8.1 refuse it")
    flags = pefile.DLL_CHARACTERISTICS
    for flag in ("IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA",
                 "IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE", "IMAGE_DLLCHARACTERISTICS_NX_COMPAT"):
        if not optional.DllCharacteristics & flags[flag]:
            fail(f"DllCharacteristics {optional.DllCharacteristics:#x} lack {flag}")
    characteristics = pefile.IMAGE_CHARACTERISTICS
    # Relocations stripped would pin the image to its preferred base.
    if header.Characteristics & characteristics["IMAGE_FILE_RELOCS_STRIPPED"]:
        fail("marked as not relocatable")
    if not header.Characteristics & characteristics["IMAGE_FILE_LARGE_ADDRESS_AWARE"]:
        fail("not large-address aware")
    if header.TimeDateStamp != 0:
        fail(f"has a time stamp: {header.TimeDateStamp}")
    if size > SIZE_LIMIT:
        fail(f"the image is {size} bytes, more than {SIZE_LIMIT}")


def check_entry(pe, map_path, functions, fail):
    """Nothing runs before the start routine: no C runtime start-up, no
    thread-local callbacks, no delay-loaded imports."""
    names = {name: address for address, name in functions}
    entry = pe.OPTIONAL_HEADER.ImageBase + pe.OPTIONAL_HEADER.AddressOfEntryPoint
    if ENTRY_POINT not in names:
        fail(f"{map_path} names no {ENTRY_POINT} in .text")
    elif entry != names[ENTRY_POINT]:
        fail(f"entry point at {entry:#x}, {ENTRY_POINT} at {names[ENTRY_POINT]:#x}")
    if "play_game" not in names:
        fail(f"{map_path} names no play_game in .text")
    for directory in ("IMAGE_DIRECTORY_ENTRY_TLS", "IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"):
        if data_directory(pe, directory):
            fail(f"has a {directory} directory, whose code runs or loads before the game")
    with open(map_path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if line.startswith("LOAD ") and not LINKED.fullmatch(line.rstrip("\n")):
                fail(f"links more than the game and the runtime's import library: {line.strip()}")


def check_imports(pe, fail):
    imports = {}
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        names = {imported.name.decode("ascii", "replace") if imported.name else
                 f"ordinal {imported.ordinal}" for imported in entry.imports}
        imports.setdefault(entry.dll.decode("ascii", "replace").lower(), set()).update(names)
    if imports != IMPORTS:
        fail(f"imports {sorted((dll, sorted(names)) for dll, names in imports.items())}, "
             f"not {sorted((dll, sorted(names)) for dll, names in IMPORTS.items())}")


def manifest_bytes(pe, fail):
    """The manifest: the one resource, of type 24 and identifier 1."""
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    if resources is None:
        fail("no resources: no manifest")
        return None
    types = [entry.id for entry in resources.entries]
    if types != [pefile.RESOURCE_TYPE["RT_MANIFEST"]]:
        fail(f"resource types are {types}, not the manifest alone")
        return None
    names = resources.entries[0].directory.entries
    if [entry.id for entry in names] != [1]:
        fail(f"the manifest's identifiers are {[entry.id for entry in names]}, not 1")
        return None
    leaf = names[0].directory.entries[0].data.struct
    return pe.get_data(leaf.OffsetToData, leaf.Size)


def check_manifest(pe, fail):
    data = manifest_bytes(pe, fail)
    if data is None:
        return
    try:
        assembly = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        fail(f"the manifest is not well-formed XML: {error}")
        return
    # Each step with its namespace, as the loader reads them.
    if assembly.tag != f"{{{MANIFEST_V1}}}assembly" or assembly.get("manifestVersion") != "1.0":
        fail("no assembly of manifest version 1.0")
    v3 = {"v3": MANIFEST_V3, "settings": WINDOWS_SETTINGS}
    level = assembly.find("v3:trustInfo/v3:security/v3:requestedPrivileges/"
                          "v3:requestedExecutionLevel", v3)
    if level is None or level.get("level") != "asInvoker":
        fail("execution level is not asInvoker")
    if level is None or level.get("uiAccess") != "false":
        fail("uiAccess is not false")
    heap = assembly.find("v3:application/v3:windowsSettings/settings:heapType", v3)
    if heap is None or heap.text != "SegmentHeap":
        fail("heap type is not SegmentHeap")


def check_sections(pe, fail):
    for section in pe.sections:
        if section.Characteristics & WRITE and section.Characteristics & EXECUTE:
            fail(f"section {section_name(section)} is both writable and executable")


def relocation_entries(table, fail):
    """(type, rva, offset in the table) for each entry of the blocks of base
    relocations."""
    offset = 0
    while offset < len(table):
        if offset + 8 > len(table):
            fail(f"base relocation block at {offset:#x} of the directory is cut short")
            return
        page, size = struct.unpack_from("<II", table, offset)
        if size < 8 or size % 4 or offset + size > len(table):
            fail(f"base relocation block at {offset:#x} of the directory has a size of {size}")
            return
        for at in range(offset + 8, offset + size, 2):
            (word,) = struct.unpack_from("<H", table, at)
            yield word >> 12, page + (word & 0xFFF), at
        offset += size


def check_relocations(pe, fail):
    """Returns the rva of each fixup."""
    base = pe.OPTIONAL_HEADER.ImageBase
    end = base + pe.OPTIONAL_HEADER.SizeOfImage
    table = data_directory(pe, "IMAGE_DIRECTORY_ENTRY_BASERELOC")
    if not table:
        fail("no base relocation directory: the loader cannot move the image")
    fixups = set()
    for kind, rva, _ in relocation_entries(table, fail):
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


def check_unwind(pe, functions, fixups, fail):
    """Returns the count of functions with unwind data."""
    ranges = function_table(pe, fail)
    begins = {begin for begin, _ in ranges}
    base = pe.OPTIONAL_HEADER.ImageBase
    for address, name in functions + code_pointers(pe, fixups):
        rva = address - base
        # A function that is a jump alone allocates no stack, calls nothing
        # and saves no register: the convention wants no entry for it.
        if rva not in begins and not is_jump_alone(pe, rva):
            fail(f"{name} at {address:#x} has no entry in the function table")
    return len(ranges)


def main(image_path, map_path):
    failures = []
    fail = failures.append
    with open(image_path, "rb") as image:
        data = image.read()
    pe = pefile.PE(data=data, fast_load=True)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"],
    ])
    check_headers(pe, len(data), fail)
    functions = mapped_symbols(map_path)
    check_entry(pe, map_path, functions, fail)
    check_imports(pe, fail)
    check_manifest(pe, fail)
    check_sections(pe, fail)
    fixups = check_relocations(pe, fail)
    unwound = check_unwind(pe, functions, fixups, fail)
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        return 1
    print(f"all image checks passed: {len(data)} bytes, {len(fixups)} fixups, "
          f"{unwound} functions with unwind data")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[0])
    sys.exit(main(sys.argv[1], sys.argv[2]))
