# The Linux machines that the project builds for, one a row, named as `uname -m` names them there
# (the name that the tarballs carry). For each: the GNU triple of Debian's cross compiler and of
# its C library under /usr/<triple>; qemu-user's name for the machine; Debian's and RPM's names for
# the architecture; how the portable program is linked: a static PIE where Debian's C library has
# the start file that needs (rcrt1.o), a plain static program elsewhere; and the packages made.
# A Debian package needs the architecture's C library from Debian's multiarch, for its Depends,
# which a Debian 12 machine cannot install for s390x (its security archive has none, and apt
# refuses to pair an older libc6:s390x with an updated libc6) nor for riscv64 (no Debian 12
# architecture).
set(difference_linux_machines
  # uname -m  GNU triple             qemu-user  Debian   RPM      portable    packages
  "x86_64     x86_64-linux-gnu       x86_64     amd64    x86_64   static-pie  TGZ,DEB,RPM"
  "aarch64    aarch64-linux-gnu      aarch64    arm64    aarch64  static-pie  TGZ,DEB,RPM"
  "armv7l     arm-linux-gnueabihf    arm        armhf    armv7hl  static      TGZ,DEB,RPM"
  "ppc64le    powerpc64le-linux-gnu  ppc64le    ppc64el  ppc64le  static      TGZ,DEB,RPM"
  "s390x      s390x-linux-gnu        s390x      s390x    s390x    static      TGZ,RPM"
  "riscv64    riscv64-linux-gnu      riscv64    riscv64  riscv64  static      TGZ,RPM")

# The machine whose programs the native presets (release, package) build: every other row is
# cross-built.
set(difference_native_machine x86_64)

# difference_linux_machine_names(OUTPUT_VARIABLE) sets OUTPUT_VARIABLE to the machines of the table,
# in its order, and stops with an error naming the row and the field of any row that is not whole:
# seven fields, a linkage of static-pie or static, and packages among TGZ, DEB and RPM, TGZ first.
function(difference_linux_machine_names output_variable)
  set(names "")
  foreach(row IN LISTS difference_linux_machines)
    separate_arguments(fields UNIX_COMMAND "${row}")
    list(LENGTH fields count)
    if(NOT count EQUAL 7)
      message(FATAL_ERROR "linux_machines.cmake: the row \"${row}\" has ${count} fields, not 7: "
        "uname -m, GNU triple, qemu-user, Debian, RPM, portable, packages")
    endif()
    list(GET fields 0 name)
    list(GET fields 5 portable)
    list(GET fields 6 packages)
    if(NOT portable MATCHES "^(static-pie|static)$")
      message(FATAL_ERROR "linux_machines.cmake: the row of ${name} has the portable linkage "
        "\"${portable}\", which is neither static-pie nor static")
    endif()
    if(NOT packages MATCHES "^TGZ(,DEB)?(,RPM)?$")
      message(FATAL_ERROR "linux_machines.cmake: the row of ${name} has the packages "
        "\"${packages}\", not TGZ followed by DEB, RPM or both, in that order")
    endif()
    list(APPEND names ${name})
  endforeach()
  set(${output_variable} "${names}" PARENT_SCOPE)
endfunction()

# difference_cross_machine_names(OUTPUT_VARIABLE) sets OUTPUT_VARIABLE to the machines of the
# table that are cross-built: all but the native presets' machine.
function(difference_cross_machine_names output_variable)
  difference_linux_machine_names(names)
  list(REMOVE_ITEM names ${difference_native_machine})
  set(${output_variable} "${names}" PARENT_SCOPE)
endfunction()

# difference_linux_machine(MACHINE PREFIX) sets <prefix>_gnu_triple, _qemu, _debian, _rpm,
# _portable_linkage and _packages (a list of CPack generators) for the machine MACHINE, and
# <prefix>_known to whether the table has it.
function(difference_linux_machine machine prefix)
  difference_linux_machine_names(names)
  list(FIND names "${machine}" index)
  if(index EQUAL -1)
    set(${prefix}_known FALSE PARENT_SCOPE)
    return()
  endif()
  list(GET difference_linux_machines ${index} row)
  separate_arguments(fields UNIX_COMMAND "${row}")
  list(GET fields 6 packages)
  string(REPLACE "," ";" packages "${packages}")
  set(${prefix}_packages "${packages}" PARENT_SCOPE)
  set(index 1)
  foreach(field IN ITEMS gnu_triple qemu debian rpm portable_linkage)
    list(GET fields ${index} value)
    set(${prefix}_${field} "${value}" PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endforeach()
  set(${prefix}_known TRUE PARENT_SCOPE)
endfunction()

# difference_linux_package_files(MACHINE VERSION PREFIX) sets <prefix>_tarball, <prefix>_deb and
# <prefix>_rpm to the names of the packages that a release holds for the machine MACHINE: its
# tarball, and its Debian package and RPM, each empty where its row makes none.
function(difference_linux_package_files machine version prefix)
  difference_linux_machine(${machine} row)
  set(${prefix}_tarball difference-${version}-linux-${machine}.tar.gz PARENT_SCOPE)
  set(${prefix}_deb "" PARENT_SCOPE)
  set(${prefix}_rpm "" PARENT_SCOPE)
  if(DEB IN_LIST row_packages)
    set(${prefix}_deb difference_${version}_${row_debian}.deb PARENT_SCOPE)
  endif()
  if(RPM IN_LIST row_packages)
    set(${prefix}_rpm difference-${version}-1.${row_rpm}.rpm PARENT_SCOPE)
  endif()
endfunction()

# difference_linux_package_cells(MACHINE VERSION OUTPUT_VARIABLE) sets OUTPUT_VARIABLE to the
# machine's cells of a table of downloads, as the README and the release's notes have it: its
# tarball, Debian package and RPM, each in backticks, "the tarball" where it makes no such
# package, joined by " | ".
function(difference_linux_package_cells machine version output_variable)
  difference_linux_package_files(${machine} ${version} file)
  set(cells "`${file_tarball}`")
  foreach(package IN ITEMS deb rpm)
    if(file_${package} STREQUAL "")
      list(APPEND cells "the tarball")
    else()
      list(APPEND cells "`${file_${package}}`")
    endif()
  endforeach()
  list(JOIN cells " | " cells)
  set(${output_variable} "${cells}" PARENT_SCOPE)
endfunction()

# difference_linux_qemu(MACHINE PROGRAM_VARIABLE ARGUMENTS_VARIABLE) sets PROGRAM_VARIABLE to
# qemu-user's program for the machine MACHINE of the table, and ARGUMENTS_VARIABLE to the arguments
# that run the programs of Debian's cross compiler for it with that compiler's own C library, under
# /usr/<triple>: -L names the folder in which they find their dynamic loader, which would then read
# this machine's library cache, and that names Debian's multiarch C library of the machine where
# one is installed.
function(difference_linux_qemu machine program_variable arguments_variable)
  difference_linux_machine(${machine} row)
  set(sysroot /usr/${row_gnu_triple})
  set(${program_variable} qemu-${row_qemu} PARENT_SCOPE)
  set(${arguments_variable} -L ${sysroot} -E LD_LIBRARY_PATH=${sysroot}/lib PARENT_SCOPE)
endfunction()
