# A cross build's programs run behind an emulator, which must be installed and start: the toolchain
# files stop without theirs; the facts of a build without them (as dh makes one) seek qemu-user.
# The builder may name the emulator's program: -D DIFFERENCE_EMULATOR=PATH, found on PATH if unset.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/need_program.cmake)

# difference_find_emulator(OUTPUT_VARIABLE REASON_VARIABLE PROGRAM DEBIAN_PACKAGE [ARGUMENT...]):
# PROGRAM's path and the ARGUMENTs where its --version runs; else nothing, and REASON_VARIABLE why.
function(difference_find_emulator output_variable reason_variable program debian_package)
  set(${output_variable} "" PARENT_SCOPE)
  difference_need_program(DIFFERENCE_EMULATOR ${program} ${debian_package}
    "runs the programs of this build here" REASON_VARIABLE reason)
  if(NOT DIFFERENCE_EMULATOR)
    set(${reason_variable} "${reason}" PARENT_SCOPE)
    return()
  endif()
  # CMake reads a toolchain file again and again, for each compiler check too: start it once.
  get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
  get_property(checked GLOBAL PROPERTY difference_emulator_checked_${program})
  if(NOT in_try_compile AND NOT checked)
    execute_process(COMMAND ${DIFFERENCE_EMULATOR} --version
      RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
      string(STRIP "${output}" output)
      set(hint "")
      if(program STREQUAL "wine")
        # Debian's wine64 recommends wine32, which apt may take from any architecture of dpkg's,
        # whose loader /usr/bin/wine then prefers.
        string(CONCAT hint " If a wine32 of another machine is installed (dpkg -l 'wine32:*' lists "
          "it), as apt-get installs it with wine64 once another architecture is added to dpkg, "
          "remove it: apt-get remove 'wine32:*', and install Wine with --no-install-recommends.")
      endif()
      if(status MATCHES "^[0-9]+$")
        set(status "exits ${status}")
      endif()
      string(CONCAT reason "${DIFFERENCE_EMULATOR} does not start, so the programs of this build "
        "cannot run here (${program} --version ${status}: ${output}).${hint}")
      set(${reason_variable} "${reason}" PARENT_SCOPE)
      return()
    endif()
    set_property(GLOBAL PROPERTY difference_emulator_checked_${program} TRUE)
  endif()
  set(${output_variable} ${DIFFERENCE_EMULATOR} ${ARGN} PARENT_SCOPE)
endfunction()

# difference_cross_emulator(PROGRAM DEBIAN_PACKAGE [ARGUMENT...]): PROGRAM, with the ARGUMENTs, as
# the build's emulator, or stop, since every cross preset runs the build's programs.
macro(difference_cross_emulator program debian_package)
  difference_find_emulator(CMAKE_CROSSCOMPILING_EMULATOR _difference_no_emulator ${program}
    ${debian_package} ${ARGN})
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "${_difference_no_emulator}")
  endif()
endmacro()
