# Read by cpack before it makes each package: chooses what goes into it, and settles what packing
# would take from the packer's machine, so that a commit packs to the same bytes anywhere, any time.

# The build's values, difference_<name>, of the configuration packed, for this file and for the
# scripts that cpack runs after packing: a build of several configurations packs the one named.
if(CPACK_DIFFERENCE_FACTS_DIR MATCHES "[$]<CONFIG>" AND NOT CPACK_BUILD_CONFIG)
  message(FATAL_ERROR "Name the configuration to pack: cpack -C CONFIGURATION")
endif()
string(REPLACE "$<CONFIG>" "${CPACK_BUILD_CONFIG}" facts_dir "${CPACK_DIFFERENCE_FACTS_DIR}")
include("${facts_dir}/build_facts.cmake" OPTIONAL RESULT_VARIABLE facts_read)
if(NOT facts_read)
  message(FATAL_ERROR "The build has no facts of this configuration "
    "(${facts_dir}/build_facts.cmake): configure it")
endif()

if(DEFINED CPACK_DIFFERENCE_COMPONENTS_${CPACK_GENERATOR})
  set(CPACK_COMPONENTS_ALL ${CPACK_DIFFERENCE_COMPONENTS_${CPACK_GENERATOR}})
endif()
# Archives unpack into one folder of their own; a system's package's files go where they belong.
if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()

# A package's tools, each with its Debian package, found on PATH as a shell finds them, before any
# runs, so that a machine without one (RPM systems have no dpkg) is told which: tool_<name>.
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

# The notices of others' code that the packed program holds, gathered from its link map (the
# tarballs hold the portable program); a machine without dpkg packs without them, saying so in the
# package, and the package checks fail there.
include("${CMAKE_CURRENT_LIST_DIR}/link_notices.cmake")
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(linked "${difference_portable_program}")
else()
  set(linked "${difference_program}")
endif()
# Debian's own packages refer to the licences in /usr/share/common-licenses, which every Debian
# system has; other systems get their texts.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(with_licences FALSE)
else()
  set(with_licences TRUE)
endif()
difference_gather_notices("${linked}.map" "${CPACK_DIFFERENCE_NOTICES_DIR}" ${with_licences}
  "${difference_linked_packages_dir}/${CPACK_GENERATOR}.txt")
if(NOT notices_gathered)
  message(WARNING "The notices of others' code in the program cannot be gathered: "
    "${notices_missing}. The package's NOTICES says so.")
  file(WRITE "${CPACK_DIFFERENCE_NOTICES_DIR}/NOTICES" "The notices of the code of others \
that the program holds could not be\ngathered when it was packed: ${notices_missing}.\n")
  set(notices_summary "none gathered: see NOTICES")
endif()
# A system's package's own copyright file names them too.
if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
  file(READ "${CPACK_DIFFERENCE_OWN_COPYRIGHT}" copyright)
  if(NOT copyright MATCHES "\nComment: ")
    message(FATAL_ERROR "doc/copyright.in has no Comment in its header, which names others' code")
  endif()
  list(JOIN notices_summary "\n " contained)
  string(REGEX REPLACE "(\nComment: [^\n]*)" "\\1\n .\n The program holds code of others \
too, linked in from these Debian packages,\n whose copyright files are copyright.<package> beside \
this file, with NOTICES:\n ${contained}" copyright "${copyright}")
  file(WRITE "${CPACK_DIFFERENCE_COPYRIGHT}" "${copyright}")
endif()

# CPack's RPM generator refuses a CPACK_TOPLEVEL_DIRECTORY with a space (rpmbuild would manage):
# there, the RPM is made through another name of the same folder, /proc/PID/cwd of a process that
# sits in it while cpack runs, gone with cpack. This can go once CMake drops that check.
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

# Every time stamp: SOURCE_DATE_EPOCH if set, else the last commit's time, outside git a fixed one.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch ${CPACK_DIFFERENCE_FALLBACK_TIME})
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE AND EXISTS "${difference_source_dir}/.git")
    execute_process(
      COMMAND "${GIT_EXECUTABLE}" -C "${difference_source_dir}" log -1 --format=%ct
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

# The README of the package: its version, and its release's date, the packages' time stamp's.
include("${difference_source_dir}/doc/release_readme.cmake")
execute_process(COMMAND date -u -d "@$ENV{SOURCE_DATE_EPOCH}" +%Y-%m-%d OUTPUT_VARIABLE date
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(CPACK_GENERATOR STREQUAL "ZIP")
  include("${difference_source_dir}/doc/plain_readme.cmake")
  set(markdown "${CPACK_DIFFERENCE_WORK_DIR}/release/README.md")
  difference_release_readme("${difference_source_dir}/README.md" "${markdown}"
    "${CPACK_PACKAGE_VERSION}" "${date}")
  difference_plain_readme("${markdown}" "${CPACK_DIFFERENCE_RELEASE_README}"
    ${CPACK_DIFFERENCE_WINDOWS_README_SECTIONS})
else()
  difference_release_readme("${difference_source_dir}/README.md"
    "${CPACK_DIFFERENCE_RELEASE_README}" "${CPACK_PACKAGE_VERSION}" "${date}")
endif()

# The changelog: the RPM's in its header, the Debian package's a file of debian_changelog, gzipped.
include("${CMAKE_CURRENT_LIST_DIR}/changelog.cmake")
set(changes "${difference_source_dir}/CHANGELOG.md")
if(CPACK_GENERATOR STREQUAL "RPM")
  # Debian's rpmbuild keeps ~/.rpmdb for a user who is not root, and reads ~/.rpmmacros: a home of
  # the build folder's own keeps packing out of the user's home and what the user set there.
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

# What cpack takes from the packer and this file cannot set: the owner that zip entries record, and
# the Debian package's members' modes, which follow the umask (tarballs are written anew, root's).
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
