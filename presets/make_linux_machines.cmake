# Writes linux_machines.json beside this file: for each cross-built machine of the machine table,
# linux-<machine>-cross (configure, build, test and workflow: the tests under qemu-user),
# linux-<machine>-release (configure and build: the same toolchain, without the tests) and
# linux-<machine>-package (package and workflow: packs linux-<machine>-release), one a line.
# With -D check=ON it writes nothing, and fails, naming each preset that the file lacks, has
# otherwise than the table gives it, or has besides.
#
# usage: cmake [-D check=ON] -P presets/make_linux_machines.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../toolchains/linux_machines.cmake)
set(presets_file ${CMAKE_CURRENT_LIST_DIR}/linux_machines.json)
set(kinds configure build test package workflow)

# Each kind's presets, one line each, as <kind>_lines.
foreach(machine IN LISTS difference_cross_machines)
  difference_linux_machine(${machine} row)
  set(cross linux-${machine}-cross)
  set(release linux-${machine}-release)
  set(package linux-${machine}-package)
  set(described "\"description\": \"Linux ${machine} build with Debian's cross compiler \
${row_gnu_triple}-g++")
  set(machine_variable "\"cacheVariables\": {\"DIFFERENCE_LINUX_MACHINE\": \"${machine}\"}")
  list(APPEND configure_lines
    "{\"name\": \"${cross}\", \"displayName\": \"Linux ${machine}, cross-compiled with GCC\", \
${described}, tested under qemu-${row_qemu}\", \"inherits\": [\"linux-cross\", \"tests\", \
\"warnings-as-errors\"], ${machine_variable}}"
    "{\"name\": \"${release}\", \"displayName\": \"Linux ${machine}, cross-compiled with GCC, to \
pack\", ${described}, without the tests\", \"inherits\": \"linux-cross\", ${machine_variable}}")
  foreach(name IN ITEMS ${cross} ${release})
    list(APPEND build_lines
      "{\"name\": \"${name}\", \"configurePreset\": \"${name}\", \"inherits\": \"posix-host\"}")
  endforeach()
  list(APPEND test_lines
    "{\"name\": \"${cross}\", \"configurePreset\": \"${cross}\", \"inherits\": \"tests\"}")
  list(APPEND package_lines "{\"name\": \"${package}\", \"configurePreset\": \"${release}\", \
\"inherits\": [\"base\", \"linux-host\"]}")
  list(APPEND workflow_lines
    "{\"name\": \"${cross}\", \"steps\": [{\"type\": \"configure\", \"name\": \"${cross}\"}, \
{\"type\": \"build\", \"name\": \"${cross}\"}, {\"type\": \"test\", \"name\": \"${cross}\"}]}"
    "{\"name\": \"${package}\", \"steps\": [{\"type\": \"configure\", \"name\": \"${release}\"}, \
{\"type\": \"build\", \"name\": \"${release}\"}, \
{\"type\": \"package\", \"name\": \"${package}\"}]}")
endforeach()

set(json "{\n  \"version\": 6,\n  \"include\": [\"common.json\"]")
foreach(kind IN LISTS kinds)
  list(JOIN ${kind}_lines ",\n    " presets)
  string(APPEND json ",\n  \"${kind}Presets\": [\n    ${presets}\n  ]")
endforeach()
string(APPEND json "\n}\n")
if(NOT check)
  file(WRITE ${presets_file} "${json}")
  return()
endif()

# Each kind's presets, by name, as a text of this file's layout has them: as <side>_<kind>_lines and
# <side>_<kind>_names. Brackets become parentheses, as CMake's lists would pair them.
function(read_presets side text)
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  \"([a-z]+)Presets\": \\($")
      set(kind ${CMAKE_MATCH_1})
    elseif(line MATCHES "^    ({\"name\": \"([^\"]*)\".*}),?$")
      list(APPEND ${side}_${kind}_lines "${CMAKE_MATCH_1}")
      list(APPEND ${side}_${kind}_names "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  foreach(kind IN LISTS kinds)
    set(${side}_${kind}_lines "${${side}_${kind}_lines}" PARENT_SCOPE)
    set(${side}_${kind}_names "${${side}_${kind}_names}" PARENT_SCOPE)
  endforeach()
endfunction()
file(READ ${presets_file} committed)
read_presets(committed "${committed}")
read_presets(table "${json}")
set(problems "")
foreach(kind IN LISTS kinds)
  foreach(name line IN ZIP_LISTS table_${kind}_names table_${kind}_lines)
    if(NOT name IN_LIST committed_${kind}_names)
      list(APPEND problems "the ${kind} preset ${name} is missing")
    elseif(NOT line IN_LIST committed_${kind}_lines)
      list(APPEND problems "the ${kind} preset ${name} differs from the table's")
    endif()
  endforeach()
  foreach(name IN LISTS committed_${kind}_names)
    if(NOT name IN_LIST table_${kind}_names)
      list(APPEND problems "the ${kind} preset ${name} is not the table's")
    endif()
  endforeach()
endforeach()
if(problems STREQUAL "" AND NOT committed STREQUAL json)
  list(APPEND problems "its text is not as written")
endif()
# The project's presets take the machines' from this file, and write none of their own.
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json project_presets)
if(NOT project_presets MATCHES "\"include\": \\[[^]]*\"presets/linux_machines\\.json\"")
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
