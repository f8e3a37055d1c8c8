# The Linux machines, one a row, as `uname -m` names them there (and the tarballs): the GNU triple
# of Debian's cross compiler and its C library, /usr/<triple>; qemu-user's name; Debian's and RPM's
# names; the portable linkage, static-pie where Debian's C library has rcrt1.o; the hardening of
# its code beyond what every machine's gets, as Debian 13 gives it there: a name of the table
# difference_code_hardenings below, or - for none; the C library that a cross build links:
# multiarch, Debian's libc6-dev:<debian>, which its security archive keeps current, or cross, the
# cross compiler's own libc6-dev-<debian>-cross, of the version that the compilers were built
# with; and the families of its packages, of packaging/package_families.cmake. A Debian package's
# Depends needs the machine's libc6 from Debian's multiarch too. Debian 12 has neither for s390x
# (none in its security archive; apt pairs no older one with the new libc6) nor for riscv64.
# Read once, by the toolchain file or by the build's facts, whichever comes first.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/package_families.cmake)
set(difference_linux_machines
  # uname -m GNU triple            qemu    Debian  RPM     portable   hardening     libc      packages
  "x86_64    x86_64-linux-gnu      x86_64  amd64   x86_64  static-pie cf-protection multiarch tarball,deb,rpm"
  "aarch64   aarch64-linux-gnu     aarch64 arm64   aarch64 static-pie pac-bti       multiarch tarball,deb,rpm"
  "armv7l    arm-linux-gnueabihf   arm     armhf   armv7hl static     -             multiarch tarball,deb,rpm"
  "ppc64le   powerpc64le-linux-gnu ppc64le ppc64el ppc64le static     -             multiarch tarball,deb,rpm"
  "s390x     s390x-linux-gnu       s390x   s390x   s390x   static     -             cross     tarball,rpm"
  "riscv64   riscv64-linux-gnu     riscv64 riscv64 riscv64 static     -             cross     tarball,rpm")

# The machine of the native presets (release, package): every other row is cross-built.
set(difference_native_machine x86_64)

# The hardening that a row may give its code, beyond the stack protection and stack clash
# protection that every machine's gets: the compiler's option, and what it leaves as the first
# instruction of a function that may be called through a pointer, as main is, which the checks
# read there: an extended regular expression that matches it as objdump prints it, its blanks
# squeezed to one space (an objdump that does not know bti c and paciasp prints the hint
# instructions that they are).
set(difference_code_hardenings
  # name         option                        a function's first instruction
  "cf-protection -fcf-protection               endbr64"
  "pac-bti       -mbranch-protection=standard  bti c|paciasp|hint #(34|25)")

# The rows' fields, in order, as each machine's values are named: <prefix>_<field> of
# difference_linux_machine.
set(difference_linux_machine_fields
  name gnu_triple qemu debian rpm portable_linkage code_hardening c_library packages)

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
  set(c_library_rule "multiarch|cross" "multiarch or cross")
  # The Linux families, the first (the portable program's) always, the rest as the row chooses.
  set(linux_families "")
  foreach(family IN LISTS difference_families)
    if(difference_family_${family}_SYSTEM STREQUAL "linux")
      list(APPEND linux_families ${family})
    endif()
  endforeach()
  list(POP_FRONT linux_families first_family)
  set(packages_pattern "${first_family}")
  foreach(family IN LISTS linux_families)
    string(APPEND packages_pattern "(,${family})?")
  endforeach()
  list(JOIN linux_families ", " others)
  set(packages_rule "${packages_pattern}"
    "${first_family} followed by any of ${others}, in that order, split by commas")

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

# The table's machines but the native presets'.
set(difference_cross_machines ${difference_linux_machine_list})
list(REMOVE_ITEM difference_cross_machines ${difference_native_machine})

# difference_linux_machine(MACHINE PREFIX): MACHINE's <prefix>_<field> of each field above
# (_packages a list of families, _code_hardening empty for none, with its _code_hardening_option
# and _code_hardening_first_instruction), and <prefix>_known, whether the table has it.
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

# difference_linux_qemu(MACHINE PROGRAM_VARIABLE ARGUMENTS_VARIABLE): qemu-user's program for
# MACHINE, and the arguments that run its cross compiler's programs with that compiler's C library:
# -L for the loader, LD_LIBRARY_PATH over this machine's library cache, which names multiarch ones.
function(difference_linux_qemu machine program_variable arguments_variable)
  difference_linux_machine(${machine} row)
  set(sysroot /usr/${row_gnu_triple})
  set(${program_variable} qemu-${row_qemu} PARENT_SCOPE)
  set(${arguments_variable} -L ${sysroot} -E LD_LIBRARY_PATH=${sysroot}/lib PARENT_SCOPE)
endfunction()

# difference_multiarch_packages(MACHINE OUTPUT_VARIABLE): the Debian packages of MACHINE that a
# cross build needs from Debian's multiarch: the C library that it links, where its row takes
# multiarch's, and what packing its families needs, where that is not the packer's.
function(difference_multiarch_packages machine output_variable)
  difference_linux_machine(${machine} row)
  set(packages "")
  if(row_c_library STREQUAL "multiarch")
    list(APPEND packages libc6-dev:${row_debian})
  endif()
  foreach(family IN LISTS row_packages)
    string(REPLACE "<debian>" "${row_debian}" needed "${difference_family_${family}_MULTIARCH}")
    list(APPEND packages ${needed})
  endforeach()
  set(${output_variable} "${packages}" PARENT_SCOPE)
endfunction()
