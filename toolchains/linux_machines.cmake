# The Linux machines, one a row, as `uname -m` names them there (and the tarballs): the GNU triple
# of Debian's cross compiler and its C library, /usr/<triple>; qemu-user's name; Debian's and RPM's
# names; the portable linkage, static-pie where Debian's C library has rcrt1.o; and the packages. A
# Debian package's Depends needs the machine's libc6 from Debian's multiarch, which Debian 12 lacks
# for s390x (none in its security archive; apt pairs no older one with the new libc6) and riscv64.
set(difference_linux_machines
  # uname -m  GNU triple             qemu-user  Debian   RPM      portable    packages
  "x86_64     x86_64-linux-gnu       x86_64     amd64    x86_64   static-pie  TGZ,DEB,RPM"
  "aarch64    aarch64-linux-gnu      aarch64    arm64    aarch64  static-pie  TGZ,DEB,RPM"
  "armv7l     arm-linux-gnueabihf    arm        armhf    armv7hl  static      TGZ,DEB,RPM"
  "ppc64le    powerpc64le-linux-gnu  ppc64le    ppc64el  ppc64le  static      TGZ,DEB,RPM"
  "s390x      s390x-linux-gnu        s390x      s390x    s390x    static      TGZ,RPM"
  "riscv64    riscv64-linux-gnu      riscv64    riscv64  riscv64  static      TGZ,RPM")

# The machine of the native presets (release, package): every other row is cross-built.
set(difference_native_machine x86_64)

# difference_linux_machine_names(OUTPUT_VARIABLE): the table's machines, in order; stops, naming the
# row and the field, at a row that is not whole.
function(difference_linux_machine_names output_variable)
  set(names "")
  foreach(row IN LISTS difference_linux_machines)
    separate_arguments(fields UNIX_COMMAND "${row}")
    list(LENGTH fields count)
    if(NOT count EQUAL 7)
      message(FATAL_ERROR "linux_machines.cmake: the row \"${row}\" has ${count} fields, not 7: "
        "uname -m, GNU triple, qemu-user, Debian, RPM, portable, packages")
    endif()
    list(POP_FRONT fields name triple qemu debian rpm portable packages)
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

# difference_cross_machine_names(OUTPUT_VARIABLE): the table's machines but the native presets'.
function(difference_cross_machine_names output_variable)
  difference_linux_machine_names(names)
  list(REMOVE_ITEM names ${difference_native_machine})
  set(${output_variable} "${names}" PARENT_SCOPE)
endfunction()

# difference_linux_machine(MACHINE PREFIX) sets <prefix>_gnu_triple, _qemu, _debian, _rpm,
# _portable_linkage and _packages (CPack generators) of MACHINE, and _known, if the table has it.
function(difference_linux_machine machine prefix)
  difference_linux_machine_names(names)
  list(FIND names "${machine}" index)
  if(index EQUAL -1)
    set(${prefix}_known FALSE PARENT_SCOPE)
    return()
  endif()
  list(GET difference_linux_machines ${index} row)
  separate_arguments(fields UNIX_COMMAND "${row}")
  list(POP_FRONT fields name gnu_triple qemu debian rpm portable_linkage packages)
  string(REPLACE "," ";" packages "${packages}")
  foreach(field IN ITEMS gnu_triple qemu debian rpm portable_linkage packages)
    set(${prefix}_${field} "${${field}}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_known TRUE PARENT_SCOPE)
endfunction()

# difference_linux_qemu(MACHINE PROGRAM_VARIABLE ARGUMENTS_VARIABLE): qemu-user's program for
# MACHINE, and the arguments that run its cross compiler's programs with that compiler's C library:
# -L for the loader, LD_LIBRARY_PATH over this machine's library cache, which names multiarch ones.
function(difference_linux_qemu machine program_variable arguments_variable)
  difference_linux_machine(${machine} row)
  set(sysroot /usr/${row_gnu_triple})
  set(${program_variable} qemu-${row_qemu} PARENT_SCOPE)
  set(${arguments_variable} -L ${sysroot} -E LD_LIBRARY_PATH=${sysroot}/lib PARENT_SCOPE)
endfunction()
