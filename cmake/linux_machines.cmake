# The Linux machines that the project builds for, one a row, named as `uname -m` names them there
# (the name that the tarballs carry). For each: the GNU triple of Debian's cross compiler and of
# its C library under /usr/<triple>, qemu-user's name for the machine, Debian's and RPM's names
# for the architecture, and how the portable program is linked: a static PIE where Debian's C
# library has the start file that needs (rcrt1.o), a plain static program elsewhere.
set(difference_linux_machines
  # uname -m  GNU triple         qemu-user  Debian  RPM      portable
  "x86_64     x86_64-linux-gnu   x86_64     amd64   x86_64   static-pie"
  "aarch64    aarch64-linux-gnu  aarch64    arm64   aarch64  static-pie")

# Sets <prefix>_gnu_triple, _qemu, _debian, _rpm and _portable_linkage for the machine MACHINE,
# and <prefix>_known to whether the table has it.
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
      foreach(field IN ITEMS gnu_triple qemu debian rpm portable_linkage)
        set(${prefix}_${field} ${${field}} PARENT_SCOPE)
      endforeach()
      set(${prefix}_known TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
