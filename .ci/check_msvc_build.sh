#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Configures for Visual Studio's command line, clang-cl standing in for cl, and checks without
# Windows that every object of every configuration uses the static C runtime (a link must not mix
# it with the DLL's); that the program's own have no time stamps (/Brepro) in Release and
# MinSizeRel, whose links have none; and that the resources hold the version, no manifest.
# usage: check_msvc_build.sh BUILD_DIR   (run from the source folder; needs wrestool and python3)
set -euo pipefail
build_dir=$1
# shellcheck source=lib.sh
. .ci/lib.sh

# The configurations of Visual Studio's solutions.
configs="Debug Release RelWithDebInfo MinSizeRel"
rm -rf "$build_dir"
cmake -S . -B "$build_dir" -G "Ninja Multi-Config" \
  -DCMAKE_CONFIGURATION_TYPES="$(echo "$configs" | tr ' ' ';')" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  --toolchain toolchains/clang-cl-msvc-configure-only.cmake -DDIFFERENCE_BUILD_TESTS=ON >/dev/null
load_build_facts "$build_dir/Release"

# One line per C or C++ object: its configuration, the object, its runtime options and, last,
# whether it has time stamps; and "resources" with each Release object of the resource script.
python3 - "$build_dir/compile_commands.json" >"$build_dir/objects.txt" <<'PYTHON'
import json, re, shlex, sys

for entry in json.load(open(sys.argv[1], encoding="utf-8")):
    words = shlex.split(entry["command"])
    if entry["file"].endswith("version.rc") and '-DCMAKE_INTDIR="Release"' in words:
        print("resources", words[words.index("/fo") + 1])
    objects = [w[3:] for w in words if w.startswith("/Fo")]
    if not objects:
        continue
    config = next(w for w in words if w.startswith("-DCMAKE_INTDIR=")).split("=")[1].strip('"')
    runtimes = [w for w in words if re.fullmatch(r"[-/]M[DT]d?", w)]
    stamps = "no-time-stamps" if "/Brepro" in words else "time-stamps"
    print(config, objects[0] + ":", *runtimes, stamps)
PYTHON

status=0
for config in $configs; do
  wanted=-MT stamps=time-stamps
  case $config in
    Debug) wanted=-MTd ;;
    Release | MinSizeRel) stamps=no-time-stamps ;;
  esac
  objects=$(sed -n "s/^$config //p" "$build_dir/objects.txt")
  for needed in subtraction.dir/$config/subtract.cpp.obj \
      difference_entry.dir/$config/main.cpp.obj; do
    grep -qF "/$needed: $wanted $stamps" <<<"$objects" ||
      { echo "FAIL ($config): no object $needed compiled with $wanted, $stamps" >&2; status=1; }
  done
  # shellcheck disable=SC2001 # line by line: ${objects//...} cannot anchor at each line's end
  runtimes=$(sed 's/ [a-z-]*$//' <<<"$objects")
  bad=$(grep -v ": $wanted\$" <<<"$runtimes" || true)
  if [[ -n "$bad" ]]; then
    echo "FAIL ($config): objects not compiled with $wanted alone:" >&2
    # shellcheck disable=SC2001 # line by line: ${bad//...} cannot anchor at each line's start
    sed 's/^/  /' <<<"$bad" >&2
    status=1
  else
    echo "$config: all $(echo "$runtimes" | grep -c .) objects use $wanted"
  fi
done
[[ $status -eq 0 ]] || exit $status

# The resources alone, linked into an image that needs no C runtime, so that they can be read back.
resources=$(sed -n 's/^resources //p' "$build_dir/objects.txt")
[[ -n "$resources" ]] || fail "no Release rule compiles version.rc"
ninja -C "$build_dir" -f build-Release.ninja "$resources" >/dev/null
image=$build_dir/resources-only.dll
"$linker" /nologo /dll /noentry /machine:x64 "/out:$image" "$build_dir/$resources"
python3 tests/check_version_resource.py wrestool "$image" "$version" "$description"
manifests=$(wrestool -l --type=24 "$image")
[[ -z "$manifests" ]] || fail "the resource script adds a manifest: $manifests"
