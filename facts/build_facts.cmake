# The build's values that more than one part needs, each worked out once as difference_<value>
# before any subdirectory reads it; those that scripts read go into build_facts.sh and .cmake.
include(${PROJECT_SOURCE_DIR}/toolchains/linux_machines.cmake)
include(${PROJECT_SOURCE_DIR}/toolchains/need_program.cmake)
include(${PROJECT_SOURCE_DIR}/packaging/package_time.cmake)

# The version, project()'s, by the name that every part reads.
set(difference_version ${PROJECT_VERSION})

# The line that the program prints, and its line end, as the program's text streams end a line.
set(difference_expected_output 8)
if(WIN32)
  set(difference_line_end crlf)
else()
  set(difference_line_end lf)
endif()

# The owner's decisions, checked: a value of the wrong form stops configuring, naming it. Unset,
# the maintainer is a placeholder on the reserved .invalid domain, and the licence's field says
# that none is granted, in SPDX's form for a licence of its own.
set(difference_licence "${DIFFERENCE_LICENSE}")
set(difference_licence_file "")
set(difference_licence_field LicenseRef-No-Licence-Granted)
# The licence's state in one sentence, for the packages' documents and the notes.
set(difference_unchosen_licence_state "No licence has been chosen for this program: its copyright \
holders grant none to copy, modify or distribute it, and all rights are reserved.")
set(difference_licence_state "${difference_unchosen_licence_state}")
if(difference_licence)
  if(NOT difference_licence MATCHES "^[A-Za-z0-9.+-]+( (AND|OR|WITH) [A-Za-z0-9.+-]+)*$")
    message(FATAL_ERROR "DIFFERENCE_LICENSE is \"${difference_licence}\", no SPDX expression "
      "(identifiers joined by AND, OR or WITH)")
  endif()
  cmake_path(ABSOLUTE_PATH DIFFERENCE_LICENSE_FILE BASE_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE difference_licence_file)
  if(NOT DIFFERENCE_LICENSE_FILE OR NOT EXISTS "${difference_licence_file}"
      OR IS_DIRECTORY "${difference_licence_file}")
    message(FATAL_ERROR "DIFFERENCE_LICENSE is ${difference_licence}, but DIFFERENCE_LICENSE_FILE, "
      "its text, is \"${DIFFERENCE_LICENSE_FILE}\", no file")
  endif()
  set(difference_licence_field "${difference_licence}")
  set(difference_licence_state
    "The program's licence is ${difference_licence}, whose text every package holds.")
elseif(DIFFERENCE_LICENSE_FILE)
  message(FATAL_ERROR "DIFFERENCE_LICENSE_FILE is set, but DIFFERENCE_LICENSE, the licence it is "
    "the text of, is not")
endif()
set(difference_contact "${DIFFERENCE_CONTACT}")
set(difference_maintainer "difference maintainers <maintainers@difference.invalid>")
if(difference_contact)
  if(NOT difference_contact MATCHES "^[^@<>\" ]+@[^@<>\" ]+[.][^@<>\" .]+$")
    message(FATAL_ERROR "DIFFERENCE_CONTACT is \"${difference_contact}\", no address "
      "(name@domain)")
  endif()
  set(difference_maintainer "difference maintainers <${difference_contact}>")
endif()
foreach(name IN ITEMS homepage download_url)
  string(TOUPPER DIFFERENCE_${name} variable)
  set(difference_${name} "${${variable}}")
  if(difference_${name} AND NOT difference_${name} MATCHES "^https?://[^ \"<>]+$")
    message(FATAL_ERROR "${variable} is \"${difference_${name}}\", no http:// or https:// address")
  endif()
endforeach()

# The machine's row; a Linux machine not in the table builds a plain static program, and a tarball,
# with no code hardening but every machine's.
difference_linux_machine("${CMAKE_SYSTEM_PROCESSOR}" row)
set(difference_machine_known ${row_known})
set(difference_debian_architecture "${row_debian}")
set(difference_rpm_architecture "${row_rpm}")
set(difference_package_system linux)
set(difference_portable_linkage static)
set(difference_package_families tarball)
set(difference_code_hardening_option "")
set(difference_code_hardening_first_instruction "")
if(WIN32)
  set(difference_package_system windows)
  set(difference_portable_linkage "")
  set(difference_package_families zip)
elseif(difference_machine_known)
  set(difference_portable_linkage ${row_portable_linkage})
  set(difference_package_families ${row_packages})
  set(difference_code_hardening_option "${row_code_hardening_option}")
  set(difference_code_hardening_first_instruction "${row_code_hardening_first_instruction}")
endif()
# The package of the C library that the programs link, as their notices name it, an extended
# regular expression: the machine's own natively; the row's where the project's cross toolchain
# chose it; either under a builder's own cross toolchain.
if(NOT CMAKE_CROSSCOMPILING OR (DIFFERENCE_LINUX_MACHINE AND row_c_library STREQUAL "multiarch"))
  set(difference_c_library_package libc6-dev)
elseif(DIFFERENCE_LINUX_MACHINE AND difference_machine_known)
  set(difference_c_library_package libc6-dev-${row_debian}-cross)
else()
  set(difference_c_library_package "libc6-dev(-[a-z0-9]+-cross)?")
endif()

# The packages of the build, by family: each one's generator, file name (package_file_<family>,
# empty for a family that the build does not make) and linter (package_lint_<family>); the tools
# that check them, and the tools that make, check and lint every family, which the release wants
# before it starts. Each system's packages are checked by tests/check_<system>_packages.sh.
set(difference_package_generators "")
set(difference_package_check_tools "")
set(difference_packaging_tools "")
set(family_facts "")
foreach(family IN LISTS difference_families)
  set(difference_package_file_${family} "")
  if(family IN_LIST difference_package_families)
    list(APPEND difference_package_generators ${difference_family_${family}_GENERATOR})
    list(APPEND difference_package_check_tools ${difference_family_${family}_CHECK_TOOLS})
    difference_package_file(${family} ${CMAKE_SYSTEM_PROCESSOR} ${difference_version}
      difference_package_file_${family})
  endif()
  list(APPEND difference_packaging_tools ${difference_family_${family}_TOOLS}
    ${difference_family_${family}_CHECK_TOOLS})
  if(NOT difference_family_${family}_LINT STREQUAL "none")
    list(APPEND difference_packaging_tools
      ${difference_family_${family}_LINT}=${difference_family_${family}_LINT})
  endif()
  set(difference_package_lint_${family} ${difference_family_${family}_LINT})
  list(APPEND family_facts package_file_${family} package_lint_${family})
endforeach()
list(REMOVE_DUPLICATES difference_package_check_tools)
list(REMOVE_DUPLICATES difference_packaging_tools)
# The source package, the commit as git archive gives it, under one folder of its name.
set(difference_source_package_top ${PROJECT_NAME}-${difference_version})
set(difference_source_package ${difference_source_package_top}.tar.gz)

# The configurations that the project fortifies (_FORTIFY_SOURCE), which need optimising. The
# builder's flags may fortify any; the checks read what they did from the fortification probe.
set(difference_fortify_promised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)

# The install layout below the prefix, for the install rules and cpack's check of a packed program
# (the tests are told it apart). Windows command-line tools ship flat, beside their documentation.
include(GNUInstallDirs)
if(WIN32)
  set(difference_program_dir .)
  set(difference_program_path ${PROJECT_NAME}.exe)
  set(difference_documentation_dir .)
  set(difference_manual_dir "")
else()
  set(difference_program_dir ${CMAKE_INSTALL_BINDIR})
  set(difference_program_path ${difference_program_dir}/${PROJECT_NAME})
  set(difference_documentation_dir ${CMAKE_INSTALL_DOCDIR})
  set(difference_manual_dir ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The README installed beside the program: on Windows, README.txt, which doc/ makes of the README's
# sections for Windows users, as plain text.
set(difference_windows_readme_sections "What it does" "On Windows" "Licence" "Report a fault")
if(WIN32)
  set(difference_readme ${PROJECT_BINARY_DIR}/doc/README.txt)
else()
  set(difference_readme ${PROJECT_SOURCE_DIR}/README.md)
endif()

# The emulator that runs the build's programs here: the toolchain's, or qemu-user for a Linux cross
# build without one (as dh configures it); else difference_programs_cannot_run says why.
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

# Behind Wine: a home and prefix of the build's own, never the user's; the server, beside wine in
# Debian 13, only in /usr/lib/<triple>/wine in newer Debian; and the case table's word that Wine
# writes to the program's standard error outside its debug channels (that it made a prefix, say).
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
    difference_need_program(WINESERVER_EXECUTABLE wineserver wine
      "wine needs beside ${emulator_program} or in /usr/lib to run the programs of this build"
      HINTS ${wine_folder} PATHS ${wine_library_folders} NO_CMAKE_FIND_ROOT_PATH)
    set(difference_wine_server ${WINESERVER_EXECUTABLE})
    set(difference_program_case_options --emulator-shares-stderr)
  endif()
endif()

# difference_shell_words(OUTPUT_VARIABLE [ITEM...]): the items quoted for a POSIX shell, joined.
function(difference_shell_words output_variable)
  set(words "")
  foreach(item IN LISTS ARGN)
    string(REPLACE "'" "'\\''" item "${item}")
    list(APPEND words "'${item}'")
  endforeach()
  list(JOIN words " " words)
  set(${output_variable} "${words}" PARENT_SCOPE)
endfunction()

# The script that runs a program of the build here, behind the emulator if any, without the
# caller's preloaded libraries: libfaketime's opens a file at start, which would take a closed
# standard output, and with fakeroot's, Wine's server, which outlives packing, waits on its daemon.
difference_shell_words(runner_words ${runner})
set(difference_run_on_target ${PROJECT_BINARY_DIR}/run_on_target.sh)
file(CONFIGURE OUTPUT ${difference_run_on_target} @ONLY CONTENT [[#!/bin/sh
# Written by facts/build_facts.cmake: runs a program of this build, with its arguments, here.
exec env -u LD_PRELOAD @runner_words@ "$@"
]])

# The checks' tools: valgrind counts a native start's instructions; wrestool reads resources.
set(difference_valgrind "")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  find_program(VALGRIND_EXECUTABLE valgrind)
  if(VALGRIND_EXECUTABLE)
    set(difference_valgrind ${VALGRIND_EXECUTABLE})
  endif()
endif()
set(difference_wrestool "")
if(MINGW)
  difference_need_program(WRESTOOL_EXECUTABLE wrestool icoutils
    "the checks of Windows programs use")
  set(difference_wrestool ${WRESTOOL_EXECUTABLE})
endif()

# The project, the build, the objects that show what the compiler made of the flags, the tools.
set(difference_description ${PROJECT_DESCRIPTION})
set(difference_source_dir ${PROJECT_SOURCE_DIR})
set(difference_build_dir ${PROJECT_BINARY_DIR})
set(difference_config $<CONFIG>)
set(difference_machine ${CMAKE_SYSTEM_PROCESSOR})
set(difference_fortification_probe
  $<$<TARGET_EXISTS:fortification_probe>:$<TARGET_OBJECTS:fortification_probe>>)
set(difference_entry_object $<TARGET_OBJECTS:difference_entry>)
set(difference_program $<TARGET_FILE:difference>)
set(difference_portable_program
  $<$<TARGET_EXISTS:difference_portable>:$<TARGET_FILE:difference_portable>>)
set(difference_cmake ${CMAKE_COMMAND})
set(difference_cpack ${CMAKE_CPACK_COMMAND})
foreach(tool IN ITEMS linker readelf objdump objcopy)
  string(TOUPPER ${tool} name)
  set(difference_${tool} ${CMAKE_${name}})
endforeach()

# The values that scripts read: difference_<name> in build_facts.cmake, for cpack's scripts, and
# <name> in build_facts.sh, for the shell's (a line: a list joined by spaces, fortify_promised yes
# or no), generated beside each configuration's programs: in its own folder where there are several.
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(multi_config)
  set(difference_facts_dir ${PROJECT_BINARY_DIR}/$<CONFIG>)
else()
  set(difference_facts_dir ${PROJECT_BINARY_DIR})
endif()
# The cache of the sources of others' code that release/fetch_sources.sh fills, in the home, which
# packing reads upstreams' own notices from and never fills: packing downloads nothing.
if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(difference_sources_cache "$ENV{XDG_CACHE_HOME}/difference/sources")
else()
  set(difference_sources_cache "$ENV{HOME}/.cache/difference/sources")
endif()
# The records of what went into each packed program, one per package generator, <GENERATOR>.txt,
# which packaging/link_notices.cmake writes when packing and the release reads.
set(difference_linked_packages_dir ${difference_facts_dir}/linked-packages)
set(fact_names version description licence licence_file licence_field licence_state
  unchosen_licence_state contact maintainer homepage download_url source_dir build_dir config
  machine debian_architecture rpm_architecture package_system package_families ${family_facts}
  package_check_tools packaging_tools source_package source_package_top fallback_time
  fortify_promised fortification_probe portable_linkage entry_object program portable_program
  expected_output line_end program_path run_on_target linked_packages_dir sources_cache
  bill_extension rpm_release c_library_package code_hardening_option
  code_hardening_first_instruction programs_cannot_run emulator program_case_options wine_home
  wine_server cmake cpack linker readelf objdump objcopy valgrind wrestool)
set(shell_facts "# shellcheck shell=sh disable=SC2034\n# Written by facts/build_facts.cmake.\n")
set(cmake_facts "# Written by facts/build_facts.cmake.\n")
foreach(name IN LISTS fact_names)
  set(value "${difference_${name}}")
  if(name STREQUAL "fortify_promised")
    set(value "$<IF:${value},yes,no>")
  endif()
  list(JOIN value " " words)
  # Read back as written: a generator expression's path may hold a quote, after any quoting here.
  # The line starts with a colon, dropped once read, so that no value can end the here-document.
  string(APPEND shell_facts
    "IFS= read -r ${name} <<'FACT'\n:${words}\nFACT\n${name}=\${${name}#:}\n")
  string(APPEND cmake_facts "set(difference_${name} [==[${value}]==])\n")
endforeach()
# And for cpack's scripts, which pack a family by its generator, the family table's rows.
string(APPEND cmake_facts "set(difference_family_fields ${family_fields})\n")
foreach(family IN LISTS difference_families)
  set(generator ${difference_family_${family}_GENERATOR})
  string(APPEND cmake_facts "set(difference_family_of_${generator} ${family})\n")
  foreach(field IN LISTS family_fields)
    string(APPEND cmake_facts
      "set(difference_family_${family}_${field} [==[${difference_family_${family}_${field}}]==])\n")
  endforeach()
endforeach()
file(GENERATE OUTPUT ${difference_facts_dir}/build_facts.sh CONTENT "${shell_facts}")
file(GENERATE OUTPUT ${difference_facts_dir}/build_facts.cmake CONTENT "${cmake_facts}")
