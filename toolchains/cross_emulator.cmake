# Included by the toolchain files: a cross build's tests and package checks run its programs
# behind an emulator, so a cross build without one that starts cannot be checked, and stops here.
#
# difference_cross_emulator(PROGRAM DEBIAN_PACKAGE [ARGUMENT...]) makes PROGRAM, with the
# arguments, the emulator of the build, or stops with the Debian package that brings it, or with
# why it does not start.
function(difference_cross_emulator program debian_package)
  find_program(emulator_${program} ${program})
  if(NOT emulator_${program})
    message(FATAL_ERROR "${program} not found, which runs the programs of this build here: "
      "install Debian's ${debian_package}")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator_${program}} ${ARGN} PARENT_SCOPE)

  # Once for the project: CMake reads the toolchain file more than once, and again for each of its
  # compiler checks, which run nothing.
  get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
  get_property(checked GLOBAL PROPERTY difference_emulator_checked)
  if(in_try_compile OR checked)
    return()
  endif()
  set_property(GLOBAL PROPERTY difference_emulator_checked TRUE)
  execute_process(COMMAND ${emulator_${program}} --version
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(STRIP "${output}" output)
    set(hint "")
    if(program STREQUAL "wine")
      # Debian's wine64 recommends wine32, which apt may take from any architecture that dpkg has
      # been given, and /usr/bin/wine then prefers that loader.
      string(CONCAT hint " If a wine32 of another machine is installed (dpkg -l 'wine32:*' lists it), as "
        "apt-get installs it with wine64 once another architecture is added to dpkg, remove it: "
        "apt-get remove 'wine32:*', and install Wine with --no-install-recommends.")
    endif()
    message(FATAL_ERROR "${emulator_${program}} does not start, so the programs of this build "
      "cannot run here (${program} --version exits ${status}: ${output}).${hint}")
  endif()
endfunction()
