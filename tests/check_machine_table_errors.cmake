# Checks that the machine table stops at a row that is not whole or has a field that no rule
# knows, naming the row and the field, each case of the table below read alone in a run of its
# own, since each stops CMake; and that it reads a whole row back as it is written. Run as a script:
#   cmake -D machines=toolchains/linux_machines.cmake -P check_machine_table_errors.cmake
# It runs itself with -D rows=ROW[&ROW...] for each case, which prints what they give for made_up.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expect_cases.cmake)
if(DEFINED rows)
  include(${machines})
  string(REPLACE "&" ";" rows "${rows}")
  difference_read_linux_machines(${rows})
  difference_linux_machine(made_up m)
  message("${m_gnu_triple} ${m_qemu} ${m_debian} ${m_rpm} ${m_portable_linkage} "
    "${m_code_hardening} ${m_code_hardening_option} ${m_code_hardening_first_instruction} "
    "${m_c_library} ${m_packages}")
  return()
endif()

# the rows, joined by & | what the message says of the last, after that row in quotes
set(cases
  "made_up made_up-linux-gnu made_up madeup made_up static - cross|ends before its field packages"
  "made_up made_up-linux-gnu made_up madeup made_up static - cross tarball x|has more than its \
fields, after packages: x"
  "Made_up made_up-linux-gnu made_up madeup made_up static - cross tarball|has the name \
\"Made_up\", not"
  "made_up made_up-pc-linux made_up madeup made_up static - cross tarball|has the gnu_triple \
\"made_up-pc-linux\", not"
  "made_up made_up-linux-gnu qemu-made_up madeup made_up static - cross tarball|has the qemu \
\"qemu-made_up\", not"
  "made_up made_up-linux-gnu made_up made_up made_up static - cross tarball|has the debian \
\"made_up\", not"
  "made_up made_up-linux-gnu made_up madeup made.up static - cross tarball|has the rpm \
\"made.up\", not"
  "made_up made_up-linux-gnu made_up madeup made_up dynamic - cross tarball|has the \
portable_linkage \"dynamic\", not"
  "made_up made_up-linux-gnu made_up madeup made_up static shstk cross tarball|has the \
code_hardening \"shstk\", not"
  "made_up made_up-linux-gnu made_up madeup made_up static - native tarball|has the c_library \
\"native\", not"
  "made_up made_up-linux-gnu made_up madeup made_up static - cross deb,tarball|has the packages \
\"deb,tarball\", not"
  "made_up made_up-linux-gnu made_up madeup made_up static - cross tarball&\
made_up made_up-linux-gnu made_up madeup made_up static - cross tarball,rpm|has the name made_up \
of a row")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 rows)
  list(GET fields 1 expected)
  string(REGEX REPLACE ".*&" "" row "${rows}")
  set(expected "the row \"${row}\" ${expected}")
  expect_stop("${row}" "${expected}"
    ${CMAKE_COMMAND} -D machines=${machines} -D rows=${rows} -P ${CMAKE_CURRENT_LIST_FILE})
endforeach()
# A whole row, with a code hardening: read back field by field, the hardening's option and first
# instruction with it.
expect_output("a whole row"
  "made_up-linux-gnu qemu_name madeup made_up_rpm static-pie cf-protection -fcf-protection \
endbr64 multiarch tarball;deb;rpm\n"
  ${CMAKE_COMMAND} -D machines=${machines}
    "-D rows=made_up made_up-linux-gnu qemu_name madeup made_up_rpm static-pie cf-protection \
multiarch tarball,deb,rpm" -P ${CMAKE_CURRENT_LIST_FILE})

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The machine table takes bad rows otherwise than it should:${failures}")
endif()
