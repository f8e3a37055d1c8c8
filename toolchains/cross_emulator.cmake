# How a cross build's programs run here: behind an emulator, which must be installed and start.
# The toolchain files stop where theirs does not; the facts of a cross build configured without
# them (as Debian's dh configures one) look for qemu-user themselves, and without it the tests
# that run programs are skipped.
include_guard(GLOBAL)

# difference_find_emulator(OUTPUT_VARIABLE REASON_VARIABLE PROGRAM DEBIAN_PACKAGE [ARGUMENT...])
# sets OUTPUT_VARIABLE to PROGRAM's path and the ARGUMENTs, where PROGRAM is installed and its
# --version runs; else to nothing, and REASON_VARIABLE to why, with the Debian package to install.
function(difference_find_emulator output_variable reason_variable program debian_package)
  set(${output_variable} "" PARENT_SCOPE)
  find_program(emulator_${program} ${program})
  if(NOT emulator_${program})
    string(CONCAT reason "${program} not found, which runs the programs of this build here: "
      "install Debian's ${debian_package}")
    set(${reason_variable} "${reason}" PARENT_SCOPE)
    return()
  endif()
  # CMake reads a toolchain file more than once, and again for each of its compiler checks, which
  # run nothing: the emulator is started once for the project.
  get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
  get_property(checked GLOBAL PROPERTY difference_emulator_checked_${program})
  if(NOT in_try_compile AND NOT checked)
    execute_process(COMMAND ${emulator_${program}} --version
      RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
      string(STRIP "${output}" output)
      set(hint "")
      if(program STREQUAL "wine")
        # Debian's wine64 recommends wine32, which apt may take from any architecture that dpkg
        # has been given, and /usr/bin/wine then prefers that loader.
        string(CONCAT hint " If a wine32 of another machine is installed (dpkg -l 'wine32:*' lists "
          "it), as apt-get installs it with wine64 once another architecture is added to dpkg, "
          "remove it: apt-get remove 'wine32:*', and install Wine with --no-install-recommends.")
      endif()
      if(status MATCHES "^[0-9]+$")
        set(status "exits ${status}")
      endif()
      string(CONCAT reason "${emulator_${program}} does not start, so the programs of this build "
        "cannot run here (${program} --version ${status}: ${output}).${hint}")
      set(${reason_variable} "${reason}" PARENT_SCOPE)
      return()
    endif()
    set_property(GLOBAL PROPERTY difference_emulator_checked_${program} TRUE)
  endif()
  set(${output_variable} ${emulator_${program}} ${ARGN} PARENT_SCOPE)
endfunction()

# difference_cross_emulator(PROGRAM DEBIAN_PACKAGE [ARGUMENT...]), for the toolchain files: makes
# PROGRAM, with the ARGUMENTs, the emulator of the build, or stops with why it cannot be: the
# project's own cross presets run the build's programs, the tests of linux-<m>-cross and
# windows-cross, and cpack's check of each packed program in linux-<m>-release and
# windows-release alike.
macro(difference_cross_emulator program debian_package)
  difference_find_emulator(CMAKE_CROSSCOMPILING_EMULATOR _difference_no_emulator ${program}
    ${debian_package} ${ARGN})
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "${_difference_no_emulator}")
  endif()
endmacro()
