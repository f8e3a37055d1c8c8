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

# Sets <prefix>_gnu_triple, _qemu, _debian, _rpm, _portable_linkage and _packages (a list of CPack
# generators) for the machine MACHINE, and <prefix>_known to whether the table has it.
function(difference_linux_machine machine prefix)
  set(${prefix}_known FALSE PARENT_SCOPE)
  foreach(row IN LISTS difference_linux_machines)
    separate_arguments(fields UNIX_COMMAND "${row}")
    list(GET fields 0 name)
    if(name STREQUAL machine)
      list(GET fields 1 gnu_triple)
      list(GET fields 2 qemu)
      list(GET fields 3 debian)
      list(GET fields 4 rpm)
      list(GET fields 5 portable_linkage)
      list(GET fields 6 packages)
      string(REPLACE "," ";" packages "${packages}")
      foreach(field IN ITEMS gnu_triple qemu debian rpm portable_linkage packages)
        set(${prefix}_${field} "${${field}}" PARENT_SCOPE)
      endforeach()
      set(${prefix}_known TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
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
