# The release packages, made by CPack from the install rules: a zip for Windows, and a tarball and a
# Debian package for Linux. Their names carry the version that project() sets, and nothing else
# does. The Linux tarball holds the portable program, the Debian package the one that links the
# system's C library, as Debian's own packages do.
set(CPACK_PACKAGE_CONTACT
  "difference maintainers <maintainers@users.noreply.c-seed-7e3dcad0.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of less than 80 columns, as Debian's package descriptions want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A console program that works out 20 - 12 with a subtraction routine of its"
  "own and prints the result, 8, on one line to standard output. It takes no"
  "options and reads no arguments, environment or input; it exits 1, with a"
  "message, when the line cannot be written.")

# The architecture as archive names and as Debian spell it.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" package_architecture)
if(package_architecture MATCHES "^(amd64|x86_64)$")
  set(package_architecture x86_64)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
elseif(package_architecture MATCHES "^(arm64|aarch64)$")
  set(package_architecture aarch64)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(package_system windows)
else()
  set(CPACK_GENERATOR TGZ DEB)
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
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The components of each package, chosen by generator when packing.
set(package_components_ZIP program documentation)
set(package_components_TGZ portable_program documentation)
set(package_components_DEB program documentation debian_documentation)
if(NOT WIN32)
  # What Debian wants of a package beside the program and its manual: the copyright, in Debian's
  # format, and the changelog, made when packing.
  install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT debian_documentation EXCLUDE_FROM_ALL)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake.in debian_changelog.cmake @ONLY)
  install(SCRIPT ${PROJECT_BINARY_DIR}/debian_changelog.cmake
    COMPONENT debian_documentation EXCLUDE_FROM_ALL)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The source package (the package_source target): the files that git tracks in the commit checked
# out, under one folder named for the version. They are staged when packing, and packed from there
# as a component of their own, which packs them in sorted order as the binary packages are.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}")
install(DIRECTORY ${PROJECT_BINARY_DIR}/source-package/ DESTINATION .
  USE_SOURCE_PERMISSIONS COMPONENT source EXCLUDE_FROM_ALL)

# Time stamps, the time zone and each package's components are settled when packing, not when
# configuring, so that a build folder that outlives new commits still packs with the time of the
# last one.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake.in
  cpack_project_config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_project_config.cmake)
# Folder modes as umask 022 gives them, whatever the packer's umask.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_modes.cmake)

set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
