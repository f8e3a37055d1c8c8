# Included by the toolchain files: a cross build's tests and package checks run its programs
# behind an emulator, so a cross build without one cannot be checked, and stops here.
#
# difference_cross_emulator(PROGRAM DEBIAN_PACKAGE [ARGUMENT...]) makes PROGRAM, with the
# arguments, the emulator of the build, or stops with the Debian package that brings it.
function(difference_cross_emulator program debian_package)
  find_program(emulator_${program} ${program})
  if(NOT emulator_${program})
    message(FATAL_ERROR "${program} not found, which runs the programs of this build here: "
      "install Debian's ${debian_package}")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator_${program}} ${ARGN} PARENT_SCOPE)
endfunction()
