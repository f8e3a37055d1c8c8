# Writes linux_machines.json beside this file, the presets of every Linux machine of the machine
# table that is cross-built, eight for each: the configure, build and test presets and the
# workflow linux-<machine>-cross (the Linux cross toolchain, with the tests, run under qemu-user),
# the configure and build presets linux-<machine>-release (the same toolchain, without them), and
# the package preset and workflow linux-<machine>-package, which packs linux-<machine>-release.
# With -D check=ON it writes nothing, and fails, naming each preset that the file has otherwise
# than the table gives it, or lacks, or has besides.
#
# usage: cmake [-D check=ON] -P presets/make_linux_machines.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../toolchains/linux_machines.cmake)
set(presets_file ${CMAKE_CURRENT_LIST_DIR}/linux_machines.json)

set(configure "")
set(build "")
set(test "")
set(package "")
set(workflow "")
difference_cross_machine_names(machines)
foreach(machine IN LISTS machines)
  difference_linux_machine(${machine} row)
  set(cross linux-${machine}-cross)
  set(release linux-${machine}-release)
  set(compiler "Debian's cross compiler ${row_gnu_triple}-g++")
  list(APPEND configure "    {
      \"name\": \"${cross}\",
      \"displayName\": \"Linux ${machine}, cross-compiled with GCC\",
      \"description\": \"Linux ${machine} build with ${compiler}, tested under qemu-${row_qemu}\",
      \"inherits\": \"linux-cross\",
      \"cacheVariables\": { \"DIFFERENCE_LINUX_MACHINE\": \"${machine}\" }
    }" "    {
      \"name\": \"${release}\",
      \"displayName\": \"Linux ${machine}, cross-compiled with GCC, to pack\",
      \"description\": \"Linux ${machine} build with ${compiler}, without the tests\",
      \"inherits\": \"linux-cross-release\",
      \"cacheVariables\": { \"DIFFERENCE_LINUX_MACHINE\": \"${machine}\" }
    }")
  foreach(name IN ITEMS ${cross} ${release})
    list(APPEND build "    { \"name\": \"${name}\", \"configurePreset\": \"${name}\",
      \"inherits\": \"posix-host\" }")
  endforeach()
  list(APPEND test
    "    { \"name\": \"${cross}\", \"configurePreset\": \"${cross}\", \"inherits\": \"tests\" }")
  list(APPEND package "    {
      \"name\": \"linux-${machine}-package\",
      \"configurePreset\": \"${release}\",
      \"inherits\": \"linux-cross-package\"
    }")
  list(APPEND workflow "    {
      \"name\": \"${cross}\",
      \"steps\": [
        { \"type\": \"configure\", \"name\": \"${cross}\" },
        { \"type\": \"build\", \"name\": \"${cross}\" },
        { \"type\": \"test\", \"name\": \"${cross}\" }
      ]
    }" "    {
      \"name\": \"linux-${machine}-package\",
      \"steps\": [
        { \"type\": \"configure\", \"name\": \"${release}\" },
        { \"type\": \"build\", \"name\": \"${release}\" },
        { \"type\": \"package\", \"name\": \"linux-${machine}-package\" }
      ]
    }")
endforeach()

set(json "{\n  \"version\": 6,\n  \"include\": [\"common.json\"]")
foreach(kind IN ITEMS configure build test package workflow)
  list(JOIN ${kind} ",\n" presets)
  string(APPEND json ",\n  \"${kind}Presets\": [\n${presets}\n  ]")
endforeach()
string(APPEND json "\n}\n")

if(NOT check)
  file(WRITE ${presets_file} "${json}")
  return()
endif()

# Each preset of each kind, by name, in the file and as the table gives it.
file(READ ${presets_file} committed)
set(problems "")
foreach(kind IN ITEMS configure build test package workflow)
  foreach(side IN ITEMS committed json)
    set(${side}_names "")
    string(JSON count ERROR_VARIABLE error LENGTH "${${side}}" ${kind}Presets)
    if(error)
      set(count 0)
    endif()
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      if(count EQUAL 0)
        break()
      endif()
      string(JSON preset GET "${${side}}" ${kind}Presets ${index})
      string(JSON name GET "${preset}" name)
      list(APPEND ${side}_names ${name})
      set(${side}_${name} "${preset}")
    endforeach()
  endforeach()
  foreach(name IN LISTS json_names)
    if(NOT name IN_LIST committed_names)
      list(APPEND problems "the ${kind} preset ${name} is missing")
    else()
      string(JSON same EQUAL "${committed_${name}}" "${json_${name}}")
      if(NOT same)
        list(APPEND problems "the ${kind} preset ${name} differs from the table's")
      endif()
    endif()
  endforeach()
  foreach(name IN LISTS committed_names)
    if(NOT name IN_LIST json_names)
      list(APPEND problems "the ${kind} preset ${name} is not the table's")
    endif()
  endforeach()
endforeach()
if(problems STREQUAL "" AND NOT committed STREQUAL json)
  list(APPEND problems "its text is not as written")
endif()
# The project's presets take the machines' from this file, and write none of their own.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json project_presets)
string(JSON includes ERROR_VARIABLE error GET "${project_presets}" include)
if(NOT includes MATCHES "\"presets/linux_machines\\.json\"")
  list(APPEND problems "CMakePresets.json does not include it")
endif()
string(REGEX MATCHALL "\"name\": \"linux-[^\"]*\"" own "${project_presets}")
foreach(name IN LISTS own)
  list(APPEND problems "CMakePresets.json writes a machine's preset by hand: ${name}")
endforeach()
if(NOT problems STREQUAL "")
  list(JOIN problems "; " problems)
  message(FATAL_ERROR "${presets_file}: ${problems}. Write it anew from the machine table: "
    "cmake -P presets/make_linux_machines.cmake")
endif()
message(STATUS "${presets_file} holds the presets of the machine table")
