# Run by cpack once it has made a tarball. CPack's archives of components hold no entry for their
# top folder itself, so that unpacking makes it with the unpacker's umask and time. The tarball is
# written anew from its own entries, with that folder among them: GNU tar, in name order, every
# entry root's, with the packages' time stamp and the modes that umask 022 gives, and gzip without
# a name or a time of its own. cpack_project_config.cmake has found tar and gzip (tool_tar,
# tool_gzip) before packing began.
if(NOT CPACK_GENERATOR STREQUAL "TGZ")
  return()
endif()
foreach(tarball IN LISTS CPACK_PACKAGE_FILES)
  set(unpacked "${CPACK_TOPLEVEL_DIRECTORY}/tarball-top-folder")
  file(REMOVE_RECURSE "${unpacked}")
  file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${unpacked}")
  execute_process(
    COMMAND "${tool_tar}" --create --format=gnu --sort=name --owner=root:0 --group=root:0
      --mtime=@$ENV{SOURCE_DATE_EPOCH} --mode=u=rwX,go=rX --directory=${unpacked}
      ${CPACK_PACKAGE_FILE_NAME}
    COMMAND "${tool_gzip}" -9 -n
    OUTPUT_FILE "${tarball}.new"
    COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME "${tarball}.new" "${tarball}")
  file(REMOVE_RECURSE "${unpacked}")
endforeach()
