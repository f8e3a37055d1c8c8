# What the check scripts need to know of this build, written into the build folder when
# configuring as check_settings.sh, which they source: the build's facts and tools, each worked out
# where it belongs.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(portable_linkage ${machine_portable_linkage})
endif()
# Only optimised builds call the C library's checked functions.
set(fortified $<IF:${difference_fortified},yes,no>)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  # Counts the instructions that a start costs.
  find_program(VALGRIND_EXECUTABLE valgrind)
endif()
if(MINGW)
  # Reads the resources of Windows programs.
  find_program(WRESTOOL_EXECUTABLE wrestool)
  if(NOT WRESTOOL_EXECUTABLE)
    message(FATAL_ERROR "wrestool not found, which the checks of Windows programs use: install "
      "Debian's icoutils")
  endif()
endif()

set(version ${PROJECT_VERSION})
set(description ${PROJECT_DESCRIPTION})
set(machine ${CMAKE_SYSTEM_PROCESSOR})
set(debian_architecture ${machine_debian})
set(rpm_architecture ${machine_rpm})
list(JOIN package_generators " " packages)
set(fallback_time ${difference_fallback_time})
set(program $<TARGET_FILE:difference>)
foreach(name IN ITEMS version description expected_output machine debian_architecture
    rpm_architecture packages line_end wine_home fortified portable_linkage fallback_time program
    target_runner_script target_runner_writes_stderr)
  difference_shell_quote(${name}_quoted "${${name}}")
endforeach()
foreach(name IN ITEMS PROJECT_SOURCE_DIR PROJECT_BINARY_DIR CMAKE_COMMAND CMAKE_CPACK_COMMAND
    CMAKE_LINKER CMAKE_READELF CMAKE_OBJDUMP CMAKE_OBJCOPY VALGRIND_EXECUTABLE WRESTOOL_EXECUTABLE)
  difference_shell_quote(${name}_quoted "${${name}}")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/check_settings.sh.in check_settings.sh.configured @ONLY)
# The programs' paths are known only when generating; a build folder of several configurations
# (Visual Studio's) gets those of its first.
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
set(settings_config 1)
if(multi_config)
  list(GET CMAKE_CONFIGURATION_TYPES 0 first_config)
  set(settings_config $<CONFIG:${first_config}>)
endif()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/check_settings.sh
  INPUT ${PROJECT_BINARY_DIR}/check_settings.sh.configured CONDITION ${settings_config})
