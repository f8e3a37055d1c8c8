# Included by cpack's project configuration when it makes the source package: fills the folder
# staging, emptied first, with what git archive gives for the commit checked out in source_dir:
# the tracked files, as committed, whatever the work tree holds besides. Their modes are the two
# that git records, as umask 022 gives them.
find_program(GIT_EXECUTABLE git)
if(NOT GIT_EXECUTABLE OR NOT EXISTS "${source_dir}/.git")
  message(FATAL_ERROR "The source package is made from a git checkout, and ${source_dir} is "
    "none: it takes the files that git tracks.")
endif()
file(REMOVE_RECURSE "${staging}")
file(MAKE_DIRECTORY "${staging}")
execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}" archive --format=tar
    --output "${staging}.tar" HEAD
  COMMAND_ERROR_IS_FATAL ANY)
file(ARCHIVE_EXTRACT INPUT "${staging}.tar" DESTINATION "${staging}")
file(REMOVE "${staging}.tar")
file(GLOB_RECURSE staged_files "${staging}/*")
foreach(path IN LISTS staged_files)
  file(CHMOD "${path}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
execute_process(
  COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}" -c core.quotePath=off ls-tree -r HEAD
  OUTPUT_VARIABLE tree COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "100755 blob [0-9a-f]+\t[^\n]+" executables "${tree}")
foreach(entry IN LISTS executables)
  string(REGEX REPLACE "^[^\t]*\t" "" path "${entry}")
  file(CHMOD "${staging}/${path}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
