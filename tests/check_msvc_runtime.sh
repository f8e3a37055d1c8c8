#!/bin/sh
# Configures the project for Visual Studio's command line, with clang-cl standing in for cl, and
# checks in the generated build files that every object of every target, in every configuration,
# is compiled for the static C runtime: one link must not mix it with the DLL runtime.
#
# usage: check_msvc_runtime.sh BUILD_DIR   (run from the source folder)
set -eu
build_dir=$1

# The four configurations that Visual Studio's solutions have.
configs="Debug Release RelWithDebInfo MinSizeRel"
rm -rf "$build_dir"
cmake -S . -B "$build_dir" -G "Ninja Multi-Config" -DCMAKE_CONFIGURATION_TYPES="$(echo $configs | tr ' ' ';')" \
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
    /^build / { object = ""; if ($3 ~ /^(C|CXX)_COMPILER__/) { object = $2; sub(/:$/, "", object) } }
    object != "" && /^  FLAGS = / {
      line = object ":"
      for (i = 3; i <= NF; i++) if ($i ~ /^[-\/]M[DT]d?$/) line = line " " $i
      print line
      object = ""
    }' "$rules")
  for needed in subtraction.dir/$config/subtract.cpp.obj difference.dir/$config/main.cpp.obj; do
    echo "$runtimes" | grep -qF "/$needed:" || { echo "FAIL ($config): no object $needed" >&2; status=1; }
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
exit $status
