# Sourced by make_release.sh: one run at a time holds the checkout's lock; only a release is
# replaced, by a new one made beside it and swapped in with one rename, so that a run that fails
# or is killed at any moment leaves the earlier release as it was.
# shellcheck shell=bash

# shellcheck source=../shell/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/../shell/common.sh"
fail_label="release failed"
refuse() {
  fail_label="release refused" fail "$@"
}

# Held on file descriptor 9, which run/wine.sh closes for the Wine server that outlives its caller.
release_lock=build/release.lock

# hold_release_lock: takes the lock while this shell or anything it started lives, or refuses,
# naming a process that holds it and what it runs. The kernel drops it with its last holder: the
# file that a killed run leaves blocks no one.
hold_release_lock() {
  local recorded pid holders=()
  mkdir -p "${release_lock%/*}"
  # Not truncated, so that the holder's line stays for the refused to read.
  exec 9<>"$release_lock"
  if ! flock --nonblock 9; then
    # Closed, so that none of this shell's own processes is taken for a holder.
    exec 9>&-
    recorded=$(head -n 1 "$release_lock")
    pid=${recorded#pid }
    pid=${pid%%,*}
    mapfile -t holders < <(lock_holders)
    # The run that wrote the line, if it lives; else whatever of it still holds the lock.
    if [[ ! $pid =~ ^[0-9]+$ || " ${holders[*]} " != *" $pid "* ]]; then
      pid=$(working_process "${holders[@]}")
      [[ -z $pid ]] || recorded="pid $pid, left by a run that wrote [$recorded]"
    fi
    [[ -z $pid ]] ||
      recorded="$recorded: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | sed 's/ $//')"
    refuse "another release run is at work in this checkout (${recorded:-just starting})," \
      "holding $release_lock: wait for it, or stop it"
  fi
  printf 'pid %s, since %s\n' "$$" "$(date -u '+%Y-%m-%d %H:%M:%S UTC')" >"$release_lock"
}

# lock_holders: the processes, of those that this user can see, that hold the lock file open, in
# one pass over them all, which stays quick on a machine busy with thousands.
lock_holders() {
  local lock
  # As a pattern of find's, whose special characters stand for themselves.
  lock=$(realpath "$release_lock" | sed 's/[][*?\\]/\\&/g')
  # Processes that end during the pass, or whose files are not this user's to see, are passed over.
  { find /proc/[0-9]*/fd -maxdepth 1 -lname "$lock" 2>/dev/null || true; } | cut -d/ -f3 | sort -nu
}

# working_process PID...: one of the processes PID none of whose children is among them: of what a
# run left, one at work, not a shell that waits for it.
working_process() {
  local pid parents
  (($#)) || return 0
  parents=" $(ps -o ppid= -p "$(IFS=, && echo "$*")" | tr -s ' \n' '  ') "
  for pid; do
    [[ $parents == *" $pid "* ]] || { echo "$pid" && return 0; }
  done
}

# check_release_folder FOLDER: refuses a FOLDER that is no release, or one with unlisted entries.
check_release_folder() {
  local folder=$1 added
  [[ -e $folder ]] || return 0
  [[ -f $folder/SHA256SUMS ]] ||
    refuse "$folder is there and is no release folder (it has no SHA256SUMS): name another"
  added=$(LC_ALL=C comm -23 <(cd "$folder" && find . -mindepth 1 -maxdepth 1 ! -name SHA256SUMS \
    -printf '%P\n' | LC_ALL=C sort) <(sed 's/^[0-9a-f]\{64\} [ *]//' "$folder/SHA256SUMS" |
    LC_ALL=C sort))
  [[ -z $added ]] || refuse "$folder is a release with entries added that SHA256SUMS does not" \
    "list, which replacing it would delete: $(tr '\n' ' ' <<<"$added")(move them away)"
}

# place_release FOLDER FILE...: makes a release of the files and their SHA256SUMS beside FOLDER,
# checks it and writes it to disk, then swaps it with FOLDER in one rename and deletes the earlier
# release; a killed run leaves only FOLDER.incoming, which the next run deletes.
place_release() {
  local folder=$1 incoming=$1.incoming file error sums named
  shift
  # Two files of one name would be one in the release, the last copied.
  named=$(for file in "$@"; do echo "${file##*/}"; done | LC_ALL=C sort | uniq -d)
  [[ -z $named ]] || fail "two files would have one name in the release: $(tr '\n' ' ' <<<"$named")"
  # The release's files and folder are readable by all, whoever makes it.
  umask 022
  rm -rf "$incoming"
  mkdir -p "$incoming" || fail "cannot make $incoming"
  for file in "$@"; do
    [[ -f $file && -r $file ]] || fail "cannot read $file"
    error=$(cp -- "$file" "$incoming/" 2>&1) ||
      fail "cannot write $incoming/${file##*/}: ${error##*: }"
  done
  sums=$(cd "$incoming" && LC_ALL=C find . -maxdepth 1 -type f | sed 's|^\./||' | LC_ALL=C sort |
    xargs sha256sum --) || fail "cannot read the files of $incoming"
  error=$(printf '%s\n' "$sums" 2>&1 >"$incoming/SHA256SUMS") ||
    fail "cannot write $incoming/SHA256SUMS: ${error##*: }"
  (cd "$incoming" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not check"
  error=$(sync -- "$incoming"/* "$incoming" 2>&1) || fail "cannot write $incoming: $error"
  check_release_folder "$folder"
  swap_folders "$incoming" "$folder"
  rm -rf "$incoming"
}

# check_folders_swap FOLDER: refuses, before any work, where FOLDER's file system cannot swap two
# folders in one step (NFS, some FUSE ones), trying it on two empty folders beside FOLDER.
check_folders_swap() {
  local probe=$1.swap-probe swapped=true
  rm -rf "$probe".*
  mkdir -p "$probe.a" "$probe.b" || fail "cannot make folders beside $1"
  (swap_folders "$probe.a" "$probe.b") 2>/dev/null || swapped=false
  rm -rf "$probe".*
  $swapped ||
    refuse "the file system of $(dirname "$1") cannot swap two folders in one step (renameat2's" \
      "exchange), with which a release takes the earlier one's place: name a folder elsewhere"
}

# swap_folders NEW FOLDER: NEW and FOLDER, if there, swap names at once (renameat2's exchange).
swap_folders() {
  python3 - "$1" "$2" <<'SWAP' || fail "cannot put $1 in the place of $2"
import ctypes, os, sys
new, folder = (os.fsencode(name) for name in sys.argv[1:])
at_working_directory, no_replace, exchange = -100, 1, 2
libc = ctypes.CDLL(None, use_errno=True)
flags = exchange if os.path.lexists(folder) else no_replace
if libc.renameat2(at_working_directory, new, at_working_directory, folder, flags) != 0:
    sys.exit(os.strerror(ctypes.get_errno()))
SWAP
}
