#!/bin/sh
# Configures the project for Visual Studio's command line, with clang-cl standing in for cl, and
# checks what can be checked without Windows:
# - in the generated build files, that every object of every target, in every configuration, is
#   compiled for the static C runtime: one link must not mix it with the DLL runtime;
# - that the resource script compiles, as the Release build compiles it, to the version information
#   and no manifest, since Microsoft's linker writes the manifest itself.
#
# usage: check_msvc_build.sh BUILD_DIR   (run from the source folder; needs wrestool and python3)
set -eu
build_dir=$1

# The four configurations that Visual Studio's solutions have.
configs="Debug Release RelWithDebInfo MinSizeRel"
rm -rf "$build_dir"
cmake -S . -B "$build_dir" -G "Ninja Multi-Config" \
  -DCMAKE_CONFIGURATION_TYPES="$(echo $configs | tr ' ' ';')" \
  --toolchain cmake/clang-cl-configure-only.cmake -DDIFFERENCE_BUILD_TESTS=ON >/dev/null

status=0
for config in $configs; do
  case $config in
    Debug) wanted=-MTd ;;
    *) wanted=-MT ;;
  esac
  rules=$build_dir/CMakeFiles/impl-$config.ninja
  [ -f "$rules" ] || { echo "FAIL: no $rules" >&2; exit 1; }
  # Each C or C++ compile statement names its object, and its FLAGS line follows: one line per
  # object, with the runtime options it is compiled with.
  runtimes=$(awk '
    /^build / {
      object = ""
      if ($3 ~ /^(C|CXX)_COMPILER__/) { object = $2; sub(/:$/, "", object) }
    }
    object != "" && /^  FLAGS = / {
      line = object ":"
      for (i = 3; i <= NF; i++) if ($i ~ /^[-\/]M[DT]d?$/) line = line " " $i
      print line
      object = ""
    }' "$rules")
  for needed in subtraction.dir/$config/subtract.cpp.obj difference.dir/$config/main.cpp.obj; do
    echo "$runtimes" | grep -qF "/$needed:" ||
      { echo "FAIL ($config): no object $needed" >&2; status=1; }
  done
  bad=$(echo "$runtimes" | grep -v ": $wanted\$" || true)
  if [ -n "$bad" ]; then
    echo "FAIL ($config): objects not compiled with $wanted alone:" >&2
    echo "$bad" | sed 's/^/  /' >&2
    status=1
  else
    echo "$config: all $(echo "$runtimes" | grep -c .) objects use $wanted"
  fi
done
[ $status -eq 0 ] || exit $status

# The resources alone, linked into an image that needs no C runtime, so that they can be read back.
resources=src/CMakeFiles/difference.dir/Release/version.rc.res
ninja -C "$build_dir" -f build-Release.ninja "$resources" >/dev/null
image=$build_dir/resources-only.dll
lld-link-14 /nologo /dll /noentry /machine:x64 "/out:$image" "$build_dir/$resources"
cached() {
  sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"
}
python3 tests/check_version_resource.py wrestool "$image" "$(cached CMAKE_PROJECT_VERSION)" \
  "$(cached CMAKE_PROJECT_DESCRIPTION)"
manifests=$(wrestool -l --type=24 "$image")
[ -z "$manifests" ] || { echo "FAIL: the resource script adds a manifest: $manifests" >&2; exit 1; }
