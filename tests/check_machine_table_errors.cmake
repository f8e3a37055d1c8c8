# Checks that the machine table stops at a row that is not whole or has a field that no rule
# knows, naming the row and the field, each case of the table below after the table's own rows in
# a run of its own, since each stops CMake; and that it reads a whole row back as it is written.
# Run as a script:
#   cmake -D machines=toolchains/linux_machines.cmake -P check_machine_table_errors.cmake
# It runs itself with -D row=ROW for each case, which prints what the table gives for i686.
cmake_minimum_required(VERSION 3.25)
if(DEFINED row)
  include(${machines})
  difference_read_linux_machines(${difference_linux_machines} "${row}")
  difference_linux_machine(i686 i686)
  message("${i686_gnu_triple} ${i686_qemu} ${i686_debian} ${i686_rpm} ${i686_portable_linkage} "
    "${i686_code_hardening} ${i686_code_hardening_option} ${i686_code_hardening_first_instruction} "
    "${i686_packages}")
  return()
endif()

# the row | what the message says of it, after the row in quotes
set(cases
  "i686 i686-linux-gnu i386 i386 i686 static -|ends before its field packages"
  "i686 i686-linux-gnu i386 i386 i686 static - TGZ x|has more than its fields, after packages: x"
  "I686 i686-linux-gnu i386 i386 i686 static - TGZ|has the name \"I686\", not"
  "i686 i686-pc-linux i386 i386 i686 static - TGZ|has the gnu_triple \"i686-pc-linux\", not"
  "i686 i686-linux-gnu qemu-i386 i386 i686 static - TGZ|has the qemu \"qemu-i386\", not"
  "i686 i686-linux-gnu i386 x86-32 i686 static - TGZ|has the debian \"x86-32\", not"
  "i686 i686-linux-gnu i386 i386 i686.rpm static - TGZ|has the rpm \"i686.rpm\", not"
  "i686 i686-linux-gnu i386 i386 i686 dynamic - TGZ|has the portable_linkage \"dynamic\", not"
  "i686 i686-linux-gnu i386 i386 i686 static shstk TGZ|has the code_hardening \"shstk\", not"
  "i686 i686-linux-gnu i386 i386 i686 static - DEB,TGZ|has the packages \"DEB,TGZ\", not"
  "aarch64 aarch64-linux-gnu aarch64 arm64 aarch64 static - TGZ|has the name aarch64 of a row")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 row)
  list(GET fields 1 expected)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -D machines=${machines} -D row=${row} -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # CMake wraps the lines of its messages.
  string(REGEX REPLACE "[ \n]+" " " flat_output "${output}")
  set(expected "the row \"${row}\" ${expected}")
  if(status EQUAL 0)
    string(APPEND failures "\n  ${row}: accepted")
  elseif(NOT flat_output MATCHES "CMake Error")
    string(APPEND failures "\n  ${row}: fails otherwise than with a message: ${output}")
  else()
    string(FIND "${flat_output}" "${expected}" found)
    if(found EQUAL -1)
      string(APPEND failures "\n  ${row}: does not say [${expected}]: ${output}")
    else()
      message(STATUS "${expected}")
    endif()
  endif()
endforeach()
# A whole row, with a code hardening: read back field by field, the hardening's option and first
# instruction with it.
execute_process(
  COMMAND ${CMAKE_COMMAND} -D machines=${machines}
    "-D row=i686 i686-linux-gnu i386 i386 i686 static-pie cf-protection TGZ,DEB,RPM"
    -P ${CMAKE_CURRENT_LIST_FILE}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(expected
  "i686-linux-gnu i386 i386 i686 static-pie cf-protection -fcf-protection endbr64 TGZ;DEB;RPM\n")
if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
  string(APPEND failures "\n  a whole row: [${output}], expected [${expected}]")
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The machine table takes bad rows otherwise than it should:${failures}")
endif()
