#!/usr/bin/python3
"""Usage: move_image.py IMAGE BASE COPY

Writes COPY: IMAGE moved to the preferred base BASE (hexadecimal) by its own
base relocations, as a loader that places it there would move it: the new
ImageBase, every fixup applied, the checksum made anew. Wine loads an
executable at its preferred base and never moves it, so a game played with
the copy shows whether the relocation table moves everything that must move.
"""

import os
import sys

import pefile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import image_check  # noqa: E402


def main(image_path, base, copy_path):
    pe = pefile.PE(image_path, fast_load=True)
    failures = []
    table = image_check.data_directory(pe, "IMAGE_DIRECTORY_ENTRY_BASERELOC")
    delta = base - pe.OPTIONAL_HEADER.ImageBase
    moved = 0
    for kind, rva, _ in image_check.relocation_entries(table, failures.append):
        if kind == image_check.DIR64:
            pe.set_qword_at_rva(rva, (pe.get_qword_at_rva(rva) + delta) % (1 << 64))
            moved += 1
        elif kind != image_check.ABSOLUTE:
            failures.append(f"fixup at {rva:#x} is of type {kind}, which this does not apply")
    if failures or moved == 0:
        for failure in failures or ["no fixup to apply"]:
            print(f"FAIL: {failure}")
        return 1
    pe.OPTIONAL_HEADER.ImageBase = base
    pe.OPTIONAL_HEADER.CheckSum = pe.generate_checksum()
    pe.write(copy_path)
    print(f"{copy_path}: moved to {base:#x}, {moved} fixups applied")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.splitlines()[0])
    sys.exit(main(sys.argv[1], int(sys.argv[2], 16), sys.argv[3]))
