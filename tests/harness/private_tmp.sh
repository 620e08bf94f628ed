# shellcheck shell=bash
# A /tmp of one's own, for a script run in a mount namespace of its own (unshare --mount), that
# .ci/run and the README tests' sandbox source.

# Mounts a file system in memory over /tmp and binds back in place each folder given that lies
# below /tmp, outer ones first, so that one inside another stays where it was: each is opened
# before the new /tmp hides it, and bound from its descriptor, since mount would otherwise
# resolve the descriptor to its path. Sets bound to those folders; returns 1, setting why, where
# it cannot.
# shellcheck disable=SC2034 # bound and why are for the caller
memory_over_tmp() {
  local path descriptors=() i fd
  bound=()
  for path; do
    [ -e "$path" ] && path=$(realpath "$path") || continue
    case $path/ in /tmp/*) bound+=("$path") ;; esac
  done
  [ "${#bound[@]}" = 0 ] ||
    mapfile -t bound < <(printf '%s\n' "${bound[@]}" | awk '{ print length, $0 }' | sort -n |
      cut -d' ' -f2- | uniq)
  for path in "${bound[@]}"; do
    exec {fd}<"$path" || {
      why="cannot open $path"
      return 1
    }
    descriptors+=("$fd")
  done
  mount -t tmpfs tmpfs /tmp || {
    why="cannot mount a file system in memory on /tmp"
    return 1
  }
  for i in "${!bound[@]}"; do
    path=${bound[$i]}
    mkdir -p "$path" && mount --no-canonicalize --bind "/proc/self/fd/${descriptors[$i]}" "$path" ||
      {
        why="cannot bind $path back under the new /tmp"
        return 1
      }
    fd=${descriptors[$i]}
    exec {fd}<&-
  done
}
