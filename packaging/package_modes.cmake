# Run by cpack on the files it has installed for packing, before it packs them. The folders that
# the install made have the modes that the packer's umask allowed, and every file has the time it
# was built or checked out at; packages get the same modes and times from every packer: those of
# umask 022, and the packages' time stamp.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
if(staged)
  execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${staged}
    COMMAND_ERROR_IS_FATAL ANY)
endif()
