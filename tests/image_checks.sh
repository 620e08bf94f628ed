#!/bin/bash
# Usage: image_checks.sh OBJDUMP IMAGE MAP
# What the loader sees of the Windows image: a 64-bit console program whose
# entry point is play_game itself, which links nothing of the C runtime but
# its import library, imports from two of the runtime's DLLs alone, opts into
# address randomisation, carries its manifest, and fits in 6 KiB (5632 bytes
# today). image_tables.py reads its relocations and function table.
set -u
objdump=$1
image=$2
map=$3
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

headers=$("$objdump" -p "$image") || {
  echo "FAIL: $objdump cannot read $image"
  exit 1
}
# The value after a name in the header dump, as printed: hexadecimal digits.
field() { awk -v name="$1" '$1 == name { print $2; exit }' <<<"$headers"; }

grep -q 'file format pei-x86-64' <<<"$headers" || fail "not an x86-64 PE image"
[ "$(field Magic)" = 020b ] || fail "not PE32+: magic $(field Magic)"
[ "$(field Subsystem)" = 00000003 ] || fail "not a console program: subsystem $(field Subsystem)"

# High-entropy addresses 0x20, dynamic base 0x40, no-execute data 0x100.
dll_flags=$((0x$(field DllCharacteristics)))
(((dll_flags & 0x160) == 0x160)) ||
  fail "DllCharacteristics $(field DllCharacteristics) lack high-entropy VA, dynamic base or NX"
# Relocations stripped (0x1) would pin the image to its preferred base.
characteristics=$(($(field Characteristics)))
(((characteristics & 0x1) == 0)) || fail "marked as not relocatable: $(field Characteristics)"
(((characteristics & 0x20) != 0)) || fail "not large-address aware: $(field Characteristics)"
entries=$(sed -n 's/^Entry \([0-9a-f]\) [0-9a-f]* \([0-9a-f]*\) .*/\1 \2/p' <<<"$headers")

pe_offset=$(od -An -tu4 -j60 -N4 "$image" | tr -d ' ')
stamp=$(od -An -tu4 -j$((pe_offset + 8)) -N4 "$image" | tr -d ' ')
[ "$stamp" = 0 ] || fail "has a time stamp: $stamp"

# The loader enters play_game directly: nothing runs before it, nor after it,
# neither start-up code nor thread-local callbacks.
entry=$(printf '%x' $((0x$(field ImageBase) + 0x$(field AddressOfEntryPoint))))
play_game=$(sed -n 's/^ *0x0*\([0-9a-f]*\) *play_game$/\1/p' "$map")
[ -n "$play_game" ] || fail "no play_game in $map"
[ "$entry" = "$play_game" ] || fail "entry point at $entry, play_game at $play_game"
grep -qx '9 00000000' <<<"$entries" || fail "has thread-local storage, whose callbacks run first"
grep -qx 'd 00000000' <<<"$entries" || fail "has delay-loaded imports"
linked=$(grep '^LOAD ' "$map" |
  grep -vE '^LOAD (CMakeFiles/[^ ]*|libguess_reader\.a|.*/libucrt\.a|dll stuff|linker stubs)$')
[ -z "$linked" ] || fail "links more than the game and the runtime's import library: $linked"

imports=$(awk '/^The Import Tables/ { inside = 1; next }
               /^[^ \t]/ { inside = 0 }
               inside && /DLL Name:/ { dll = $3 }
               inside && NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print dll, $3 }' \
  <<<"$headers" | LC_ALL=C sort)
expected_imports="api-ms-win-crt-stdio-l1-1-0.dll __acrt_iob_func
api-ms-win-crt-stdio-l1-1-0.dll __stdio_common_vfprintf
api-ms-win-crt-stdio-l1-1-0.dll _read
api-ms-win-crt-stdio-l1-1-0.dll fflush
api-ms-win-crt-utility-l1-1-0.dll rand
api-ms-win-crt-utility-l1-1-0.dll srand"
[ "$imports" = "$expected_imports" ] || fail "imports differ; got:
$imports"

# One resource: type 24 (the manifest), identifier 1. The dump indents type
# entries by three blanks, name entries by five, and leaves by eight.
resources=$(sed -n '/^The .rsrc Resource Directory section:/,/^ Resources start/p' <<<"$headers")
types=$(sed -n 's/^[0-9a-f]*   Entry: ID: \(0x[0-9a-f]*\),.*/\1/p' <<<"$resources")
names=$(sed -n 's/^[0-9a-f]*     Entry: ID: \(0x[0-9a-f]*\),.*/\1/p' <<<"$resources")
[ "$types" = 0x000018 ] || fail "resource types are not the manifest alone: $types"
[ "$names" = 0x000001 ] || fail "the manifest's identifier is not 1: $names"
leaf=$(sed -n 's/^[0-9a-f]*        Leaf: Addr: \(0x[0-9a-f]*\), Size: \(0x[0-9a-f]*\),.*/\1 \2/p' \
  <<<"$resources")
read -r manifest_rva manifest_size <<<"$leaf"
read -r rsrc_vma rsrc_file <<<"$("$objdump" -h "$image" | awk '$2 == ".rsrc" { print $4, $6 }')"
manifest=$(mktemp)
trap 'rm -f "$manifest"' EXIT
if [ -n "$leaf" ] && [ -n "$rsrc_vma" ]; then
  offset=$((manifest_rva + 0x$(field ImageBase) - 0x$rsrc_vma + 0x$rsrc_file))
  tail -c +$((offset + 1)) "$image" | head -c $((manifest_size)) >"$manifest"
else
  fail "no manifest resource to read"
fi

if ! command -v xmllint >/dev/null; then
  fail "xmllint not found (Debian: libxml2-utils): the manifest cannot be checked"
elif ! errors=$(xmllint --noout "$manifest" 2>&1); then
  fail "the manifest is not well-formed XML: $errors"
else
  # Each step with its namespace, as the loader reads them.
  v1='urn:schemas-microsoft-com:asm.v1'
  v3='urn:schemas-microsoft-com:asm.v3'
  settings='http://schemas.microsoft.com/SMI/2020/WindowsSettings'
  step() { echo "/*[local-name()='$1' and namespace-uri()='$2']"; }
  assembly=$(step assembly $v1)
  level=$assembly$(step trustInfo $v3)$(step security $v3)$(step requestedPrivileges $v3)
  level=$level$(step requestedExecutionLevel $v3)
  heap=$assembly$(step application $v3)$(step windowsSettings $v3)$(step heapType "$settings")
  value() { xmllint --xpath "string($1)" "$manifest" 2>/dev/null; }
  [ "$(value "$assembly/@manifestVersion")" = 1.0 ] || fail "no assembly of manifest version 1.0"
  [ "$(value "$level/@level")" = asInvoker ] || fail "execution level is not asInvoker"
  [ "$(value "$level/@uiAccess")" = false ] || fail "uiAccess is not false"
  [ "$(value "$heap")" = SegmentHeap ] || fail "heap type is not SegmentHeap"
fi

size=$(stat -c %s "$image")
[ "$size" -le 6144 ] || fail "the image is $size bytes, more than 6144"

[ "$failed" = 0 ] && echo "all image checks passed: $size bytes"
exit "$failed"
