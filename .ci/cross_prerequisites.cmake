# Prints what .ci/run installs to cross-build every Linux machine of the table but the one that the
# native presets build (difference_native_machine), one word a line: "package:NAME" for a Debian
# package (the cross compiler, and the machine's C library from Debian's multiarch where a Debian
# package is made for it, which dpkg-shlibdeps reads for its Depends), "architecture:NAME" for an
# architecture to add to dpkg.
#
# usage: cmake -P .ci/cross_prerequisites.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../toolchains/linux_machines.cmake)
difference_linux_machine_names(machines)
foreach(machine IN LISTS machines)
  if(machine STREQUAL difference_native_machine)
    continue()
  endif()
  difference_linux_machine(${machine} row)
  message("package:g++-${row_gnu_triple}")
  if("DEB" IN_LIST row_packages)
    message("architecture:${row_debian}")
    message("package:libc6:${row_debian}")
  endif()
endforeach()
