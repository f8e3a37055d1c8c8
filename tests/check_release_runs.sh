#!/usr/bin/env bash
# Checks that a release run never loses a release, on small releases made for the test, in the
# case CASE:
# - one_run_at_a_time: a second run of release/make_release.sh in a checkout where one is at work
#   is refused at once, in one line naming the first and what it runs, having made nothing but the
#   lock; once the first is killed alone, a run is refused naming what the first left holding the
#   lock, and once that ends, the lock file left blocks no one (the runs are copies of the script,
#   whose git is a stand-in that holds the first run where it reads the tree);
# - ended_runs_leave_nothing: a run ended while its workflows run, in each way that a run ends
#   (INT, TERM or HUP to its process group, KILL of the group, KILL of its first process alone),
#   leaves no process of its own within 5 s, nothing beside the earlier release, which it keeps,
#   and no lock that refuses the next run (the runs are copies of the script, whose cmake is a
#   stand-in whose builds wait, with a compiler of their own, until they are killed);
# - replaced_whole: a release made again takes the earlier one's place whole: a reader never finds
#   the folder missing or other than one release that checks, even as runs are killed at every
#   stage; a run whose file cannot be read fails and leaves the earlier release as it was;
# - foreign_folder_refused: a folder with no SHA256SUMS, and a release with entries added, are
#   refused, naming them, and left as they were;
# - full_disk_keeps_earlier: a release that does not fit on its file system fails, naming the
#   file that could not be written, and keeps the earlier release (on a small tmpfs in a user
#   namespace: skipped where user namespaces are refused).
#
# usage: check_release_runs.sh CASE
set -u -o pipefail
tests=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$tests/common.sh"
# The release swaps its folders with python3, as the release's prerequisites have it; every case
# but the lock's makes releases.
if [[ ${1-} != one_run_at_a_time ]] && ! command -v python3 >/dev/null; then
  echo "skipped: python3 not found, with which the release swaps its folder into place"
  exit 77
fi
# The case of the full disk runs again in a user namespace of its own, and makes its scratch there.
if [[ ${1-} == full_disk_keeps_earlier && ${2-} != inside ]]; then
  if user_namespaces_refused; then
    echo "skipped: this system refuses a user namespace here: $refusal"
    exit 77
  fi
  exec unshare --map-root-user --mount bash "$0" full_disk_keeps_earlier inside
fi
make_scratch

# in_a_run COMMAND...: a function of release_folder.sh, run in a process of its own, as a release
# run is, with the release's own messages.
in_a_run() {
  # shellcheck source=../release/release_folder.sh
  (unset check_name && . "$tests/../release/release_folder.sh" && "$@")
}

# release_of FOLDER CONTENT...: a release in FOLDER, made by place_release, of one file for each
# CONTENT, named file<N>.
release_of() {
  local folder=$1 index=0 files=()
  shift
  rm -rf "$scratch/files.$$"
  mkdir "$scratch/files.$$"
  for content in "$@"; do
    index=$((index + 1))
    printf '%s\n' "$content" >"$scratch/files.$$/file$index"
    files+=("$scratch/files.$$/file$index")
  done
  in_a_run place_release "$folder" "${files[@]}"
}

# inputs_are_released FOLDER: FOLDER holds the files of the last release_of, as it gave them.
inputs_are_released() {
  diff -r --exclude=SHA256SUMS "$scratch/files.$$" "$1" >/dev/null
}

# expect_release FOLDER SUMS: FOLDER holds the release whose SHA256SUMS is SUMS, whole and nothing
# more.
expect_release() {
  [[ -f $1/SHA256SUMS ]] || fail "$1 has no SHA256SUMS"
  [[ $(<"$1/SHA256SUMS") == "$2" ]] || fail "$1 is another release: $(cat "$1/SHA256SUMS")"
  (cd "$1" && sha256sum --check --quiet SHA256SUMS) || fail "$1 does not check"
  in_a_run check_release_folder "$1" 2>/dev/null ||
    fail "$1 holds more than its release: $(ls -A "$1")"
}

case ${1-} in
  one_run_at_a_time)
    checkout=$scratch/checkout
    mkdir -p "$checkout/stand-ins"
    cp -R "$tests/../release" "$tests/../shell" "$checkout/"
    # Holds a run in `git status` for as long as hold_file is there, and lets any other run go on
    # to its refusal of a tree that git cannot read. It waits on a pipe that nothing writes to, so
    # that it starts no process that could be taken for the one at work.
    mkfifo "$scratch/silent"
    cat >"$checkout/stand-ins/git" <<'GIT'
#!/bin/bash
if [[ -n ${hold_file-} ]]; then
  echo "$$" >"$hold_file.reached"
  exec 5<>"$silent"
  while [[ -e $hold_file ]]; do read -r -t 0.1 -u 5 _; done
fi
echo "the stand-in of git" >&2
exit 1
GIT
    chmod +x "$checkout/stand-ins/git"
    # Bounded, so that a run that waits for the lock fails instead of holding up the tests.
    run_release() {
      PATH=$checkout/stand-ins:$PATH timeout 20 bash "$checkout/release/make_release.sh"
    }
    touch "$scratch/hold"
    # The first run leads a process group of its own, so that it can be killed with its git.
    PATH=$checkout/stand-ins:$PATH hold_file=$scratch/hold silent=$scratch/silent setsid \
      bash "$checkout/release/make_release.sh" >"$scratch/first.out" 2>&1 &
    first=$!
    for _ in $(seq 100); do
      [[ -e $scratch/hold.reached ]] && break
      sleep 0.1
    done
    [[ -e $scratch/hold.reached ]] ||
      fail "the first run never reached git: $(cat "$scratch/first.out")"

    check_name="a second run at once"
    started=$SECONDS
    run_release >"$scratch/second.out" 2>"$scratch/second.err" && fail "the second run passed"
    ((SECONDS - started <= 5)) || fail "the second run took $((SECONDS - started)) s to refuse"
    [[ $(wc -l <"$scratch/second.err") == 1 && ! -s $scratch/second.out ]] ||
      fail "it says more than one line: $(cat "$scratch/second.out" "$scratch/second.err")"
    named="^release refused: another release run is at work in this checkout (pid $first, since"
    grep -q "$named .* UTC: bash $checkout/release/make_release.sh), " "$scratch/second.err" ||
      fail "it does not name the first run: $(cat "$scratch/second.err")"
    made=$(cd "$checkout" && find build -mindepth 1)
    [[ $made == build/release.lock ]] || fail "it made more than the lock: $made"
    echo "refused: $(cat "$scratch/second.err")"

    check_name="a lock held by what a killed run left"
    # Killed alone, the run leaves its git, which holds the lock and is named in the refusal.
    kill -KILL "$first"
    wait "$first" 2>/dev/null
    git_pid=$(<"$scratch/hold.reached")
    run_release >"$scratch/third.out" 2>&1 && fail "the third run passed"
    named="^release refused: another release run is at work in this checkout (pid $git_pid, left by"
    named+=" a run that wrote \[pid $first, since [^]]*\]: /bin/bash $checkout/stand-ins/git status"
    grep -q "$named" "$scratch/third.out" ||
      fail "it does not name the git left running: $(cat "$scratch/third.out")"
    echo "refused: $(cat "$scratch/third.out")"

    check_name="a lock left by a killed run"
    rm -f "$scratch/hold"
    for _ in $(seq 50); do
      [[ -e /proc/$git_pid ]] || break
      sleep 0.1
    done
    [[ -s $checkout/build/release.lock ]] || fail "the killed run left no lock file"
    run_release >"$scratch/fourth.out" 2>&1 && fail "the stand-in git let the run pass"
    grep -q '^release refused: git cannot read .*the stand-in of git' "$scratch/fourth.out" ||
      fail "the run did not get past the lock: $(cat "$scratch/fourth.out")"
    echo "after a killed run: $(tail -n 1 "$scratch/fourth.out")"
    ;;

  ended_runs_leave_nothing)
    checkout=$scratch/checkout
    mkdir -p "$checkout/stand-ins"
    cp -R "$tests/../release" "$tests/../shell" "$checkout/"
    cat >"$checkout/stand-ins/git" <<'GIT'
#!/bin/sh
case $1 in
  log) echo 1767225600 ;;
  tag) echo v1.0.0 ;;
esac
GIT
    # Configures, lists two package workflows, gives the packages' time, writes the notes and an
    # empty record of the sources of notices, and builds until killed, noting each build's process
    # and its compiler's, and the timeout that the compiler runs under as the program's cases run
    # it (in a process group of its own), in started_file; with fail_file there, configures nothing.
    cat >"$checkout/stand-ins/cmake" <<'CMAKE'
#!/bin/bash
case $1 in
  --preset)
    [[ ! -e $fail_file ]] || { echo "the stand-in configures nothing" >&2; exit 1; }
    mkdir -p "build/$2" && printf '%s\n' version=1.0.0 source_package=difference-1.0.0.tar.gz \
      "packaging_tools='lintian=lintian rpmlint=rpmlint'" sources_cache=build/sources \
      >"build/$2/build_facts.sh"
    ;;
  --list-presets=workflow) printf '  "%s"\n' first-package second-package ;;
  -D)
    for argument; do
      [[ $argument != notes=* ]] || echo "notes" >"${argument#notes=}"
      [[ $argument != */package_time.cmake ]] || echo 1767225600
      [[ $argument != record=* ]] || : >"${argument#record=}"
    done
    ;;
  --build)
    timeout 600 bash -c 'echo "$$" >"$1"; exec sleep 600' - "$started_file.$$" &
    until [[ -s $started_file.$$ ]]; do sleep 0.1; done
    echo "$$ $! $(<"$started_file.$$")" >>"$started_file"
    wait
    ;;
esac
CMAKE
    for tool in lintian rpmlint; do
      printf '#!/bin/sh\nexit 1\n' >"$checkout/stand-ins/$tool"
    done
    chmod +x "$checkout/stand-ins/"*
    export fail_file=$scratch/fail started_file=$scratch/started
    # Where the check fails, what the runs left is ended with it.
    # shellcheck disable=SC2046 # one process a word
    trap 'kill -KILL ${first-} $(cat "$started_file" 2>/dev/null) 2>/dev/null; rm -rf "$scratch"' \
      EXIT
    # Bounded, so that a run that waits for anything fails instead of holding up the tests.
    next_run() {
      PATH=$checkout/stand-ins:$PATH timeout 60 bash "$checkout/release/make_release.sh"
    }
    # The processes that hold the checkout's lock open, which ps cannot tell from others, in one
    # pass over all, which stays quick on a loaded machine.
    lock_holders() {
      { find /proc/[0-9]*/fd -maxdepth 1 -lname "$checkout/build/release.lock" 2>/dev/null ||
        true; } | cut -d/ -f3 | sort -nu
    }
    earlier=$checkout/build/release-1.0.0
    mkdir -p "$earlier" && : >"$earlier/SHA256SUMS"
    # A table: the way the run is ended, and the signal with which it ends.
    while read -r way signal; do
      check_name=$way
      rm -f "$started_file" "$fail_file"
      # The first process leads a process group of its own, as a run started from a terminal does,
      # and has INT at its default, which a command started in the background inherits ignored
      # from a shell without job control, as this one. It is no child of this shell's, which would
      # report the signal that ends it.
      (cd "$checkout" || exit
      PATH=$checkout/stand-ins:$PATH setsid env --default-signal=INT bash release/make_release.sh \
        >"$scratch/run.out" 2>&1 &
      echo "$!" >"$scratch/first")
      first=$(<"$scratch/first")
      for _ in $(seq 200); do
        [[ -f $started_file && $(wc -l <"$started_file") == 2 ]] && break
        sleep 0.1
      done
      [[ -f $started_file && $(wc -l <"$started_file") == 2 ]] ||
        fail "the run never had its two workflows building: $(cat "$scratch/run.out")"
      # What ran before the end: the run, its workflows' builds, timeouts and compilers.
      read -ra processes < <(echo "$first" "$(tr '\n' ' ' <"$started_file")")
      mkdir "$earlier.incoming"
      if [[ $way == kill_first_alone ]]; then
        kill -KILL "$first"
      else
        kill -s "$signal" -- "-$first"
      fi
      tenths=0
      while ((tenths < 50)); do
        # Dead ones that nothing has reaped yet (<defunct>) are gone all the same.
        left=$(ps -o pid=,stat=,args= -p "$(IFS=, && echo "${processes[*]}")" |
          grep -v '^ *[0-9]* Z')
        [[ -n $left || -n $(lock_holders) ]] || break
        sleep 0.1
        tenths=$((tenths + 1))
      done
      [[ -z $left ]] || fail "left running after 5 s: $left"
      holding=$(lock_holders)
      [[ -z $holding ]] || fail "the lock is still held after 5 s by: $(ps -o pid=,args= -p \
        "$(tr '\n' , <<<"$holding")")"
      [[ -f $earlier/SHA256SUMS && ! -s $earlier/SHA256SUMS ]] ||
        fail "the earlier release is not kept: $(ls -A "$earlier")"
      # Only a trap clears what the run left: KILL leaves it for the next run that gets so far.
      [[ $signal == KILL || ! -e $earlier.incoming ]] || fail "$earlier.incoming is left behind"

      touch "$fail_file"
      next_run >"$scratch/next.out" 2>&1 && fail "the stand-in cmake let the next run pass"
      grep -q '^release failed: cannot configure the release preset' "$scratch/next.out" ||
        fail "the next run did not get past the lock: $(cat "$scratch/next.out")"
      rm -rf "$earlier.incoming"
      echo "$way: nothing left after $((tenths / 10)).$((tenths % 10)) s or less;" \
        "the next run: $(tail -n 1 "$scratch/next.out")"
    done <<'WAYS'
interrupted INT
terminated TERM
hung_up HUP
group_killed KILL
kill_first_alone KILL
WAYS
    ;;

  replaced_whole)
    folder=$scratch/build/release-1.0.0
    release_of "$folder" "the earlier release" "its second file" || fail "no first release"
    inputs_are_released "$folder" || fail "the first release holds other files than it was given"
    earlier=$(<"$folder/SHA256SUMS")
    check_name="a run that fails"
    in_a_run place_release "$folder" "$scratch/files.$$/file1" "$scratch/no such file" \
      2>"$scratch/err" &&
      fail "a release of a missing file was made"
    grep -qx "release failed: cannot read $scratch/no such file" "$scratch/err" ||
      fail "it does not name the file: $(cat "$scratch/err")"
    expect_release "$folder" "$earlier"

    check_name="runs killed at every stage"
    # Each run is killed a little later than the one before, from before its first copy to after
    # the time that a whole run takes here, and later still while none has got as far as the
    # swap (on a machine busier than when it was timed), while a reader looks at the folder every
    # millisecond or so, waiting on a pipe that nothing writes to rather than spinning a core.
    mkfifo "$scratch/silent"
    (exec 5<>"$scratch/silent"
    while [[ ! -e $scratch/stop-reading ]]; do
      [[ -f $folder/SHA256SUMS ]] || { echo "missing" >"$scratch/reader-saw"; break; }
      read -r -t 0.001 -u 5 _
    done) &
    reader=$!
    started=$(date +%s%N)
    release_of "$folder" "a release to time" || fail "no release to time"
    step=$((($(date +%s%N) - started) / 20000))
    earlier=$(<"$folder/SHA256SUMS")
    attempt=0 replaced=0 delay=0
    # Each run in a process group of its own, killed with whatever it is running.
    set -m
    while ((attempt < 25 || replaced == 0)); do
      ((attempt < 40)) || fail "no run got as far as replacing the release before it was killed"
      release_of "$folder" "release $attempt" "$(seq "$attempt" 3000)" &
      # Past 25 tries, twice as late each time, up to 20 s.
      if ((attempt < 25)); then delay=$((attempt * step)); else delay=$((delay * 2)); fi
      ((delay <= 20000000)) || delay=20000000
      sleep "$((delay / 1000000)).$(printf %06d $((delay % 1000000)))"
      kill -KILL -- "-$!" 2>/dev/null
      wait "$!" 2>/dev/null
      sums=$(<"$folder/SHA256SUMS")
      if [[ $sums != "$earlier" ]]; then
        inputs_are_released "$folder" || fail "run $attempt left a release that is neither the" \
          "earlier one nor its own: $(ls -A "$folder")"
        earlier=$sums replaced=$((replaced + 1))
      fi
      expect_release "$folder" "$earlier"
      attempt=$((attempt + 1))
    done
    set +m
    touch "$scratch/stop-reading"
    wait "$reader"
    [[ ! -e $scratch/reader-saw ]] || fail "a reader found the folder missing"
    release_of "$folder" "the last release" || fail "the run after the killed ones failed"
    inputs_are_released "$folder" || fail "the run after the killed ones made another release"
    [[ ! -e $folder.incoming ]] || fail "the next run left $folder.incoming"
    echo "$attempt runs killed, $replaced of them after their release took the folder's place:" \
      "one release, whole, at every moment"
    ;;

  foreign_folder_refused)
    # A table: the folder's entries beside a release's, and what the refusal must name.
    while IFS='|' read -r case entries expected; do
      check_name=$case
      folder=$scratch/$case/release-1.0.0
      if [[ $entries == "no SHA256SUMS" ]]; then
        mkdir -p "$folder" && echo "someone's" >"$folder/notes.txt"
      else
        release_of "$folder" "a release" || fail "no release to add to"
        for entry in $entries; do
          if [[ $entry == */ ]]; then
            mkdir -p "$folder/$entry"
          else
            echo added >"$folder/$entry"
          fi
        done
      fi
      before=$(cd "$folder" && find . -printf '%p %s\n' | LC_ALL=C sort)
      in_a_run check_release_folder "$folder" 2>"$scratch/err" && fail "it is not refused"
      grep -qF "release refused: $folder $expected" "$scratch/err" ||
        fail "the refusal does not say [$expected]: $(cat "$scratch/err")"
      [[ $(cd "$folder" && find . -printf '%p %s\n' | LC_ALL=C sort) == "$before" ]] ||
        fail "the folder changed"
      echo "$case: $(cat "$scratch/err")"
    done <<'CASES'
no_release|no SHA256SUMS|is there and is no release folder (it has no SHA256SUMS)
a_file_added|signature.asc|is a release with entries added that SHA256SUMS does not list, which replacing it would delete: signature.asc (move them away)
names_in_capitals|README.txt Zebra.txt|is a release with entries added that SHA256SUMS does not list, which replacing it would delete: README.txt Zebra.txt (move them away)
a_run_moved_inside|release-1.0.0.incoming/ notes.txt|is a release with entries added that SHA256SUMS does not list, which replacing it would delete: notes.txt release-1.0.0.incoming (move them away)
CASES
    ;;

  full_disk_keeps_earlier)
    # A file system of 16 pages, whatever this machine's page size: the earlier release takes 2
    # of them, and the new one has three files of 6 pages each.
    page=$(getconf PAGESIZE)
    mkdir "$scratch/disk"
    mount -t tmpfs -o size=$((16 * page)) tmpfs "$scratch/disk" || fail "cannot mount a tmpfs"
    trap 'umount "$scratch/disk"; rm -rf "$scratch"' EXIT
    folder=$scratch/disk/release-1.0.0
    release_of "$folder" "the earlier release" || fail "no earlier release"
    earlier=$(<"$folder/SHA256SUMS")
    for name in large1 large2 large3; do
      head -c $((6 * page - 100)) /dev/zero >"$scratch/$name"
    done
    in_a_run place_release "$folder" "$scratch"/large[123] 2>"$scratch/err" &&
      fail "a release larger than its file system was made"
    grep -q "^release failed: cannot write $folder.incoming/large[23]: No space left on device$" \
      "$scratch/err" || fail "it does not name the file that did not fit: $(cat "$scratch/err")"
    expect_release "$folder" "$earlier"
    echo "a full disk: $(cat "$scratch/err"); the earlier release is kept"
    ;;
  *)
    echo "usage: check_release_runs.sh CASE (the cases are named at its head)" >&2
    exit 2
    ;;
esac
