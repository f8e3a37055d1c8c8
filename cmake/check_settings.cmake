# What the check scripts need to know of this build, written into the build folder when
# configuring as check_settings.sh, which they source: the build's facts and tools, each worked out
# where it belongs.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(portable_linkage ${machine_portable_linkage})
endif()
# Only optimised builds call the C library's checked functions.
set(fortified $<IF:${difference_fortified},yes,no>)
if(TARGET difference_portable)
  set(portable_program $<TARGET_FILE:difference_portable>)
endif()
if(MINGW)
  # Reads the resources of Windows programs.
  find_program(WRESTOOL_EXECUTABLE wrestool)
  if(NOT WRESTOOL_EXECUTABLE)
    message(FATAL_ERROR "wrestool not found, which the checks of Windows programs use: install "
      "Debian's icoutils")
  endif()
endif()

set(settings "")
foreach(name IN ITEMS
    version=${PROJECT_VERSION}
    description=${PROJECT_DESCRIPTION}
    system=${CMAKE_SYSTEM_NAME}
    machine=${CMAKE_SYSTEM_PROCESSOR}
    debian_architecture=${machine_debian}
    line_end=${line_end}
    fortified=${fortified}
    portable_linkage=${portable_linkage}
    fallback_time=${difference_fallback_time}
    source_dir=${PROJECT_SOURCE_DIR}
    build_dir=${PROJECT_BINARY_DIR}
    cmake=${CMAKE_COMMAND}
    cpack=${CMAKE_CPACK_COMMAND}
    readelf=${CMAKE_READELF}
    objdump=${CMAKE_OBJDUMP}
    wrestool=${WRESTOOL_EXECUTABLE}
    run_on_target=${target_runner_script}
    target_runner_writes_stderr=${target_runner_writes_stderr}
    program=$<TARGET_FILE:difference>
    portable_program=${portable_program})
  string(FIND "${name}" "=" equals)
  string(SUBSTRING "${name}" 0 ${equals} key)
  math(EXPR equals "${equals} + 1")
  string(SUBSTRING "${name}" ${equals} -1 value)
  difference_shell_quote(value "${value}")
  string(APPEND settings "${key}=${value}\n")
endforeach()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/check_settings.sh CONTENT
"# Written when configuring: what the check scripts know of this build folder.
# shellcheck shell=sh disable=SC2034
${settings}")
