# The packages' time stamp: SOURCE_DATE_EPOCH where it is set, else the last commit's time, and
# outside a git checkout 1990-01-01 00:00:00 UTC, the earliest that every package keeps (a zip holds
# no time before 1980, an RPM's changelog none before 1990). Included by the build's facts and by
# cpack's scripts; run as a script, it prints the time that packing SOURCE_DIR would give.
#
# usage: cmake -D source_dir=SOURCE_DIR -P packaging/package_time.cmake
set(difference_fallback_time 631152000)

function(difference_package_time source_dir output_variable)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${output_variable} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  set(time ${difference_fallback_time})
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE AND EXISTS "${source_dir}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}" log -1 --format=%ct
      OUTPUT_VARIABLE commit_time ERROR_VARIABLE git_error
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
    if(commit_time MATCHES "^[0-9]+$")
      set(time ${commit_time})
    else()
      # For example when the checkout belongs to another user, and git will not read it.
      message(WARNING "Cannot read the last commit's time, so the packages' time stamps are "
        "those of packages made outside git: ${git_error}")
    endif()
  endif()
  set(${output_variable} ${time} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  difference_package_time("${source_dir}" time)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${time}")
endif()
