# Read by cpack before it makes each package: chooses what goes into it, and settles what packing
# would otherwise take from the packer's machine, so that the same commit packs to the same bytes
# anywhere, at any time.

# A build of several configurations packs the one named, whose facts its packed program is checked
# with: nothing is packed without them.
if(CPACK_DIFFERENCE_MULTI_CONFIG AND NOT CPACK_BUILD_CONFIG)
  message(FATAL_ERROR "Name the configuration to pack: cpack -C CONFIGURATION")
endif()

# The components of each package.
if(DEFINED CPACK_DIFFERENCE_COMPONENTS_${CPACK_GENERATOR})
  set(CPACK_COMPONENTS_ALL ${CPACK_DIFFERENCE_COMPONENTS_${CPACK_GENERATOR}})
endif()
# Archives unpack into one folder of their own; a system's package's files go where they belong.
if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()

# The tools that make and check a package, with the Debian package of each, looked for on PATH, as
# a shell would find them, before any of them runs, so that a machine without one (an RPM system has
# no dpkg) is told which it lacks. cpack runs some itself (dpkg-shlibdeps, file, rpmbuild); this
# file, and the scripts that cpack runs after packing, run the others as tool_<name>.
set(tools_TGZ "tar=tar" "gzip=gzip")
set(tools_DEB "dpkg=dpkg" "dpkg-query=dpkg" "dpkg-deb=dpkg" "dpkg-shlibdeps=dpkg-dev" "file=file"
  "gzip=gzip")
set(tools_RPM "rpmbuild=rpm" "rpm2archive=rpm2cpio" "tail=coreutils")
foreach(tool IN LISTS tools_${CPACK_GENERATOR})
  string(REPLACE "=" ";" tool "${tool}")
  list(GET tool 0 program)
  list(GET tool 1 debian_package)
  find_program(tool_${program} ${program} NO_DEFAULT_PATH PATHS ENV PATH)
  if(NOT tool_${program})
    message(FATAL_ERROR "${program} not found, which makes the ${CPACK_GENERATOR} package: "
      "install Debian's ${debian_package}")
  endif()
endforeach()

# dpkg-shlibdeps works out the package's Depends from the C library package of the program's
# architecture, which a cross build finds only where Debian's multiarch has installed it.
if(CPACK_GENERATOR STREQUAL "DEB")
  execute_process(COMMAND "${tool_dpkg}" --print-architecture OUTPUT_VARIABLE host_architecture
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE STREQUAL host_architecture)
    set(libc libc6:${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
    execute_process(COMMAND "${tool_dpkg-query}" -W -f=\${Status} ${libc}
      OUTPUT_VARIABLE libc_status ERROR_QUIET)
    if(NOT libc_status STREQUAL "install ok installed")
      message(FATAL_ERROR "The ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} Debian package needs Debian's "
        "package ${libc}, for its Depends: dpkg --add-architecture "
        "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} && apt-get update && apt-get install ${libc}")
    endif()
  endif()
endif()

# CPack's RPM generator refuses to work in a folder whose path has a space: it checks
# CPACK_TOPLEVEL_DIRECTORY for one before it runs rpmbuild, which would manage. Where the package
# folder's path has one, the RPM is made through another name of that same folder, /proc/PID/cwd
# of a process that sits in it for as long as cpack runs. Nothing is made elsewhere for it, and the
# name is gone with cpack; the finished package lands in the package folder. This can go once
# CMake drops that check.
if(CPACK_GENERATOR STREQUAL "RPM" AND CPACK_PACKAGE_DIRECTORY MATCHES " ")
  file(MAKE_DIRECTORY "${CPACK_PACKAGE_DIRECTORY}")
  # tail --pid waits for cpack, the shell's parent, to end; the shell prints tail's process ID.
  set(hold_folder [[cd "$1" && { "$2" --pid=$PPID -f /dev/null </dev/null >/dev/null 2>&1 & echo $!; }]])
  execute_process(COMMAND sh -c "${hold_folder}" sh "${CPACK_PACKAGE_DIRECTORY}" "${tool_tail}"
    OUTPUT_VARIABLE holder OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT IS_DIRECTORY "/proc/${holder}/cwd/")
    message(FATAL_ERROR "CPack makes no RPM in ${CPACK_PACKAGE_DIRECTORY}, whose path has a "
      "space, and /proc/${holder}/cwd, which would name it without one, cannot be read")
  endif()
  set(CPACK_OUTPUT_FILE_PREFIX "${CPACK_PACKAGE_DIRECTORY}")
  set(CPACK_PACKAGE_DIRECTORY "/proc/${holder}/cwd")
endif()

# Every time stamp in a package is the time of the last commit; a SOURCE_DATE_EPOCH that the
# builder sets wins. Outside a git checkout (a source tarball) the time is a fixed one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch ${CPACK_DIFFERENCE_FALLBACK_TIME})
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE AND EXISTS "${CPACK_DIFFERENCE_SOURCE_DIR}/.git")
    execute_process(
      COMMAND "${GIT_EXECUTABLE}" -C "${CPACK_DIFFERENCE_SOURCE_DIR}" log -1 --format=%ct
      OUTPUT_VARIABLE commit_time ERROR_VARIABLE git_error
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
    if(commit_time MATCHES "^[0-9]+$")
      set(epoch ${commit_time})
    else()
      # For example when the checkout belongs to another user, and git will not read it.
      message(WARNING "Cannot read the last commit's time, so the packages' time stamps are "
        "those of packages made outside git: ${git_error}")
    endif()
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

# The changelog, made from CHANGELOG.md: the RPM's in its header, and the Debian package's as the
# file that its component debian_changelog installs, compressed as Debian ships changelogs.
include("${CMAKE_CURRENT_LIST_DIR}/changelog.cmake")
set(changes "${CPACK_DIFFERENCE_SOURCE_DIR}/CHANGELOG.md")
if(CPACK_GENERATOR STREQUAL "RPM")
  # Debian's rpmbuild keeps a database in the home of a user who is not root (~/.rpmdb), and reads
  # the user's ~/.rpmmacros: it gets a home of the build folder's own, so that packing neither
  # writes into the user's home nor reads what the user set there.
  set(ENV{HOME} "${CPACK_DIFFERENCE_WORK_DIR}/rpm/home")
  file(MAKE_DIRECTORY "$ENV{HOME}")
  difference_changelog(changelog rpm "${changes}" "${CPACK_PACKAGE_NAME}"
    "${CPACK_PACKAGE_VERSION}" "${CPACK_RPM_PACKAGE_RELEASE}" "${CPACK_PACKAGE_CONTACT}")
  set(CPACK_RPM_CHANGELOG_FILE "${CPACK_DIFFERENCE_WORK_DIR}/rpm/changelog")
  file(WRITE "${CPACK_RPM_CHANGELOG_FILE}" "${changelog}")
elseif(CPACK_GENERATOR STREQUAL "DEB")
  difference_changelog(changelog debian "${changes}" "${CPACK_PACKAGE_NAME}"
    "${CPACK_PACKAGE_VERSION}" "" "${CPACK_PACKAGE_CONTACT}")
  file(WRITE "${CPACK_DIFFERENCE_DEBIAN_CHANGELOG}" "${changelog}")
  execute_process(COMMAND "${tool_gzip}" -9 -n --force --keep "${CPACK_DIFFERENCE_DEBIAN_CHANGELOG}"
    COMMAND_ERROR_IS_FATAL ANY)
endif()

# A zip entry holds its time as local time: packing in UTC gives every builder the same bytes.
set(ENV{TZ} UTC0)

# Two things that cpack takes from the packer and this file cannot set: the owner that zip entries
# record, and the modes of the members of a Debian package, which follow the umask. (The tarballs
# are written anew with root as their owner, see tarball_top_folder.cmake.)
if(CMAKE_HOST_UNIX)
  execute_process(COMMAND id -u OUTPUT_VARIABLE packer OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(CPACK_GENERATOR STREQUAL "ZIP" AND NOT packer STREQUAL "0")
    message(WARNING "Packing as user ${packer}, not root: the zip records that user. Run cpack "
      "under fakeroot for the bytes that a release has.")
  endif()
  execute_process(COMMAND sh -c umask OUTPUT_VARIABLE umask OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(CPACK_GENERATOR STREQUAL "DEB" AND NOT umask MATCHES "^0*22$")
    message(WARNING "Packing with umask ${umask}: the Debian package's members record modes from "
      "it. Pack with umask 022 for the bytes that a release has.")
  endif()
endif()
