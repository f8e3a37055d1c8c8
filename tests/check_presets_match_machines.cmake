# Checks that CMakePresets.json and the machine table agree: every Linux machine of the table but
# the build machine (x86_64, which the release and package presets build natively) has its eight
# presets: the configure preset linux-<machine>-cross that inherits linux-cross (the Linux cross
# toolchain, with the tests) and linux-<machine>-release that inherits linux-cross-release (the
# same toolchain, without them), each setting DIFFERENCE_LINUX_MACHINE to the machine, their build
# presets, the test preset linux-<machine>-cross, the package preset linux-<machine>-package, and
# the two workflows, the package preset and workflow configuring linux-<machine>-release; and the
# presets name no machine that the table lacks. Each disagreement names its machine.
#
# usage: cmake -D presets=CMakePresets.json -D machines=toolchains/linux_machines.cmake
#          -P check_presets_match_machines.cmake
cmake_minimum_required(VERSION 3.25)
include(${machines})
set(build_machine x86_64)

file(READ "${presets}" json)
# Sets <kind>_names to the names of the presets of that kind that a user can choose.
foreach(kind IN ITEMS configure build test package workflow)
  set(${kind}_names "")
  string(JSON count LENGTH "${json}" ${kind}Presets)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON name GET "${json}" ${kind}Presets ${index} name)
    string(JSON hidden ERROR_VARIABLE not_hidden GET "${json}" ${kind}Presets ${index} hidden)
    if(NOT hidden)
      list(APPEND ${kind}_names ${name})
    endif()
  endforeach()
endforeach()

set(problems "")
set(table_machines "")
foreach(row IN LISTS difference_linux_machines)
  separate_arguments(fields UNIX_COMMAND "${row}")
  list(GET fields 0 machine)
  list(APPEND table_machines ${machine})
  if(machine STREQUAL build_machine)
    continue()
  endif()
  set(missing "")
  foreach(wanted IN ITEMS configure:linux-${machine}-cross build:linux-${machine}-cross
      configure:linux-${machine}-release build:linux-${machine}-release
      test:linux-${machine}-cross package:linux-${machine}-package
      workflow:linux-${machine}-cross workflow:linux-${machine}-package)
    string(REPLACE ":" ";" wanted "${wanted}")
    list(GET wanted 0 kind)
    list(GET wanted 1 name)
    if(NOT name IN_LIST ${kind}_names)
      list(APPEND missing "${kind} preset ${name}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    string(APPEND problems "\n  ${machine}: the table has it, the presets lack: ${missing}")
  endif()
endforeach()

# The machines that the presets name, and the one that each cross preset builds for.
foreach(kind IN ITEMS configure build test package workflow)
  foreach(name IN LISTS ${kind}_names)
    if(name MATCHES "^linux-(.+)-(cross|release|package)$" AND
        NOT CMAKE_MATCH_1 IN_LIST table_machines)
      string(APPEND problems
        "\n  ${CMAKE_MATCH_1}: the ${kind} preset ${name} names it, the table lacks it")
    endif()
  endforeach()
endforeach()
string(JSON count LENGTH "${json}" configurePresets)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${json}" configurePresets ${index} name)
  if(name IN_LIST configure_names AND name MATCHES "^linux-(.+)-(cross|release)$")
    set(machine ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_2 STREQUAL "release")
      set(toolchain_preset linux-cross-release)
    else()
      set(toolchain_preset linux-cross)
    endif()
    string(JSON target ERROR_VARIABLE no_target
      GET "${json}" configurePresets ${index} cacheVariables DIFFERENCE_LINUX_MACHINE)
    string(JSON base ERROR_VARIABLE no_base GET "${json}" configurePresets ${index} inherits)
    if(NOT target STREQUAL machine)
      string(APPEND problems "\n  ${machine}: the configure preset ${name} builds for "
        "[${target}]")
    endif()
    # linux-cross and linux-cross-release are the presets of the Linux cross toolchain.
    if(NOT base STREQUAL toolchain_preset)
      string(APPEND problems "\n  ${machine}: the configure preset ${name} inherits [${base}], "
        "not ${toolchain_preset}")
    endif()
  endif()
endforeach()

# A machine's packages are made from the build without the tests: its package preset and its
# package workflow configure linux-<machine>-release.
foreach(kind IN ITEMS package workflow)
  string(JSON count LENGTH "${json}" ${kind}Presets)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON name GET "${json}" ${kind}Presets ${index} name)
    if(NOT name IN_LIST ${kind}_names OR NOT name MATCHES "^linux-(.+)-package$")
      continue()
    endif()
    set(machine ${CMAKE_MATCH_1})
    if(kind STREQUAL "package")
      string(JSON configured ERROR_VARIABLE none GET "${json}" ${kind}Presets ${index}
        configurePreset)
    else()
      string(JSON configured ERROR_VARIABLE none GET "${json}" ${kind}Presets ${index} steps 0 name)
    endif()
    if(NOT configured STREQUAL "linux-${machine}-release")
      string(APPEND problems "\n  ${machine}: the ${kind} preset ${name} configures "
        "[${configured}], not linux-${machine}-release")
    endif()
  endforeach()
endforeach()

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "CMakePresets.json and the machine table disagree:${problems}")
endif()
list(REMOVE_ITEM table_machines ${build_machine})
list(JOIN table_machines ", " table_machines)
message(STATUS "The presets and the machine table agree: ${table_machines}, and ${build_machine} "
  "natively")
