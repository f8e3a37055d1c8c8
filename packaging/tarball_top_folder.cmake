# Run by cpack once it has made a tarball, as its family's row says. CPack's archives of components
# hold no entry for their top folder, which unpacking would make with the unpacker's umask and
# time: the tarball is written anew from its own entries and that folder, with the tar of
# cpack_project_config.cmake and the compressor of the row.
# The compressor's options that give the same bytes from every packer: gzip's records no name or
# time, and takes none from its environment (GZIP=--rsyncable, say, would change it).
if(family_compressor STREQUAL "gzip")
  unset(ENV{GZIP})
  set(compress "${tool_gzip}" -9 -n)
else()
  message(FATAL_ERROR "tarball_top_folder.cmake: the ${family} row gives no COMPRESSOR that it "
    "knows: \"${family_compressor}\"")
endif()
foreach(tarball IN LISTS CPACK_PACKAGE_FILES)
  set(unpacked "${CPACK_TOPLEVEL_DIRECTORY}/tarball-top-folder")
  file(REMOVE_RECURSE "${unpacked}")
  file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${unpacked}")
  execute_process(
    COMMAND "${tool_tar}" --create --format=gnu --sort=name --owner=root:0 --group=root:0
      --mtime=@$ENV{SOURCE_DATE_EPOCH} --mode=u=rwX,go=rX --directory=${unpacked}
      ${CPACK_PACKAGE_FILE_NAME}
    COMMAND ${compress}
    OUTPUT_FILE "${tarball}.new"
    COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME "${tarball}.new" "${tarball}")
  file(REMOVE_RECURSE "${unpacked}")
endforeach()
