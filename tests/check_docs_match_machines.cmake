# Checks that the documents name the machines of the machine table, and only those: each row of
# the README's table of packages gives the machine's tarball, Debian package and RPM as the table
# makes them ("the tarball" where it makes no such package), and BUILDING.md has, for each machine
# that is cross-built, the prerequisite line that installs its cross compiler, and the C library
# of Debian's multiarch for its Debian package. Each disagreement names the machine and the
# document's step that is missing or wrong.
#
# usage: cmake -D source_dir=SOURCE_DIR -P check_docs_match_machines.cmake
cmake_minimum_required(VERSION 3.25)
include(${source_dir}/toolchains/linux_machines.cmake)
file(STRINGS ${source_dir}/README.md readme_rows REGEX "^\\| `[a-z0-9_]+`")
file(STRINGS ${source_dir}/BUILDING.md building_lines REGEX "^- [a-z0-9_]+: `sudo ")

set(problems "")
set(machines ${difference_linux_machine_list})
foreach(machine IN LISTS machines)
  difference_linux_machine(${machine} row)
  difference_package_cells(${machine} "<version>" cells)
  set(found "")
  foreach(line IN LISTS readme_rows)
    if(line MATCHES "^\\| `${machine}`[^|]*\\| (.*) \\|$")
      set(found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(found STREQUAL "")
    list(APPEND problems "README.md has no row for ${machine} in its table of packages")
  elseif(NOT found STREQUAL cells)
    list(APPEND problems "README.md's row for ${machine} gives [${found}], not [${cells}]")
  endif()

  if(machine STREQUAL difference_native_machine)
    continue()
  endif()
  set(line "sudo apt-get install qemu-user googletest g++-${row_gnu_triple}")
  difference_multiarch_packages(${machine} multiarch)
  if(multiarch)
    list(JOIN multiarch " " multiarch)
    set(line "sudo dpkg --add-architecture ${row_debian} && sudo apt-get update && ${line}")
    string(APPEND line " ${multiarch}")
  endif()
  if(NOT "- ${machine}: `${line}`" IN_LIST building_lines)
    list(APPEND problems "BUILDING.md lacks the prerequisite line of ${machine} under \"Make the "
      "packages\": - ${machine}: `${line}`")
  endif()
endforeach()

foreach(line IN LISTS readme_rows building_lines)
  if(line MATCHES "^(\\| `|- )([a-z0-9_]+)" AND NOT CMAKE_MATCH_2 IN_LIST machines)
    list(APPEND problems "a line names ${CMAKE_MATCH_2}, which the machine table lacks: "
      "${line}")
  endif()
endforeach()
if(NOT problems STREQUAL "")
  list(JOIN problems "\n  " problems)
  message(FATAL_ERROR "The documents and the machine table disagree:\n  ${problems}")
endif()
message(STATUS "README.md and BUILDING.md name the machines of the table: ${machines}")
