# Checks that the packages' changelog refuses a CHANGELOG.md that it cannot make a changelog of,
# each with the message that says why, one case of the table below a run of its own, since each
# stops CMake; and that it keeps every entry of one that it can. Run as a script:
#   cmake -D changelog=packaging/changelog.cmake -D work_dir=DIR -P check_changelog_errors.cmake
# It runs itself with -D case_file=FILE for each case, which prints the Debian changelog.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expect_cases.cmake)
if(DEFINED case_file)
  include(${changelog})
  difference_changelog(text debian "${case_file}" difference 1.0.0 "" "A B <a@b.example>")
  message("${text}")
  return()
endif()

# name | CHANGELOG.md (\n for line ends) | SOURCE_DATE_EPOCH, or - for none | the message
set(cases
  "no version heading|# Changes\n\nNothing yet.\n|1234567890|has no \"## VERSION\" heading"
  "a heading that is no version|# Changes\n\n## Unreleased\n\n- a change\n|1234567890|a heading \"## Unreleased\" that is no version"
  "the newest is another version|# Changes\n\n## 0.9.0\n\n- a change\n|1234567890|starts with version 0.9.0, but the project is version 1.0.0"
  "an older entry without a date|# Changes\n\n## 1.0.0\n\n- a change\n\n## 0.9.0\n\n- the first\n|1234567890|\"## 0.9.0\" gives no release date"
  "an older entry with a date that is none|# Changes\n\n## 1.0.0\n\n- a change\n\n## 0.9.0 (2026-13-45)\n\n- the first\n|1234567890|\"## 0.9.0 (2026-13-45)\" gives a date that is no date"
  "no SOURCE_DATE_EPOCH|# Changes\n\n## 1.0.0\n\n- a change\n|-|The changelog is dated with SOURCE_DATE_EPOCH")

file(MAKE_DIRECTORY "${work_dir}")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 text)
  list(GET fields 2 epoch)
  list(GET fields 3 expected)
  string(REPLACE "\\n" "\n" text "${text}")
  string(MAKE_C_IDENTIFIER "${name}" file_name)
  set(file "${work_dir}/${file_name}.md")
  file(WRITE "${file}" "${text}")
  if(epoch STREQUAL "-")
    set(environment --unset=SOURCE_DATE_EPOCH)
  else()
    set(environment SOURCE_DATE_EPOCH=${epoch})
  endif()
  expect_stop("${name}" "${expected}"
    ${CMAKE_COMMAND} -E env ${environment}
      ${CMAKE_COMMAND} -D changelog=${changelog} -D case_file=${file} -P ${CMAKE_CURRENT_LIST_FILE})
endforeach()
# Two versions, the older dated: both entries, the older with its date.
file(WRITE "${work_dir}/two_versions.md"
  "# Changes\n\n## 1.0.0\n\n- a change\n\n## 0.9.0 (2026-01-02)\n\n- the first\n")
set(expected [[difference (1.0.0) unstable; urgency=medium

  * a change

 -- A B <a@b.example>  Fri, 13 Feb 2009 23:31:30 +0000

difference (0.9.0) unstable; urgency=medium

  * the first

 -- A B <a@b.example>  Fri, 02 Jan 2026 00:00:00 +0000
]])
expect_output("two versions" "${expected}\n"
  ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=1234567890
    ${CMAKE_COMMAND} -D changelog=${changelog} -D case_file=${work_dir}/two_versions.md
      -P ${CMAKE_CURRENT_LIST_FILE})

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The changelog takes bad input otherwise than it should:${failures}")
endif()
