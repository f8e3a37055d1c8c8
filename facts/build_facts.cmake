# The build's values that more than one part of the project needs, worked out once, in this order,
# from what CMake and the machine table know, as plain variables named difference_<value>. Included
# by the top CMakeLists.txt before any subdirectory, so that every one of them sees them. Those that
# the scripts need go into build_facts.sh and build_facts.cmake, written at the end.
include(${PROJECT_SOURCE_DIR}/toolchains/linux_machines.cmake)

# The line that the program prints, without its line end; and that line end: lf, or crlf where the
# program's text streams end a line so (Windows).
set(difference_expected_output 8)
if(WIN32)
  set(difference_line_end crlf)
else()
  set(difference_line_end lf)
endif()

# The machine's row of the table: Debian's and RPM's names for it, how the portable program is
# linked, and the CPack generators of its packages. A Linux machine that the table lacks still
# builds, with a plain static program, and gets the package that needs nothing of it.
difference_linux_machine("${CMAKE_SYSTEM_PROCESSOR}" row)
set(difference_machine_known ${row_known})
set(difference_debian_architecture "${row_debian}")
set(difference_rpm_architecture "${row_rpm}")
if(WIN32)
  set(difference_portable_linkage "")
  set(difference_package_generators ZIP)
elseif(difference_machine_known)
  set(difference_portable_linkage ${row_portable_linkage})
  set(difference_package_generators ${row_packages})
else()
  set(difference_portable_linkage static)
  set(difference_package_generators TGZ)
endif()

# The configurations that the project fortifies (_FORTIFY_SOURCE: the C library's checked calls),
# which need optimising, as a generator expression. The builder's flags may fortify any
# configuration; the checks read what they really did from the build's fortification probe.
set(difference_fortify_promised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)

# The install layout, below the prefix. Windows command-line tools ship flat: the program and its
# documentation side by side. Every install rule (packaging/CMakeLists.txt) reads these, and
# cpack's check of a packed program finds the program by difference_program_path; the tests and
# CI's checks of an installed program are told the layout apart, as a user reads it.
include(GNUInstallDirs)
if(WIN32)
  set(difference_program_path ${PROJECT_NAME}.exe)
  set(difference_documentation_dir .)
  set(difference_manual_dir "")
else()
  set(difference_program_path ${CMAKE_INSTALL_BINDIR}/${PROJECT_NAME})
  set(difference_documentation_dir ${CMAKE_INSTALL_DOCDIR})
  set(difference_manual_dir ${CMAKE_INSTALL_MANDIR}/man1)
endif()
cmake_path(GET difference_program_path PARENT_PATH difference_program_dir)
if(difference_program_dir STREQUAL "")
  set(difference_program_dir .)
endif()

# The emulator that runs the build's programs here, if they need one: the toolchain's, or for a
# Linux cross build configured without one (as Debian's dh configures it), the machine's qemu-user
# where it is installed and starts. Without one, difference_programs_cannot_run says why, and the
# tests that run programs are skipped.
set(difference_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
set(difference_programs_cannot_run "")
if(CMAKE_CROSSCOMPILING AND NOT difference_emulator)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND difference_machine_known)
    include(${PROJECT_SOURCE_DIR}/toolchains/cross_emulator.cmake)
    difference_linux_qemu(${CMAKE_SYSTEM_PROCESSOR} qemu qemu_arguments)
    difference_find_emulator(difference_emulator difference_programs_cannot_run ${qemu} qemu-user
      ${qemu_arguments})
  else()
    string(CONCAT difference_programs_cannot_run "the build is for ${CMAKE_SYSTEM_NAME} on "
      "${CMAKE_SYSTEM_PROCESSOR}, and no emulator runs its programs here "
      "(CMAKE_CROSSCOMPILING_EMULATOR)")
  endif()
  if(difference_programs_cannot_run)
    message(WARNING "The tests that run programs of this build are skipped: "
      "${difference_programs_cannot_run}")
  endif()
endif()

# Behind Wine: the folder in which Wine keeps its home and prefix for this build, never the user's;
# Wine's server program, which Debian 13 has beside wine, and newer Debian only in Wine's folder of
# the machine's libraries, /usr/lib/<triple>/wine; and the case table's word that Wine, outside its
# debug channels (that it made a prefix, say), writes to the program's standard error.
set(difference_wine_home "")
set(difference_wine_server "")
set(difference_program_case_options "")
set(runner ${difference_emulator})
if(difference_emulator)
  list(GET difference_emulator 0 emulator_program)
  get_filename_component(emulator_name "${emulator_program}" NAME)
  if(emulator_name STREQUAL "wine")
    set(difference_wine_home ${PROJECT_BINARY_DIR}/wine-home)
    file(MAKE_DIRECTORY ${difference_wine_home})
    set(runner sh ${PROJECT_SOURCE_DIR}/run/wine.sh run ${difference_wine_home}
      ${difference_emulator})
    get_filename_component(wine_folder "${emulator_program}" DIRECTORY)
    file(GLOB wine_library_folders LIST_DIRECTORIES true /usr/lib/wine /usr/lib/*/wine)
    find_program(WINESERVER_EXECUTABLE wineserver HINTS ${wine_folder}
      PATHS ${wine_library_folders} NO_CMAKE_FIND_ROOT_PATH)
    if(NOT WINESERVER_EXECUTABLE)
      message(FATAL_ERROR "wineserver not found beside ${emulator_program} or in /usr/lib, "
        "which runs the programs of this build with wine: install Debian's wine")
    endif()
    set(difference_wine_server ${WINESERVER_EXECUTABLE})
    set(difference_program_case_options --emulator-shares-stderr)
  endif()
endif()

# difference_shell_words(OUTPUT_VARIABLE [ITEM...]) sets OUTPUT_VARIABLE to the items, each quoted
# for a POSIX shell, joined by spaces.
function(difference_shell_words output_variable)
  set(words "")
  foreach(item IN LISTS ARGN)
    string(REPLACE "'" "'\\''" item "${item}")
    list(APPEND words "'${item}'")
  endforeach()
  list(JOIN words " " words)
  set(${output_variable} "${words}" PARENT_SCOPE)
endfunction()

# The script that runs a program of the build here, with its arguments: behind the emulator, if
# any, and without the libraries that the caller preloads: fakeroot's, when packing as an ordinary
# user, or libfaketime's, which opens a file as it starts and would take the program's closed
# standard output. Behind Wine, whose server outlives the packing, fakeroot's daemon would outlive
# it too, and serve its programs no output.
difference_shell_words(runner_words ${runner})
set(difference_run_on_target ${PROJECT_BINARY_DIR}/run_on_target.sh)
file(CONFIGURE OUTPUT ${difference_run_on_target} @ONLY CONTENT [[#!/bin/sh
# Written by facts/build_facts.cmake: runs a program of this build, with its arguments, here.
exec env -u LD_PRELOAD @runner_words@ "$@"
]])

# The tools that only the checks use: valgrind, which counts the instructions of a start, where the
# build's programs run natively on Linux; wrestool, which reads a Windows program's resources.
set(difference_valgrind "")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  find_program(VALGRIND_EXECUTABLE valgrind)
  if(VALGRIND_EXECUTABLE)
    set(difference_valgrind ${VALGRIND_EXECUTABLE})
  endif()
endif()
set(difference_wrestool "")
if(MINGW)
  find_program(WRESTOOL_EXECUTABLE wrestool)
  if(NOT WRESTOOL_EXECUTABLE)
    message(FATAL_ERROR "wrestool not found, which the checks of Windows programs use: install "
      "Debian's icoutils")
  endif()
  set(difference_wrestool ${WRESTOOL_EXECUTABLE})
endif()

# The project, and the build: its version, the description that the Windows program carries, its
# folders, its configuration, the machine that it is for (x86_64, aarch64, as `uname -m` names it
# there); the objects that tell what the compiler really made of the programs' flags (see
# hardening/fortification_probe.cpp; none outside Linux) and the entry's object as the programs
# link it; the program; and the tools of the checks.
set(difference_version ${PROJECT_VERSION})
set(difference_description ${PROJECT_DESCRIPTION})
set(difference_source_dir ${PROJECT_SOURCE_DIR})
set(difference_build_dir ${PROJECT_BINARY_DIR})
set(difference_config $<CONFIG>)
set(difference_machine ${CMAKE_SYSTEM_PROCESSOR})
set(difference_fortification_probe "")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(difference_fortification_probe $<TARGET_OBJECTS:fortification_probe>)
endif()
set(difference_entry_object $<TARGET_OBJECTS:difference_entry>)
set(difference_program $<TARGET_FILE:difference>)
set(difference_cmake ${CMAKE_COMMAND})
set(difference_cpack ${CMAKE_CPACK_COMMAND})
foreach(tool IN ITEMS linker readelf objdump objcopy)
  string(TOUPPER ${tool} name)
  set(difference_${tool} ${CMAKE_${name}})
endforeach()

# The values that the scripts read, each under one name: difference_<name> in cpack's scripts,
# which include build_facts.cmake, and <name> in the shell's, which read build_facts.sh with
# shell/common.sh. Both are written beside each configuration's programs, when generating, with
# the values of that configuration: in the build folder, or in a build folder of several
# configurations (Ninja Multi-Config, Visual Studio, Xcode) in its folder of that configuration.
# The tests and the package checks are handed this folder. In the shell, a list is its items
# joined by spaces, and whether the configuration is fortified is yes or no.
get_property(difference_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(difference_multi_config)
  set(difference_facts_dir ${PROJECT_BINARY_DIR}/$<CONFIG>)
else()
  set(difference_facts_dir ${PROJECT_BINARY_DIR})
endif()
set(fact_names version description maintainer source_dir build_dir config machine
  debian_architecture rpm_architecture package_generators fortify_promised fortification_probe
  portable_linkage entry_object program expected_output line_end program_path run_on_target
  programs_cannot_run emulator program_case_options wine_home wine_server cmake cpack linker
  readelf objdump objcopy valgrind wrestool)
set(shell_facts "# shellcheck shell=sh disable=SC2034\n# Written by facts/build_facts.cmake.\n")
set(cmake_facts "# Written by facts/build_facts.cmake.\n")
foreach(name IN LISTS fact_names)
  set(value "${difference_${name}}")
  if(name STREQUAL "fortify_promised")
    set(value "$<IF:${value},yes,no>")
  endif()
  list(JOIN value " " words)
  difference_shell_words(quoted "${words}")
  string(APPEND shell_facts "${name}=${quoted}\n")
  string(APPEND cmake_facts "set(difference_${name} [==[${value}]==])\n")
endforeach()
file(GENERATE OUTPUT ${difference_facts_dir}/build_facts.sh CONTENT "${shell_facts}")
file(GENERATE OUTPUT ${difference_facts_dir}/build_facts.cmake CONTENT "${cmake_facts}")
