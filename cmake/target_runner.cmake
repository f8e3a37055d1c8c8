# How a program of this build runs on this machine: behind the build's emulator where the build
# has one, and under Wine with a home and a prefix of the build folder's own, never the user's.
# Written into the build folder as run_on_target.sh, which runs a program with its arguments, for
# the tests, the package checks and cpack alike; target_runner is its command line for CMake.

# VALUE quoted for a POSIX shell, in OUTPUT_VARIABLE.
function(difference_shell_quote output_variable value)
  string(REPLACE "'" "'\\''" value "${value}")
  set(${output_variable} "'${value}'" PARENT_SCOPE)
endfunction()
# Every item of the list quoted, joined by spaces.
function(difference_shell_words output_variable)
  set(words "")
  foreach(item IN LISTS ARGN)
    difference_shell_quote(word "${item}")
    list(APPEND words "${word}")
  endforeach()
  list(JOIN words " " words)
  set(${output_variable} "${words}" PARENT_SCOPE)
endfunction()

set(target_runner_command ${CMAKE_CROSSCOMPILING_EMULATOR})
set(target_runner_writes_stderr 0)
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  set(wine_home ${PROJECT_BINARY_DIR}/wine-home)
  file(MAKE_DIRECTORY ${wine_home})
  set(target_runner_command
    sh ${PROJECT_SOURCE_DIR}/tests/with_wine_prefix.sh ${wine_home} ${target_runner_command})
  # Wine writes its own diagnostics to the program's standard error.
  set(target_runner_writes_stderr 1)
endif()
difference_shell_words(target_runner_words ${target_runner_command})
if(target_runner_words)
  string(APPEND target_runner_words " ")
endif()
set(target_runner_script ${PROJECT_BINARY_DIR}/run_on_target.sh)
# The program runs without the libraries that its caller preloads: fakeroot's, when packing as an
# ordinary user, or libfaketime's, which opens a file as it starts and would take the program's
# closed standard output. Behind Wine, whose server outlives the packing, fakeroot's daemon would
# outlive it too, and serve its programs no output.
file(CONFIGURE OUTPUT ${target_runner_script} @ONLY CONTENT [[#!/bin/sh
# Written when configuring: runs a program of this build, with its arguments, on this machine,
# without the caller's preloaded libraries.
exec env -u LD_PRELOAD @target_runner_words@"$@"
]])
# As a command line for CMake: what runs a program of this build.
set(target_runner sh ${target_runner_script})

# Windows text streams end a line with CR LF.
if(WIN32)
  set(line_end crlf)
else()
  set(line_end lf)
endif()
