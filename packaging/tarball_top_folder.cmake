# Run by cpack once it has made a tarball, as its family's row says. CPack's archives of components
# hold no entry for their top folder, which unpacking would make with the unpacker's umask and
# time: the tarball is written anew from its own entries and that folder, with the tar and gzip of
# cpack_project_config.cmake.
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
