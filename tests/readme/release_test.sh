#!/bin/bash
# Usage: release_test.sh WORK_DIR
# The README's release, pasted in a scratch clone in the sandbox: its one workflow and the check
# of the sums pass, and leave in the folder the README names every artifact it lists, a tarball
# for each Linux, the Debian package and the Windows zip, with SHA256SUMS, and nothing else.
set -u
. "$(dirname "$0")/readme.sh"
need dpkg-shlibdeps dpkg-dev "no Debian package is built" || finish
need file file "no Debian package is built" || finish
sandbox "$@"

readme_block release
sudo_first
paste_commands release </dev/null || finish
folder=$(readme_part "$readme" '^## Release' | grep -o '`build-[a-z]*/[a-z]*/`' | head -n 1 |
  tr -d '`')
[ -n "$folder" ] || fail "README.md's section Release names no folder of the artifacts"
version=$(sed -n 's/^project(guess VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
held=$(ls "$folder" | sort)
due=$(printf '%s\n' "guess-$version-x86_64-linux.tar.gz" "guess-$version-aarch64-linux.tar.gz" \
  "guess_$version-1_amd64.deb" "guess-$version-win64.zip" SHA256SUMS | sort)
[ "$held" = "$due" ] || fault "README.md:$last ($section): $folder holds" $held "; due:" $due
finish
