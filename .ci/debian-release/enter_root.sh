#!/usr/bin/env bash
# PID 1 of check_debian_release.sh's namespaces, run with the host's tools from the clone staged in
# ROOT: mounts what a system needs in ROOT, pivots into it and runs the clone's follow_readme.sh.
# usage: enter_root.sh ROOT STAGED_CLONE ARGUMENT...   (STAGED_CLONE as the root will see it)
set -euo pipefail
# shellcheck source=../lib.sh
. "$(dirname "$0")/../lib.sh"
new_root=$1
staged_clone=$2
shift 2

step "entering the copy: mounts, pivot_root"
mount --bind "$new_root" "$new_root"
mount -t proc proc "$new_root/proc"
mount -t sysfs sysfs "$new_root/sys"
mount --rbind /dev "$new_root/dev"
cd "$new_root"
pivot_root . .
umount --lazy .
finish_step 0
exec env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  bash "$staged_clone/.ci/debian-release/follow_readme.sh" "$staged_clone" "$@"
