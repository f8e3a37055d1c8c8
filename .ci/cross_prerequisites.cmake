# Prints, a word a line, what .ci/run installs for the table's cross-built machines: package:NAME
# (the cross compiler, and for a .deb's Depends the C library of multiarch) and architecture:NAME.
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
