# The facts of a build that more than one part of the project needs. The project's CMake code asks
# for each by name with difference_build_fact(), and hands those that cpack's scripts need on to
# them through the files that it configures; the shell scripts of the tests and of CI read those
# that they need (the version, the machine's names, the runner, fortification, the tools) from
# build_facts.sh, which difference_write_build_facts() writes into the build folder. Each is
# worked out here, once, from what CMake and the machine table know, the first time any is asked
# for, and kept in global properties: this module sets no normal variable of the directory that
# asks, but the one that it is asked to set (the tools that it looks for are cache entries, as
# find_program leaves them).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../toolchains/linux_machines.cmake)

# The facts, by name:
#   version, description  the project's, as project() sets them
#   expected_output       the line that the program prints, without its line end
#   line_end              lf, or crlf where the program's text streams end a line so (Windows)
#   machine               the machine that the build is for, as `uname -m` names it there
#   machine_known         whether the machine table has a row for it
#   debian_architecture, rpm_architecture
#                         Debian's and RPM's names for that machine
#   portable_linkage      how the program of the Linux tarball is linked: static-pie or static
#   package_generators    the CPack generators of the build's packages
#   fortified_condition   a generator expression: true in the configurations that the project
#                         promises to fortify (_FORTIFY_SOURCE: the C library's checked calls),
#                         which need optimising; in any configuration the builder's flags may
#                         fortify too, which the checks read from the build's fortification probe
#   emulator              the command that runs the build's programs here, if they need one: the
#                         toolchain's, or for a Linux cross build configured without one (as
#                         Debian's dh configures it), the machine's qemu-user where installed
#   programs_cannot_run   why the build's programs cannot run here (no emulator), or nothing
#   run_on_target         the script that runs a program of the build here, with its arguments:
#                         behind the build's emulator, if any, without the caller's preloads
#   program_case_options  the options of run/program_cases.sh for the build's programs:
#                         --emulator-shares-stderr where the emulator may write to the program's
#                         standard error
#   wine_server           Wine's server program, if Wine runs the build's programs (beside wine, or
#                         in Wine's folder of the machine's libraries)
#   wine_home             the folder in which Wine keeps its home and prefix for the build, if Wine
#                         runs its programs
#   fallback_time         the packages' time stamp outside a git checkout, in seconds since 1970
#   program_install_dir, documentation_install_dir
#                         where installing puts the program and its documentation, below the prefix
#   valgrind              valgrind, which counts the instructions of a start, where the build's
#                         programs run natively on Linux and it is installed
#   wrestool              wrestool, which reads a Windows program's resources, in a MinGW build
set(difference_build_fact_names version description expected_output line_end machine
  machine_known debian_architecture rpm_architecture portable_linkage package_generators
  fortified_condition emulator programs_cannot_run run_on_target program_case_options
  wine_server wine_home fallback_time program_install_dir documentation_install_dir valgrind
  wrestool)

# difference_build_fact(NAME OUTPUT_VARIABLE) sets OUTPUT_VARIABLE to the fact NAME.
function(difference_build_fact name output_variable)
  if(NOT name IN_LIST difference_build_fact_names)
    message(FATAL_ERROR "No build fact is named ${name}")
  endif()
  get_property(worked_out GLOBAL PROPERTY difference_build_facts_worked_out)
  if(NOT worked_out)
    _difference_work_out_build_facts()
  endif()
  get_property(value GLOBAL PROPERTY difference_build_fact_${name})
  set(${output_variable} "${value}" PARENT_SCOPE)
endfunction()

function(_difference_work_out_build_facts)
  set(version ${PROJECT_VERSION})
  set(description ${PROJECT_DESCRIPTION})
  set(expected_output 8)
  set(machine ${CMAKE_SYSTEM_PROCESSOR})
  # Fortification needs an optimised build, and glibc warns without one.
  set(fortified_condition $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  # 1990-01-01 00:00:00 UTC, the earliest that every package keeps: a zip file holds no time before
  # 1980, and rpmbuild drops changelog entries dated before 1990.
  set(fallback_time 631152000)

  # Windows command-line tools ship flat: the program and its documentation side by side.
  include(GNUInstallDirs)
  if(WIN32)
    set(program_install_dir .)
    set(documentation_install_dir .)
  else()
    set(program_install_dir ${CMAKE_INSTALL_BINDIR})
    set(documentation_install_dir ${CMAKE_INSTALL_DOCDIR})
  endif()

  difference_linux_machine("${machine}" row)
  set(machine_known ${row_known})
  set(debian_architecture ${row_debian})
  set(rpm_architecture ${row_rpm})
  if(WIN32)
    set(line_end crlf)
    set(portable_linkage "")
    set(package_generators ZIP)
  elseif(machine_known)
    set(line_end lf)
    set(portable_linkage ${row_portable_linkage})
    set(package_generators ${row_packages})
  else()
    # A machine that the table lacks still builds, with a plain static program, and gets the
    # package that needs nothing of it.
    set(line_end lf)
    set(portable_linkage static)
    set(package_generators TGZ)
  endif()

  set(valgrind "")
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
    find_program(VALGRIND_EXECUTABLE valgrind)
    if(VALGRIND_EXECUTABLE)
      set(valgrind ${VALGRIND_EXECUTABLE})
    endif()
  endif()
  set(wrestool "")
  if(MINGW)
    find_program(WRESTOOL_EXECUTABLE wrestool)
    if(NOT WRESTOOL_EXECUTABLE)
      message(FATAL_ERROR "wrestool not found, which the checks of Windows programs use: install "
        "Debian's icoutils")
    endif()
    set(wrestool ${WRESTOOL_EXECUTABLE})
  endif()

  # The runner: the build's emulator, with Wine kept to a home and a prefix of the build folder's
  # own, never the user's. The program runs without the libraries that its caller preloads:
  # fakeroot's, when packing as an ordinary user, or libfaketime's, which opens a file as it starts
  # and would take the program's closed standard output. Behind Wine, whose server outlives the
  # packing, fakeroot's daemon would outlive it too, and serve its programs no output.
  set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  set(programs_cannot_run "")
  if(CMAKE_CROSSCOMPILING AND NOT emulator)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND machine_known)
      include(${PROJECT_SOURCE_DIR}/toolchains/cross_emulator.cmake)
      difference_linux_qemu(${machine} qemu qemu_arguments)
      difference_find_emulator(emulator programs_cannot_run ${qemu} qemu-user ${qemu_arguments})
    else()
      string(CONCAT programs_cannot_run "the build is for ${CMAKE_SYSTEM_NAME} on ${machine}, "
        "and no emulator runs its programs here (CMAKE_CROSSCOMPILING_EMULATOR)")
    endif()
    if(programs_cannot_run)
      message(WARNING "The tests that run programs of this build are skipped: "
        "${programs_cannot_run}")
    endif()
  endif()
  set(wine_home "")
  set(wine_server "")
  set(program_case_options "")
  set(emulator_name "")
  set(runner ${emulator})
  if(emulator)
    list(GET emulator 0 emulator_program)
    get_filename_component(emulator_name "${emulator_program}" NAME)
  endif()
  if(emulator_name STREQUAL "wine")
    set(wine_home ${PROJECT_BINARY_DIR}/wine-home)
    file(MAKE_DIRECTORY ${wine_home})
    set(runner sh ${PROJECT_SOURCE_DIR}/run/with_wine_prefix.sh ${wine_home} ${emulator})
    # Debian 13 has it beside wine, and newer Debian only in Wine's folder of the machine's
    # libraries, /usr/lib/<triple>/wine.
    get_filename_component(wine_folder "${emulator_program}" DIRECTORY)
    file(GLOB wine_library_folders LIST_DIRECTORIES true /usr/lib/wine /usr/lib/*/wine)
    find_program(WINESERVER_EXECUTABLE wineserver HINTS ${wine_folder}
      PATHS ${wine_library_folders} NO_CMAKE_FIND_ROOT_PATH)
    if(NOT WINESERVER_EXECUTABLE)
      message(FATAL_ERROR "wineserver not found beside ${emulator_program} or in /usr/lib, "
        "which runs the programs of this build with wine: install Debian's wine")
    endif()
    set(wine_server ${WINESERVER_EXECUTABLE})
    # Wine's debug channels are off, but what Wine says outside them (that it made a prefix, say)
    # goes to the program's standard error.
    set(program_case_options --emulator-shares-stderr)
  endif()
  difference_shell_words(runner_words ${runner})
  set(run_on_target ${PROJECT_BINARY_DIR}/run_on_target.sh)
  configure_file(${PROJECT_SOURCE_DIR}/run/run_on_target.sh.in ${run_on_target} @ONLY)

  foreach(name IN LISTS difference_build_fact_names)
    set_property(GLOBAL PROPERTY difference_build_fact_${name} "${${name}}")
  endforeach()
  set_property(GLOBAL PROPERTY difference_build_facts_worked_out TRUE)
endfunction()

# difference_write_build_facts() writes build_facts.sh into the build folder: the facts, the
# build's folders, its program and the tools that the scripts use, each quoted for a POSIX shell.
# A build folder of several configurations (Visual Studio's) gets the facts of its first.
function(difference_write_build_facts)
  foreach(name IN LISTS difference_build_fact_names)
    difference_build_fact(${name} value)
    if(name STREQUAL "fortified_condition")
      set(name fortify_promised)
      set(value $<IF:${value},yes,no>)
    elseif(name STREQUAL "package_generators")
      list(JOIN value " " value)
    endif()
    difference_shell_words(${name}_quoted "${value}")
  endforeach()
  set(program $<TARGET_FILE:difference>)
  set(fortification_probe "")
  if(TARGET fortification_probe)
    set(fortification_probe $<TARGET_OBJECTS:fortification_probe>)
  endif()
  foreach(name IN ITEMS program fortification_probe PROJECT_SOURCE_DIR PROJECT_BINARY_DIR
      CMAKE_COMMAND CMAKE_CPACK_COMMAND CMAKE_LINKER CMAKE_READELF CMAKE_OBJDUMP CMAKE_OBJCOPY)
    difference_shell_words(${name}_quoted "${${name}}")
  endforeach()

  # The configurations are known only when generating: the file is written then.
  set(configured ${PROJECT_BINARY_DIR}/CMakeFiles/build_facts.sh.configured)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/build_facts.sh.in ${configured} @ONLY)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  set(first_config_only 1)
  if(multi_config)
    list(GET CMAKE_CONFIGURATION_TYPES 0 first_config)
    set(first_config_only $<CONFIG:${first_config}>)
  endif()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/build_facts.sh
    INPUT ${configured} CONDITION ${first_config_only})
endfunction()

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
