#!/bin/bash
# Usage: include_graph.sh [--files] [SOURCE_DIR]
# Prints how the top-level folders of SOURCE_DIR (the project, by default) reach into each other:
# - includes: the #include "..." lines of the C++ files of one folder that name a file of another,
#   each resolved as the builds resolve it: from the including file's folder, then src/, tests/ and
#   the project's top;
# - builds: the CMake files of one folder that name a file or folder of another, by its path from
#   the project's top.
# A line a pair of folders, "FROM -> TO COUNT" ("." is the top); with --files, a line a reach,
# "includes FILE NAMED" or "builds CMAKE_FILE NAMED", for lint.folders to judge. Build trees (a
# folder with a CMakeCache.txt), .git and the linters' fixtures are left out.
set -u
files=false
if [ "${1-}" = --files ]; then
  files=true
  shift
fi
cd "${1:-$(dirname "$0")/../..}" || exit 2

# Each reach of a file into another folder than its own, as --files prints it.
reaches() {
  local file name dir source found
  find . \( -type d \( -name .git -o -exec test -e '{}/CMakeCache.txt' \; \) \
    -o -path ./tests/lint/fixtures \) -prune -o -type f -print | sed 's|^\./||' | sort |
    while IFS= read -r file; do
      case $file in
        *.cpp | *.hpp | *.h | *.cc | *.c)
          sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
            while IFS= read -r name; do
              for dir in "$(dirname "$file")" src tests .; do
                if [ -f "$dir/$name" ]; then
                  found=$(realpath -m --relative-to=. "$dir/$name")
                  echo "includes $file $found"
                  break
                fi
              done
            done
          ;;
        CMakeLists.txt | *.cmake | */CMakeLists.txt)
          # Paths from the top (${PROJECT_SOURCE_DIR}/..., ${CMAKE_SOURCE_DIR}/...), from the
          # file's own folder (${CMAKE_CURRENT_LIST_DIR}/..., ../...), from the folder whose
          # CMakeLists.txt reads it (${CMAKE_CURRENT_SOURCE_DIR}/...: its own, or for a *.cmake
          # file the top's, which includes those of cmake/), and in a CMake file of the top, any
          # path relative to it. Comments are left out.
          dir=$(dirname "$file") source=.
          [[ $file != *.cmake ]] && source=$dir
          sed 's/#.*//' "$file" | grep -oE '[^][:space:]()"]+' |
            sed -n -e 's#^\${\(PROJECT\|CMAKE\)_SOURCE_DIR}/##p' \
              -e "s#^\${CMAKE_CURRENT_LIST_DIR}/#$dir/#p" -e "s#^\.\./#$dir/../#p" \
              -e "s#^\${CMAKE_CURRENT_SOURCE_DIR}/#$source/#p" \
              -e "$([ "$dir" = . ] && echo 's#^\([A-Za-z]\)#\1#p')" |
            while IFS= read -r name; do
              name=$(realpath -m --relative-to=. "$name")
              [ -d "${name%%/*}" ] && echo "builds $file $name"
            done
          ;;
      esac
    done
}

# The top-level folder of a path; "." for a file of the top.
folder() {
  if [[ $1 == */* ]]; then
    echo "${1%%/*}"
  elif [ -d "$1" ]; then
    echo "$1"
  else
    echo .
  fi
}

if $files; then
  reaches
  exit 0
fi
reaches | while read -r kind from to; do
  from=$(folder "$from") to=$(folder "$to")
  [ "$from" = "$to" ] || echo "$kind $from -> $to"
done | sort | uniq -c | awk '
  $2 != kind { kind = $2; print kind ":" }
  { printf "  %s -> %s %d\n", $3, $5, $1 }'
