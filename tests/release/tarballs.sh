#!/bin/sh
# Usage: tarballs.sh RELEASE_DIR VERSION MANPAGE LICENSE
# Each Linux tarball of RELEASE_DIR, guess-VERSION-MACHINE-linux.tar.gz, holds one folder of its
# name and in it the game for that machine, static, the configured manual page MANPAGE, the
# licence LICENSE and a README for that platform, and nothing else.
set -u
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../builds/proofs.sh"
release=$1 version=$2 manpage=$3 licence=$4
work=$release/../release-check
fresh_dir "$work"
for platform in "x86_64:Advanced Micro Devices X86-64" "aarch64:AArch64"; do
  folder=guess-$version-${platform%%:*}-linux
  tarball=$release/$folder.tar.gz
  [ -f "$tarball" ] || {
    fault "no tarball $tarball"
    continue
  }
  held=$(tar -tzf "$tarball" | sort) || fault "$tarball is no gzipped tar"
  due=$(printf '%s\n' "$folder/" "$folder/LICENSE" "$folder/README" "$folder/guess" \
    "$folder/guess.6" | sort)
  for name in $due; do
    printf '%s\n' "$held" | grep -qxF "$name" || fault "$tarball holds no $name"
  done
  for name in $held; do
    printf '%s\n' "$due" | grep -qxF "$name" || fault "$tarball holds $name, which it should not"
  done
  tar -xzf "$tarball" -C "$work" || continue
  check_static "$work/$folder/guess" "${platform#*:}"
  for pair in "guess.6:$manpage" "LICENSE:$licence"; do
    [ ! -f "$work/$folder/${pair%%:*}" ] || cmp -s "$work/$folder/${pair%%:*}" "${pair#*:}" ||
      fault "$tarball's ${pair%%:*} is not ${pair#*:}"
  done
  [ ! -f "$work/$folder/README" ] || grep -q "guess $version for" "$work/$folder/README" ||
    fault "$tarball's README does not start with the game's name and version, guess $version"
done
rm -rf "$work"
finish
