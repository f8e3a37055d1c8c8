# The release packages, made by CPack from the install rules: a zip for Windows, and a tarball, a
# Debian package and an RPM for Linux, as the machine's row in linux_machines.cmake says. Their
# names carry the version that project() sets, and nothing else does. The Linux tarball holds the
# portable program; the Debian package and the RPM the one that links the system's C library, as
# those systems' own packages do.
set(CPACK_PACKAGE_CONTACT
  "difference maintainers <maintainers@users.noreply.c-seed-7e3dcad0.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of less than 80 columns, as Debian's package descriptions want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A console program that works out 20 - 12 with a subtraction routine of its"
  "own and prints the result, 8, on one line to standard output. It takes no"
  "options and reads no arguments, environment or input; it exits 1, with a"
  "message, when the line cannot be written.")

# The machine as archive names spell it (as `uname -m` prints it there), and as Debian and RPM do.
set(package_architecture ${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${machine_debian})
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${machine_rpm})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(package_system windows)
elseif(machine_known)
  set(CPACK_GENERATOR ${machine_packages})
  set(package_system linux)
else()
  # A machine that the project knows nothing of gets the package that needs nothing of it.
  set(CPACK_GENERATOR TGZ)
  set(package_system linux)
endif()
set(CPACK_PACKAGE_FILE_NAME
  "${PROJECT_NAME}-${PROJECT_VERSION}-${package_system}-${package_architecture}")

# Programs in packages carry no symbols or debug information, stripped with the toolchain's own
# strip; the build tree keeps them.
set(CPACK_STRIP_FILES ON)
# A <package>.sha256 beside each package, for sha256sum -c.
set(CPACK_PACKAGE_CHECKSUM SHA256)

# Each package is packed from the components it needs, all in one file. Packed by component, the
# archives also list their files in sorted order; packed whole, they would follow the order in
# which the file system lists folders, which differs between file systems.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_RPM_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The components of each package, chosen by generator when packing.
set(package_components_ZIP program documentation)
set(package_components_TGZ portable_program documentation)
set(package_components_DEB program documentation copyright debian_changelog)
set(package_components_RPM program documentation copyright)
if(NOT WIN32)
  # What a system's package carries beside the program and its manual: the copyright, in Debian's
  # format, and for Debian the changelog as a file, made when packing. An RPM keeps its changelog
  # in its header.
  install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT copyright EXCLUDE_FROM_ALL)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake.in debian_changelog.cmake @ONLY)
  install(SCRIPT ${PROJECT_BINARY_DIR}/debian_changelog.cmake
    COMPONENT debian_changelog EXCLUDE_FROM_ALL)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The RPM: rpmbuild works out its Requires from the program itself. It installs where the files
# are, with no relocation, owns only its own files and folders, and records nothing of the machine
# that packed it: its build time is the packages' time stamp, as are its files' times (the staged
# files get it in package_modes.cmake, and rpmbuild clamps the folders it makes itself to it), and
# its build host a fixed name. The copyright file is its licence file.
# Its changelog is made when packing, from CHANGELOG.md.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE none)
set(CPACK_RPM_PACKAGE_GROUP Applications/Engineering)
set(CPACK_PACKAGE_VENDOR "difference maintainers")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1 /usr/share/doc/${PROJECT_NAME})
set(CPACK_RPM_USER_FILELIST
  "%dir /usr/share/doc/${PROJECT_NAME}"
  "%license /usr/share/doc/${PROJECT_NAME}/copyright")
string(JOIN "\n" CPACK_RPM_SPEC_MORE_DEFINE
  "%define packager ${CPACK_PACKAGE_CONTACT}"
  "%define _buildhost reproducible"
  "%define use_source_date_epoch_as_buildtime 1"
  "%define clamp_mtime_to_source_date_epoch 1"
  "%define _build_id_links none")

# The time stamp of packages made outside a git checkout (from a source tarball):
# 1990-01-01 00:00:00 UTC, the earliest that every package keeps: a zip file holds no time before
# 1980, and rpmbuild drops changelog entries dated before 1990.
set(difference_fallback_time 631152000)

# The source package: the files of the commit checked out, as git archive gives them, made by a
# target of the name that CPack's source packaging would take. CPack stands back from that name
# when its own source configuration is written elsewhere than the build folder's top; nothing
# reads it there.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CMakeFiles/CPackSourceConfig.unused.cmake)
add_custom_target(package_source
  COMMAND ${CMAKE_COMMAND} -D source_dir=${PROJECT_SOURCE_DIR}
    -D package=${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz
    -P ${CMAKE_CURRENT_LIST_DIR}/source_package.cmake
  COMMENT "Packing the source of the commit checked out"
  VERBATIM)

# Time stamps, the time zone and each package's components are settled when packing, not when
# configuring, so that a build folder that outlives new commits still packs with the time of the
# last one.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake.in
  cpack_project_config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_project_config.cmake)
# Folder modes as umask 022 gives them, whatever the packer's umask, and every file's time the
# packages' time stamp.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_modes.cmake)
# Once packed, a tarball gets an entry for its top folder, and then nothing is shipped that has
# not been run: each package's program is taken out of it and run.
configure_file(${CMAKE_CURRENT_LIST_DIR}/run_packed_program.cmake.in run_packed_program.cmake
  @ONLY)
set(CPACK_POST_BUILD_SCRIPTS
  ${CMAKE_CURRENT_LIST_DIR}/tarball_top_folder.cmake ${PROJECT_BINARY_DIR}/run_packed_program.cmake)

set(CPACK_VERBATIM_VARIABLES ON)
# Kept for the checks: including CPack leaves CPACK_GENERATOR as the source packaging's.
set(package_generators ${CPACK_GENERATOR})
include(CPack)
