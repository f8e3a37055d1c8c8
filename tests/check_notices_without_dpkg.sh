#!/usr/bin/env bash
# shellcheck disable=SC2154 # the build's facts: variables that load_build_facts sets
# Packs the tarball of a build folder on a PATH without dpkg-query, as on a machine without dpkg
# (an RPM system), and checks that cpack packs it all the same, with a warning that the notices
# of others' code in its program could not be gathered, and that the tarball's NOTICES says so in
# its place, rather than name nothing, and that no bill of materials is beside it.
#
# usage: check_notices_without_dpkg.sh FACTS_DIR   (the folder of a Linux build's facts)
set -u -o pipefail
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
load_build_facts "$1"
make_scratch

# Every program of the machine's PATH but dpkg-query.
mkdir "$scratch/bin"
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
  for tool in "$folder"/*; do
    name=${tool##*/}
    [[ $name == dpkg-query || -e $scratch/bin/$name || ! -x $tool ]] ||
      ln -s "$tool" "$scratch/bin/$name"
  done
done
PATH=$scratch/bin "$cpack" --config "$build_dir/CPackConfig.cmake" ${config:+-C "$config"} \
  -G TGZ -B "$scratch/out" >"$scratch/log" 2>&1 ||
  fail "cpack -G TGZ fails without dpkg-query: $(cat "$scratch/log")"
reason="dpkg-query not found, which names the package of each file"
expected="The notices of others' code in the program cannot be gathered: $reason."
grep -qF "$expected" <<<"$(unwrapped "$scratch/log")" ||
  fail "cpack -G TGZ without dpkg-query does not warn [$expected]: $(cat "$scratch/log")"
top=difference-$version-linux-$machine
notices=$(tar -xzOf "$scratch/out/$top.tar.gz" "$top/share/doc/difference/NOTICES") ||
  fail "the tarball packed without dpkg-query holds no NOTICES"
[[ $notices == "The notices of the code of others that the program holds could not be
gathered when it was packed: $reason." ]] || fail "the tarball's NOTICES says [$notices]"
# Nor has it a bill of materials, which would read as a program with nothing of others in it.
[[ ! -e $scratch/out/$top.tar.gz.cdx.json ]] ||
  fail "the tarball packed without dpkg-query has a bill of materials beside it"
echo "without dpkg-query: cpack warns, the tarball's NOTICES says: $reason; it has no bill"
