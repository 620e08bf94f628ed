# shellcheck shell=bash
# What the README's tests share: the README's blocks by name, read with the one reader of the
# README (documents/readme_reader.sh, which shipped.sh sources), a scratch clone in a
# scratch HOME, the sandbox that keeps the machine as it was, and a paste of commands into a
# user's shell. Sourced by bash scripts, after which a test reads its commands, calls sandbox,
# and pastes them.
. "$(dirname "$0")/../harness/lib.sh"
. "$(dirname "$0")/../harness/shipped.sh"
. "$(dirname "$0")/../harness/private_tmp.sh"
readme_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$readme_dir/../.." && pwd)
readme=$source_dir/README.md

# The README's command blocks, a row each: the name the tests give it, its section, a pattern (an
# extended regular expression) that one of its commands matches where the section has more than
# one block, and, for a block that no test pastes, why. readme.blocks checks that the rows pick
# every block of the README, each once.
readme_blocks='play|Play||
install|Install|cmake --install|
undo|Install|install_manifest|
deb|Install|cpack -G DEB|
windows|Windows||
release|Release|--workflow|
fuzz|Fuzz and benchmarks|reader_fuzz|
packages|Test|apt-get install|
suite|Test|ctest|the suite itself, these tests among it'

# Prints the numbers of the README's blocks, among the commands $1 (readme_commands'), in the
# section $2 with a command that matches the extended regular expression $3.
block_numbers() {
  printf '%s\n' "$1" | SECTION=$2 PATTERN=$3 awk -F '\t' '
    $1 == ENVIRON["SECTION"] && $4 ~ ENVIRON["PATTERN"] { print $2 }' | sort -nu
}

# Sets commands to the README's block named $1 in readme_blocks: a line "LINE<TAB>COMMAND" for
# each command. Sets section to its section.
readme_block() {
  row=$(printf '%s\n' "$readme_blocks" | grep "^$1|") || fail "no README block is named $1"
  IFS='|' read -r _ section pattern _ <<<"$row"
  all=$(readme_commands "$readme")
  blocks=$(block_numbers "$all" "$section" "$pattern")
  [ "$(printf '%s' "$blocks" | grep -c .)" = 1 ] ||
    fail "README.md's section '$section' has not one command block (\`\`\`sh)" \
      "${pattern:+with a command matching '$pattern' }but $(printf '%s' "$blocks" | grep -c .)"
  commands=$(printf '%s\n' "$all" | BLOCK=$blocks awk -F '\t' '$2 == ENVIRON["BLOCK"] {
    print $3 "\t" $4 }')
}

# Sets commands, as readme_block does, to the first command in backquotes in the README's section
# $1 that matches the extended regular expression $2.
readme_span() {
  section=$1
  commands=$(readme_spans "$readme" "$2" | SECTION=$1 awk -F '\t' '$1 == ENVIRON["SECTION"] {
    print $2 "\t" $3; exit }')
  [ -n "$commands" ] ||
    fail "README.md's section '$1' gives no command in backquotes matching '$2'"
}

# Adds to commands, first, the README's definition of sudo for root where there is no sudo (in
# its section on playing), as the README says to run it first.
sudo_first() {
  if [ "$(id -u)" = 0 ] && ! command -v sudo >/dev/null; then
    saved=$commands saved_section=$section
    readme_span Play '^sudo\(\)'
    commands="$commands
$saved" section=$saved_section
  fi
}

# Runs this test again in a private mount namespace, with the README's commands kept from the
# machine, in a fresh work folder $1 of the test's own: there overlays hold what they write to
# /usr, /etc and /var, a file system in memory what they write to /tmp, and every other folder but
# the work folder is read-only. Then makes a scratch clone of the project at $clone in a scratch
# HOME, $home. Where the namespace cannot be had, the test is skipped, saying why.
sandbox() {
  work=$1 home=$1/home clone=$1/home/guess
  if [ -z "${README_SANDBOX-}" ]; then
    [ "$(id -u)" = 0 ] ||
      skip "not root: no private mount namespace keeps what the README's commands write" \
        "outside the clone from the machine"
    # The clone has the files that git tracks.
    need git git "which files a clone of the project has is unknown" || finish
    [ -e "$source_dir/.git" ] ||
      skip "$source_dir is no git work tree: which files a clone of it has is unknown"
    tracked >/dev/null || fail "git cannot list the files of $source_dir"
    # Each of these is hidden by the sandbox's own overlay over it.
    case $work/ in
      /usr/* | /etc/* | /var/*)
        skip "the work folder $work is below a folder that the sandbox mounts over" ;;
    esac
    unshare --mount --propagation private true 2>/dev/null ||
      skip "unshare --mount fails here: no private mount namespace keeps what the README's" \
        "commands write outside the clone from the machine"
    README_SANDBOX=1 exec unshare --mount --propagation private "$0" "$@"
  fi
  fresh_dir "$work"
  mkdir -p "$clone" || fail "cannot make $clone"
  mount --bind "$work" "$work" || skip "cannot bind-mount $work in the sandbox"
  for tree in /usr /etc /var; do
    overlay "$tree" "$tree"
  done
  memory_over_tmp_for_test "$@"
  # A bind remount changes this namespace's mount of / alone, never the machine's.
  mount -o remount,bind,ro / || skip "cannot make / read-only in the sandbox"
  # The working tree's tracked files, not a clone of its last commit: the README as it stands and
  # the sources that the rest of the suite tests, and none that a clone would lack.
  (cd "$source_dir" && tracked -z | while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
  done | tar --null --no-recursion -T - -cf -) | tar -C "$clone" -xf - ||
    fail "cannot copy the tracked files of $source_dir to $clone"
  untracked=$(tracked --others --exclude-standard)
  [ -z "$untracked" ] || echo "note: not tracked by git, so not in the clone:" $untracked
  cd "$clone" || fail "cannot enter $clone"
}

# Mounts a file system in memory over /tmp, and binds back in place what the test needs from
# below it, as a clone or a build there has: the project, the game's texts program and the
# test's arguments ($1, the work folder, writable; the others read-only).
memory_over_tmp_for_test() {
  local path
  memory_over_tmp "$source_dir" "${GUESS_TEXTS%/*}" "$@" || skip "$why in the sandbox"
  for path in "${bound[@]}"; do
    [ "$path" = "$(realpath "$work")" ] || mount -o remount,bind,ro "$path" ||
      skip "cannot make $path read-only in the sandbox"
  done
}

# git's list of the project's files, with the options given; the project may be another user's.
tracked() {
  git -c safe.directory="$source_dir" -C "$source_dir" ls-files "$@"
}

# Mounts over the folder $2 an overlay of the folder $1, whose changes go to the work folder.
overlay() {
  layer=$work/overlay/${2##*/}
  mkdir -p "$layer/upper" "$layer/work" || fail "cannot make $layer"
  mount -t overlay overlay -o "lowerdir=$1,upperdir=$layer/upper,workdir=$layer/work" "$2" ||
    skip "cannot mount an overlay of $1 on $2 in the sandbox"
}

# Runs $commands (readme_block's) one by one in one shell of a user, from the clone, in the
# scratch HOME, with an environment of a user's own and the standard input given, its output in
# $work/$1.out and $work/$1.err, within the test's time (in_time). Notes a fault, naming the README
# line, for the first command that fails, after which a user would go no further, and returns 1;
# sets last to the line of the last command run, and command to that command.
paste_commands() {
  printf '%s\n' "$commands" >"$work/$1.commands"
  rm -f "$work/$1.result"
  echo "pasting README.md's commands ($section):"
  printf '%s\n' "$commands" | sed 's/^\([0-9]*\)\t/  README.md:\1: /'
  user=$(id -un)
  in_time env -i HOME="$home" PATH="$PATH" USER="$user" LOGNAME="$user" \
    SHELL=/bin/bash ${LANG+LANG="$LANG"} ${LC_ALL+LC_ALL="$LC_ALL"} \
    bash --norc --noprofile "$readme_dir/paste.sh" "$work/$1.commands" "$work/$1.result" \
    >"$work/$1.out" 2>"$work/$1.err"
  shell_status=$?
  last='' status=''
  read -r last status <"$work/$1.result" 2>/dev/null
  command=$(printf '%s\n' "$commands" | awk -F '\t' -v line="$last" '$1 == line { print $2 }')
  [ "$status" = 0 ] && [ "$shell_status" = 0 ] && return 0
  if [ -n "$status" ]; then
    fault "README.md:$last ($section): \`$command\` ended with status $status"
  else
    fault "README.md:${last:-?} ($section): the shell ended in \`$command\`:" \
      "$(describe_status "$shell_status") (of $time_left s)"
  fi
  echo "its last words, on standard error and output:"
  tail -n 15 "$work/$1.err"
  tail -n 15 "$work/$1.out"
  return 1
}

# Sets prompt to the game's prompt and won to its last line after a win, and guesses to every
# guess of its range, a line each, which wins a game whatever the secret.
game_texts() {
  game_text prompt
  prompt=$text
  game_text won
  won=$text
  # shellcheck disable=SC2046 # split into the numbers on purpose
  set -- $(printf '%s' "$prompt" | tr -c '0-9' ' ')
  # shellcheck disable=SC2034 # for the tests
  guesses=$(seq "$1" "$2")
}

# Notes a fault unless the last line of the output $1 is a prompt answered by a win: the game at
# the README line $2 played to its end.
check_won() {
  ending=$(tail -n 1 "$1" | tr -d '\r')
  [ "$ending" = "$prompt$won" ] || fault "README.md:$2 ($section): the game played every guess" \
    "of its range, and its last line is '$ending', not '$prompt$won'"
}

# Notes a fault unless the commands up to the README line $last put in the game $1, and it plays
# to a win.
check_installed() {
  if [ ! -x "$1" ]; then
    fault "README.md:$last ($section): no $1 is put in"
    return
  fi
  "$1" <<<"$guesses" >"$work/installed.out" 2>&1
  check_won "$work/installed.out" "$last"
}

# Pastes $commands, a command that shows the manual page, and notes a fault unless it shows one.
check_page() {
  paste_commands manpage </dev/null || return
  [ -s "$work/manpage.out" ] || fault "README.md:$last ($section): \`$command\` shows no page"
}

# Prints how the listing $2 differs from the listing $1: "+ LINE" for each line it adds, "- LINE"
# for each it lacks.
changes() {
  diff <(echo "$1") <(echo "$2") | sed -n 's/^>/+/p; s/^</-/p'
}
