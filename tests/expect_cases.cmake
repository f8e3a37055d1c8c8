# For the tests of bad input that run each case in a CMake of its own, since each stops it, and
# read a good one back the same way.
#
# expect_stop(NAME EXPECTED COMMAND...): runs COMMAND, which must fail with a CMake Error whose text, its
# lines joined as CMake wraps them, holds EXPECTED; else appends why to failures, naming NAME.
function(expect_stop name expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " flat_output "${output}")
  if(status EQUAL 0)
    string(APPEND failures "\n  ${name}: accepted")
  elseif(NOT flat_output MATCHES "CMake Error")
    string(APPEND failures "\n  ${name}: fails otherwise than with a message: ${output}")
  else()
    string(FIND "${flat_output}" "${expected}" found)
    if(found EQUAL -1)
      string(APPEND failures "\n  ${name}: does not say [${expected}]: ${output}")
    else()
      message(STATUS "${name}: ${expected}")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# expect_output(NAME EXPECTED COMMAND...): runs COMMAND, which must succeed and print EXPECTED,
# its standard output and error together, exactly; else appends why to failures, naming NAME.
function(expect_output name expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
    string(APPEND failures "\n  ${name}: [${output}], expected [${expected}]")
  else()
    message(STATUS "${name}: as expected")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
