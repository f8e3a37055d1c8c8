# Run by cpack once it has made a generator's packages: takes the program out of each package and
# runs it through every case of run/program_cases.sh's table, on this machine or behind the
# build's emulator.
# Nothing is shipped that has not been run: whatever stops the check of a package (it cannot be
# unpacked, its program cannot run here, a case fails, a run outlasts its time limit), the package
# and its checksum file are deleted, and packing fails, saying which package and why. The check of
# a package stops at its first failing case, and packing at its first failing package, so that a
# program that hangs holds packing up for one time limit only.
set(program_cases "${CMAKE_CURRENT_LIST_DIR}/../run/program_cases.sh")
set(cmake "${CPACK_DIFFERENCE_CMAKE}")
set(run_on_target "${CPACK_DIFFERENCE_RUN_ON_TARGET}")
set(programs_cannot_run "${CPACK_DIFFERENCE_PROGRAMS_CANNOT_RUN}")
set(case_options ${CPACK_DIFFERENCE_PROGRAM_CASE_OPTIONS})
# Behind Wine, one server is kept up for all the runs (see run/wine.sh).
set(wine_home "${CPACK_DIFFERENCE_WINE_HOME}")
set(keep_server sh "${CMAKE_CURRENT_LIST_DIR}/../run/wine.sh")
set(emulator ${CPACK_DIFFERENCE_EMULATOR})
set(wine_server "${CPACK_DIFFERENCE_WINE_SERVER}")
# A check of this script's own may shorten the time limit of each run (program_time_limit, in
# seconds).
if(DEFINED program_time_limit)
  list(APPEND case_options --time-limit=${program_time_limit})
endif()
# Where each kind of package keeps the program, below its top: the archives in their one top
# folder, a system's packages below the prefix that they install into.
if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
  string(REGEX REPLACE "^/" "" packed_prefix "${CPACK_PACKAGING_INSTALL_PREFIX}")
else()
  set(packed_prefix "${CPACK_PACKAGE_FILE_NAME}")
endif()
set(program_in_package "${packed_prefix}/${CPACK_DIFFERENCE_PROGRAM_PATH}")

execute_process(COMMAND sh "${program_cases}" --list OUTPUT_VARIABLE cases
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" cases "${cases}")

# stop_wine_server(): ends the Wine server that this check started, if it started one.
function(stop_wine_server)
  if(wine_server_state STREQUAL "started")
    execute_process(COMMAND ${keep_server} stop "${wine_home}" ${emulator} "${wine_server}")
  endif()
endfunction()

# reject(PACKAGE REASON...): deletes the package where cpack made it, and the package and its
# checksum file where cpack copies them to (or where an earlier packing left some of the same
# name), and fails.
function(reject package)
  stop_wine_server()
  get_filename_component(name "${package}" NAME)
  file(REMOVE "${package}" "${CPACK_OUTPUT_FILE_PREFIX}/${name}"
    "${CPACK_OUTPUT_FILE_PREFIX}/${name}.sha256")
  file(REMOVE_RECURSE "${unpacked}")
  string(CONCAT reason ${ARGN})
  message(FATAL_ERROR "The package ${name} is deleted, and packing fails: ${reason}")
endfunction()

# unpack(PACKAGE FOLDER STATUS_VARIABLE ERROR_VARIABLE) unpacks the package into the folder: a
# Debian package with dpkg-deb, an archive with CMake's own reader, and an RPM through a tar file
# that rpm2archive makes of it: rpm2archive reads every format that rpmbuild writes (RPM 4 and 6),
# which CMake's own archive reader does not.
function(unpack package folder status_variable error_variable)
  file(MAKE_DIRECTORY "${folder}")
  set(archive "${package}")
  if(CPACK_GENERATOR STREQUAL "DEB")
    execute_process(COMMAND "${tool_dpkg-deb}" --extract "${package}" "${folder}"
      RESULT_VARIABLE status ERROR_VARIABLE error)
  else()
    set(status 0)
    if(CPACK_GENERATOR STREQUAL "RPM")
      set(archive "${folder}.tar")
      execute_process(COMMAND "${tool_rpm2archive}" --nocompression -
        INPUT_FILE "${package}" OUTPUT_FILE "${archive}" RESULT_VARIABLE status ERROR_VARIABLE error)
    endif()
    if(status EQUAL 0)
      execute_process(COMMAND "${cmake}" -E tar xf "${archive}" WORKING_DIRECTORY "${folder}"
        RESULT_VARIABLE status ERROR_VARIABLE error)
    endif()
  endif()
  set(${status_variable} "${status}" PARENT_SCOPE)
  string(STRIP "${error}" error)
  set(${error_variable} "${error}" PARENT_SCOPE)
endfunction()

set(wine_server_state "")
if(NOT wine_home STREQUAL "" AND programs_cannot_run STREQUAL "")
  execute_process(COMMAND ${keep_server} start "${wine_home}" ${emulator} "${wine_server}"
    OUTPUT_VARIABLE wine_server_state OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    set(programs_cannot_run "Wine's server does not start: ${error}")
  endif()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(unpacked "${CPACK_TOPLEVEL_DIRECTORY}/run-packed-program")
  file(REMOVE_RECURSE "${unpacked}")
  if(NOT programs_cannot_run STREQUAL "")
    reject("${package}" "its program cannot run here: ${programs_cannot_run}")
  endif()
  unpack("${package}" "${unpacked}/files" status error)
  if(NOT status EQUAL 0)
    reject("${package}" "it cannot be unpacked (status ${status}): ${error}")
  endif()
  set(program "${unpacked}/files/${program_in_package}")
  if(NOT EXISTS "${program}")
    reject("${package}" "it holds no ${program_in_package}")
  endif()
  foreach(case IN LISTS cases)
    execute_process(
      COMMAND sh "${program_cases}" ${case_options} ${case} ${CPACK_DIFFERENCE_LINE_END}
        ${CPACK_DIFFERENCE_EXPECTED_OUTPUT}
        -- sh "${run_on_target}" "${program}"
      RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
      reject("${package}" "its program fails the case ${case}:\n${error}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${unpacked}")
  message(STATUS "The program in ${package} passes every case")
endforeach()
stop_wine_server()
