# Run by the package_source target: packs the files of the commit checked out in source_dir, under
# one folder named for the package, into package, with a <package>.sha256 beside it. git archive
# gives every entry root's ownership, the commit's time and the mode that git records, as umask
# 022 gives it, so the same commit packs to the same bytes from any clone.
find_program(GIT_EXECUTABLE git)
if(NOT GIT_EXECUTABLE OR NOT EXISTS "${source_dir}/.git")
  message(FATAL_ERROR "The source package is made from a git checkout, and ${source_dir} is "
    "none: it takes the files that git tracks.")
endif()
get_filename_component(top "${package}" NAME)
string(REGEX REPLACE "\\.tar\\.gz$" "" top "${top}")
execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${source_dir}" -c tar.umask=022 archive
    --format=tar.gz --prefix=${top}/ --output=${package} HEAD
  COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 "${package}" checksum)
get_filename_component(name "${package}" NAME)
file(WRITE "${package}.sha256" "${checksum}  ${name}\n")
