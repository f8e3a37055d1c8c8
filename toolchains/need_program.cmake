# A program that configuring or packing cannot do without, found before it is needed, so that a
# machine without it is told which Debian package brings it. Toolchain files include this too:
# it needs no project().
include_guard(GLOBAL)

# difference_need_program(VARIABLE PROGRAM DEBIAN_PACKAGE NEEDED_FOR [REASON_VARIABLE REASON]
#                         [FIND_PROGRAM_OPTION...])
# VARIABLE: PROGRAM's path, as find_program finds it with the options. Where it finds none, stops
# with "PROGRAM not found, which NEEDED_FOR: install Debian's DEBIAN_PACKAGE"; with REASON_VARIABLE,
# sets REASON to that instead, and VARIABLE is false.
function(difference_need_program variable program debian_package needed_for)
  cmake_parse_arguments(PARSE_ARGV 4 need "" REASON_VARIABLE "")
  find_program(${variable} ${program} ${need_UNPARSED_ARGUMENTS})
  set(${variable} "${${variable}}" PARENT_SCOPE)
  if(${variable})
    return()
  endif()
  set(reason "${program} not found, which ${needed_for}: install Debian's ${debian_package}")
  if(NOT need_REASON_VARIABLE)
    message(FATAL_ERROR "${reason}")
  endif()
  set(${need_REASON_VARIABLE} "${reason}" PARENT_SCOPE)
endfunction()
