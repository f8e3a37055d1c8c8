# Prints, a word a line, what .ci/run installs for the table's cross-built machines: package:NAME
# (the cross compiler, and what packing needs of Debian's multiarch) and architecture:NAME;
# and the machine that CI cross-builds where one stands for all, the table's first cross-built
# machine with a Debian package: sample-machine:NAME, which the minimal Debian systems' workflows
# build, and sample-architecture:NAME, Debian's name, for which dh cross-builds the source package
# (with package:crossbuild-essential-NAME).
# usage: cmake -P .ci/cross_prerequisites.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../toolchains/linux_machines.cmake)
set(sample "")
foreach(machine IN LISTS difference_cross_machines)
  difference_linux_machine(${machine} row)
  message("package:g++-${row_gnu_triple}")
  difference_multiarch_packages(${machine} multiarch)
  if(multiarch)
    message("architecture:${row_debian}")
    foreach(package IN LISTS multiarch)
      message("package:${package}")
    endforeach()
  endif()
  if("deb" IN_LIST row_packages AND sample STREQUAL "")
    set(sample ${machine})
    message("sample-machine:${machine}")
    message("sample-architecture:${row_debian}")
    message("package:crossbuild-essential-${row_debian}")
  endif()
endforeach()
if(sample STREQUAL "")
  message(FATAL_ERROR "The machine table has no cross-built machine with a Debian package, which "
    "CI cross-builds as a sample")
endif()
