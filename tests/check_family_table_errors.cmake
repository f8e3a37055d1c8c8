# Checks that the family table stops at a row that is not whole or has a value that no rule knows,
# naming the family and the field, each case below read alone in a run of its own, since each stops
# CMake; and that it reads a whole row back as it is written. Run as a script:
#   cmake -D families=packaging/package_families.cmake -P check_family_table_errors.cmake
# It runs itself with -D "row=ARGUMENT[ ARGUMENT...]" for each case, which prints what it gives.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expect_cases.cmake)
if(DEFINED row)
  include(${families})
  separate_arguments(row)
  difference_package_family(made_up ${row})
  foreach(field IN ITEMS NAME PREFIX RECORDS TOOLS LINT)
    message("${field}=${difference_family_made_up_${field}}")
  endforeach()
  return()
endif()

# A whole row of a made-up family, with two tools and no records.
set(whole GENERATOR TXZ SYSTEM linux NAME made-up-<version> EXTENSION .tar.xz COMPONENTS program
  PROGRAM program LICENCES texts PREFIX folder UNPACK archive README markdown CHANGELOG none
  COPYRIGHT no TEXT_FILES unix RECORDS AFTER_PACKING COMPRESSOR MULTIARCH
  TOOLS tar=tar xz=xz-utils CHECK_TOOLS LINT none PURL generic)

# what is replaced in the whole row | by what ("-" for nothing) | what the message says after
# "the row of made_up"
set(cases
  "LINT none|-|has no LINT"
  "NAME made-up-<version>|NAME|has an empty NAME"
  "PREFIX folder|PREFIX /opt|has the PREFIX \"/opt\", which is none of folder, /usr"
  "RECORDS|RECORDS owner umbrella|has the RECORDS \"umbrella\", which is none of owner, umask"
  "UNPACK archive|UNPACK unzip|has the UNPACK \"unzip\", which is none of archive, dpkg-deb")

set(failures "")
list(JOIN whole " " whole_text)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 from)
  list(GET parts 1 to)
  list(GET parts 2 expected)
  if(to STREQUAL "-")
    set(to "")
  endif()
  string(REPLACE "${from}" "${to}" bad " ${whole_text} ")
  string(STRIP "${bad}" bad)
  set(expected "package_families.cmake: the row of made_up ${expected}")
  expect_stop("${case}" "${expected}"
    ${CMAKE_COMMAND} -D families=${families} "-D row=${bad}" -P ${CMAKE_CURRENT_LIST_FILE})
endforeach()

# The whole row, read back field by field.
expect_output("the whole row"
  "NAME=made-up-<version>\nPREFIX=folder\nRECORDS=\nTOOLS=tar=tar;xz=xz-utils\nLINT=none\n"
  ${CMAKE_COMMAND} -D families=${families} "-D row=${whole_text}" -P ${CMAKE_CURRENT_LIST_FILE})

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The family table takes bad rows otherwise than it should:${failures}")
endif()
