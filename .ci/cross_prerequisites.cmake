# Prints what .ci/run installs to cross-build every Linux machine of the table that is cross-built
# (difference_cross_machine_names), one word a line: "package:NAME" for a Debian package (the cross
# compiler, and the machine's C library from Debian's multiarch where a Debian package is made for
# it, which dpkg-shlibdeps reads for its Depends), "architecture:NAME" for an architecture to add to
# dpkg.
#
# usage: cmake -P .ci/cross_prerequisites.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../toolchains/linux_machines.cmake)
difference_cross_machine_names(machines)
foreach(machine IN LISTS machines)
  difference_linux_machine(${machine} row)
  message("package:g++-${row_gnu_triple}")
  if("DEB" IN_LIST row_packages)
    message("architecture:${row_debian}")
    message("package:libc6:${row_debian}")
  endif()
endforeach()
