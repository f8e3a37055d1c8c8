# The Linux machines, one a row, as `uname -m` names them there (and the tarballs): the GNU triple
# of Debian's cross compiler and its C library, /usr/<triple>; qemu-user's name; Debian's and RPM's
# names; the portable linkage, static-pie where Debian's C library has rcrt1.o; the hardening of
# its code beyond what every machine's gets, as Debian 13 gives it there: a name of the table
# difference_code_hardenings below, or - for none; and the packages. A Debian package's Depends
# needs the machine's libc6 from Debian's multiarch, which Debian 12 lacks for s390x (none in its
# security archive; apt pairs no older one with the new libc6) and riscv64.
set(difference_linux_machines
  # uname -m GNU triple            qemu    Debian  RPM     portable   hardening         packages
  "x86_64   x86_64-linux-gnu      x86_64  amd64   x86_64  static-pie cf-protection     TGZ,DEB,RPM"
  "aarch64  aarch64-linux-gnu     aarch64 arm64   aarch64 static-pie branch-protection TGZ,DEB,RPM"
  "armv7l   arm-linux-gnueabihf   arm     armhf   armv7hl static     -                 TGZ,DEB,RPM"
  "ppc64le  powerpc64le-linux-gnu ppc64le ppc64el ppc64le static     -                 TGZ,DEB,RPM"
  "s390x    s390x-linux-gnu       s390x   s390x   s390x   static     -                 TGZ,RPM"
  "riscv64  riscv64-linux-gnu     riscv64 riscv64 riscv64 static     -                 TGZ,RPM")

# The machine of the native presets (release, package): every other row is cross-built.
set(difference_native_machine x86_64)

# The hardening that a row may give its code, beyond the stack protection and stack clash
# protection that every machine's gets: the compiler's option, and what it leaves as the first
# instruction of a function that may be called through a pointer, as main is, which the checks
# read there: an extended regular expression that matches it as objdump prints it, its blanks
# squeezed to one space (an objdump that does not know bti c and paciasp prints the hint
# instructions that they are).
set(difference_code_hardenings
  # name             option                        a function's first instruction
  "cf-protection     -fcf-protection               endbr64"
  "branch-protection -mbranch-protection=standard  bti c|paciasp|hint #(34|25)")

# The rows' fields, in order, as each machine's values are named: <prefix>_<field> of
# difference_linux_machine.
set(difference_linux_machine_fields
  name gnu_triple qemu debian rpm portable_linkage code_hardening packages)

# difference_read_linux_machines(ROW...): checks each row, whole and each field by its rule, and
# keeps its values for difference_linux_machine; stops at the first fault, naming the row and the
# field.
function(difference_read_linux_machines)
  set(hardenings "")
  foreach(row IN LISTS difference_code_hardenings)
    if(NOT row MATCHES "^([a-z-]+) +(-[^ ]+) +(.+)$")
      message(FATAL_ERROR "linux_machines.cmake: the code hardening \"${row}\" is not a name, "
        "an option and an instruction")
    endif()
    list(APPEND hardenings ${CMAKE_MATCH_1})
    set(${CMAKE_MATCH_1}_option "${CMAKE_MATCH_2}")
    set(${CMAKE_MATCH_1}_first_instruction "${CMAKE_MATCH_3}")
  endforeach()
  # Each field's rule: a regular expression that its value matches whole, and the same in words.
  list(JOIN hardenings "|" hardening_pattern)
  list(JOIN hardenings ", " hardening_words)
  set(name_rule "[a-z0-9_]+" "lower-case letters, digits and _")
  set(gnu_triple_rule "[a-z0-9_]+-linux-gnu[a-z0-9]*"
    "<processor>-linux-gnu<ABI>, as Debian names its cross compilers")
  set(qemu_rule "[a-z0-9_]+" "lower-case letters, digits and _, as qemu-<name> is named")
  set(debian_rule "[a-z0-9]+" "lower-case letters and digits")
  set(rpm_rule "[a-z0-9_]+" "lower-case letters, digits and _")
  set(portable_linkage_rule "static-pie|static" "static-pie or static")
  set(code_hardening_rule "-|${hardening_pattern}" "- or one of ${hardening_words}")
  set(packages_rule "TGZ(,DEB)?(,RPM)?" "TGZ followed by DEB, RPM or both, in that order")

  set(machines "")
  foreach(row IN LISTS ARGN)
    separate_arguments(values UNIX_COMMAND "${row}")
    set(where "linux_machines.cmake: the row \"${row}\"")
    foreach(field IN LISTS difference_linux_machine_fields)
      if(values STREQUAL "")
        message(FATAL_ERROR "${where} ends before its field ${field}")
      endif()
      list(POP_FRONT values value)
      list(GET ${field}_rule 0 pattern)
      list(GET ${field}_rule 1 words)
      if(NOT value MATCHES "^(${pattern})$")
        message(FATAL_ERROR "${where} has the ${field} \"${value}\", not ${words}")
      endif()
      set(${field} "${value}")
    endforeach()
    if(NOT values STREQUAL "")
      list(JOIN values " " values)
      message(FATAL_ERROR "${where} has more than its fields, after packages: ${values}")
    endif()
    if(name IN_LIST machines)
      message(FATAL_ERROR "${where} has the name ${name} of a row before it")
    endif()
    list(APPEND machines ${name})

    string(REPLACE "," ";" packages "${packages}")
    set(code_hardening_option "")
    set(code_hardening_first_instruction "")
    if(code_hardening STREQUAL "-")
      set(code_hardening "")
    else()
      set(code_hardening_option "${${code_hardening}_option}")
      set(code_hardening_first_instruction "${${code_hardening}_first_instruction}")
    endif()
    foreach(field IN LISTS difference_linux_machine_fields ITEMS code_hardening_option
        code_hardening_first_instruction)
      set(difference_linux_machine_${name}_${field} "${${field}}" PARENT_SCOPE)
    endforeach()
  endforeach()
  set(difference_linux_machine_list "${machines}" PARENT_SCOPE)
endfunction()
difference_read_linux_machines(${difference_linux_machines})
if(NOT difference_native_machine IN_LIST difference_linux_machine_list)
  message(FATAL_ERROR "linux_machines.cmake: the native machine ${difference_native_machine} "
    "has no row")
endif()

# difference_linux_machine_names(OUTPUT_VARIABLE): the table's machines, in order.
function(difference_linux_machine_names output_variable)
  set(${output_variable} "${difference_linux_machine_list}" PARENT_SCOPE)
endfunction()

# difference_cross_machine_names(OUTPUT_VARIABLE): the table's machines but the native presets'.
function(difference_cross_machine_names output_variable)
  set(names ${difference_linux_machine_list})
  list(REMOVE_ITEM names ${difference_native_machine})
  set(${output_variable} "${names}" PARENT_SCOPE)
endfunction()

# difference_linux_machine(MACHINE PREFIX) sets <prefix>_gnu_triple, _qemu, _debian, _rpm,
# _portable_linkage, _packages (CPack generators), _code_hardening (empty for none) with its
# _code_hardening_option and _code_hardening_first_instruction, of MACHINE, and _known, if the
# table has it.
function(difference_linux_machine machine prefix)
  if(NOT machine IN_LIST difference_linux_machine_list)
    set(${prefix}_known FALSE PARENT_SCOPE)
    return()
  endif()
  foreach(field IN LISTS difference_linux_machine_fields ITEMS code_hardening_option
      code_hardening_first_instruction)
    set(${prefix}_${field} "${difference_linux_machine_${machine}_${field}}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_known TRUE PARENT_SCOPE)
endfunction()

# The RPMs' release number, the packaging's own count of a version's packages.
set(difference_rpm_release 1)

# difference_archive_name(SYSTEM MACHINE VERSION OUTPUT_VARIABLE): the name of an archive (a
# tarball, the Windows zip) without its end, and of the one folder that it unpacks into.
function(difference_archive_name system machine version output_variable)
  set(${output_variable} difference-${version}-${system}-${machine} PARENT_SCOPE)
endfunction()

# difference_linux_package_files(MACHINE VERSION PREFIX) sets <prefix>_tarball, _deb and _rpm to
# the names of MACHINE's packages, as cpack is told them, each empty where its row makes none.
function(difference_linux_package_files machine version prefix)
  difference_linux_machine(${machine} row)
  difference_archive_name(linux ${machine} ${version} archive)
  set(${prefix}_tarball ${archive}.tar.gz PARENT_SCOPE)
  set(${prefix}_deb "" PARENT_SCOPE)
  set(${prefix}_rpm "" PARENT_SCOPE)
  if(DEB IN_LIST row_packages)
    set(${prefix}_deb difference_${version}_${row_debian}.deb PARENT_SCOPE)
  endif()
  if(RPM IN_LIST row_packages)
    set(${prefix}_rpm difference-${version}-${difference_rpm_release}.${row_rpm}.rpm PARENT_SCOPE)
  endif()
endfunction()

# difference_linux_package_cells(MACHINE VERSION OUTPUT_VARIABLE): MACHINE's cells of the table of
# downloads of the README and the release's notes: each package in backticks, or "the tarball".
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

# difference_linux_qemu(MACHINE PROGRAM_VARIABLE ARGUMENTS_VARIABLE): qemu-user's program for
# MACHINE, and the arguments that run its cross compiler's programs with that compiler's C library:
# -L for the loader, LD_LIBRARY_PATH over this machine's library cache, which names multiarch ones.
function(difference_linux_qemu machine program_variable arguments_variable)
  difference_linux_machine(${machine} row)
  set(sysroot /usr/${row_gnu_triple})
  set(${program_variable} qemu-${row_qemu} PARENT_SCOPE)
  set(${arguments_variable} -L ${sysroot} -E LD_LIBRARY_PATH=${sysroot}/lib PARENT_SCOPE)
endfunction()
