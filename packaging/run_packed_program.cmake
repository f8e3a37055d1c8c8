# Run by cpack once it has made a generator's packages: runs each one's program through every case
# of run/program_cases.sh. Nothing unrun is shipped: at the first failure the package and its
# checksum file are deleted, and packing fails, saying why, so that a hang costs one time limit.
set(program_cases "${CMAKE_CURRENT_LIST_DIR}/../run/program_cases.sh")
# The build's facts, difference_<name>, and the family's row, family_<field>, are those that
# cpack_project_config.cmake read.
set(case_options ${difference_program_case_options})
# Behind Wine, one server is kept up for all the runs (see run/wine.sh).
set(keep_server sh "${CMAKE_CURRENT_LIST_DIR}/../run/wine.sh")
# For this script's own check: a time limit of each run (seconds).
if(DEFINED program_time_limit)
  list(APPEND case_options --time-limit=${program_time_limit})
endif()
# The archives keep the program in their top folder, a system's packages below their prefix.
if(family_folder)
  set(packed_prefix "${family_folder}")
else()
  string(REGEX REPLACE "^/" "" packed_prefix "${family_prefix}")
endif()
set(program_in_package "${packed_prefix}/${difference_program_path}")

execute_process(COMMAND sh "${program_cases}" --list OUTPUT_VARIABLE cases
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" cases "${cases}")

# stop_wine_server(): this check is done with the Wine server, which ends if no one else uses it.
function(stop_wine_server)
  if(wine_server_used)
    execute_process(COMMAND ${keep_server} stop "${difference_wine_home}" ${difference_emulator}
      "${difference_wine_server}")
  endif()
endfunction()

# reject(PACKAGE REASON...): deletes the package where cpack made it, and it, its checksum file and
# its bill of materials where cpack copies them (or an earlier packing left them), and fails.
function(reject package)
  stop_wine_server()
  get_filename_component(name "${package}" NAME)
  file(REMOVE "${package}" "${CPACK_OUTPUT_FILE_PREFIX}/${name}"
    "${CPACK_OUTPUT_FILE_PREFIX}/${name}.sha256"
    "${CPACK_OUTPUT_FILE_PREFIX}/${name}${difference_bill_extension}")
  file(REMOVE_RECURSE "${unpacked}")
  string(CONCAT reason ${ARGN})
  message(FATAL_ERROR "The package ${name} is deleted, and packing fails: ${reason}")
endfunction()

# unpack(PACKAGE FOLDER STATUS_VARIABLE ERROR_VARIABLE), as the family's row says: an RPM through
# rpm2archive's tar, since CMake's archive reader does not read every format that rpmbuild writes
# (RPM 4 and 6).
function(unpack package folder status_variable error_variable)
  file(MAKE_DIRECTORY "${folder}")
  set(archive "${package}")
  if(family_unpack STREQUAL "dpkg-deb")
    execute_process(COMMAND "${tool_dpkg-deb}" --extract "${package}" "${folder}"
      RESULT_VARIABLE status ERROR_VARIABLE error)
  else()
    set(status 0)
    if(family_unpack STREQUAL "rpm2archive")
      set(archive "${folder}.tar")
      execute_process(COMMAND "${tool_rpm2archive}" --nocompression -
        INPUT_FILE "${package}" OUTPUT_FILE "${archive}"
        RESULT_VARIABLE status ERROR_VARIABLE error)
    endif()
    if(status EQUAL 0)
      execute_process(COMMAND "${difference_cmake}" -E tar xf "${archive}"
        WORKING_DIRECTORY "${folder}" RESULT_VARIABLE status ERROR_VARIABLE error)
    endif()
  endif()
  set(${status_variable} "${status}" PARENT_SCOPE)
  string(STRIP "${error}" error)
  set(${error_variable} "${error}" PARENT_SCOPE)
endfunction()

set(wine_server_used FALSE)
if(NOT difference_wine_home STREQUAL "" AND difference_programs_cannot_run STREQUAL "")
  set(wine_server_used TRUE)
  execute_process(COMMAND ${keep_server} start "${difference_wine_home}" ${difference_emulator}
    "${difference_wine_server}" OUTPUT_QUIET RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    set(difference_programs_cannot_run "Wine's server does not start: ${error}")
  endif()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(unpacked "${CPACK_TOPLEVEL_DIRECTORY}/run-packed-program")
  file(REMOVE_RECURSE "${unpacked}")
  if(NOT difference_programs_cannot_run STREQUAL "")
    reject("${package}" "its program cannot run here: ${difference_programs_cannot_run}")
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
      COMMAND sh "${program_cases}" ${case_options} ${case} ${difference_line_end}
        ${difference_expected_output}
        -- sh "${difference_run_on_target}" "${program}"
      RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
      reject("${package}" "its program fails the case ${case}:\n${error}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${unpacked}")
  message(STATUS "The program in ${package} passes every case")
endforeach()
stop_wine_server()
