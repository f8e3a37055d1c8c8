# Run by the package_source target: packs the commit checked out in source_dir into package, under
# one folder, top, with a <package>.sha256. git archive gives every entry root's owner, the
# commit's time and git's mode under umask 022, so a commit packs to the same bytes from any clone.
find_program(GIT_EXECUTABLE git)
if(NOT GIT_EXECUTABLE OR NOT EXISTS "${source_dir}/.git")
  message(FATAL_ERROR "The source package is made from a git checkout, and ${source_dir} is "
    "none: it takes the files that git tracks.")
endif()
get_filename_component(name "${package}" NAME)
execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}" -c tar.umask=022 archive
    --format=tar.gz --prefix=${top}/ --output=${package} HEAD
  COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 "${package}" checksum)
file(WRITE "${package}.sha256" "${checksum}  ${name}\n")
