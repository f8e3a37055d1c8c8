# Read by cpack before it makes each package: chooses what goes into it, and settles what packing
# would take from the packer's machine, so that a commit packs to the same bytes anywhere, any time.

cmake_policy(VERSION 3.25)
# A zip entry holds its time as local time: packing in UTC gives every builder the same bytes. Set
# first, since a process keeps the time zone that it first reads the time in (string(TIMESTAMP)).
set(ENV{TZ} UTC0)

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

# The row of the package's family, of the family table in the build's facts: family_<field>, in
# lower case; family_file, the name of the build's package of it; family_folder, the one folder of
# an archive's.
set(family "${difference_family_of_${CPACK_GENERATOR}}")
if(NOT family)
  message(FATAL_ERROR "No package family of packaging/package_families.cmake is made by "
    "${CPACK_GENERATOR}")
endif()
foreach(field IN LISTS difference_family_fields)
  string(TOLOWER ${field} name)
  set(family_${name} "${difference_family_${family}_${field}}")
endforeach()
set(family_file "${difference_package_file_${family}}")
# An archive unpacks into one folder of its file's name; a system's package's files go where they
# belong. Each generator reads its own variable of the file's name.
set(family_folder "")
if(family_prefix STREQUAL "folder")
  string(LENGTH "${family_file}" file_length)
  string(LENGTH "${family_extension}" extension_length)
  math(EXPR folder_length "${file_length} - ${extension_length}")
  string(SUBSTRING "${family_file}" 0 ${folder_length} family_folder)
  set(CPACK_PACKAGE_FILE_NAME "${family_folder}")
else()
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
set(CPACK_DEBIAN_FILE_NAME "${family_file}")
set(CPACK_RPM_FILE_NAME "${family_file}")

set(CPACK_COMPONENTS_ALL ${family_components})
if(family_licences STREQUAL "texts" AND difference_licence_file)
  list(APPEND CPACK_COMPONENTS_ALL licence)
endif()
# Once packed, a package is finished by its family's scripts, then its program is run, and once it
# has passed, its bill of materials is written beside it.
list(TRANSFORM family_after_packing PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
set(CPACK_POST_BUILD_SCRIPTS ${family_after_packing}
  "${CMAKE_CURRENT_LIST_DIR}/run_packed_program.cmake"
  "${CMAKE_CURRENT_LIST_DIR}/bill_of_materials.cmake")

# A package's tools, each with its Debian package, found on PATH as a shell finds them, before any
# runs, so that a machine without one (RPM systems have no dpkg) is told which: tool_<name>.
include("${CMAKE_CURRENT_LIST_DIR}/../toolchains/need_program.cmake")
foreach(tool IN LISTS family_tools)
  string(REPLACE "=" ";" tool "${tool}")
  list(GET tool 0 program)
  list(GET tool 1 debian_package)
  difference_need_program(tool_${program} ${program} ${debian_package}
    "makes the ${CPACK_GENERATOR} package" NO_DEFAULT_PATH PATHS ENV PATH)
endforeach()

# What cpack takes from the packer and cannot be told otherwise, which a family's package records:
# the owner of zip entries; the modes of a Debian package's members, which follow the umask.
if(CMAKE_HOST_UNIX)
  execute_process(COMMAND id -u OUTPUT_VARIABLE packer OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND sh -c umask OUTPUT_VARIABLE umask OUTPUT_STRIP_TRAILING_WHITESPACE)
  if("owner" IN_LIST family_records AND NOT packer STREQUAL "0")
    message(WARNING "Packing as user ${packer}, not root: the ${family} package records that "
      "user. Run cpack under fakeroot for the bytes that a release has.")
  endif()
  if("umask" IN_LIST family_records AND NOT umask MATCHES "^0*22$")
    message(WARNING "Packing with umask ${umask}: the ${family} package's members record modes "
      "from it. Pack with umask 022 for the bytes that a release has.")
  endif()
endif()

# What packing a package of another machine needs of Debian's multiarch (a Debian package's
# Depends, which dpkg-shlibdeps works out from the C library package of the program's machine).
if(family_multiarch)
  foreach(program IN ITEMS dpkg dpkg-query)
    difference_need_program(tool_${program} ${program} dpkg "reads Debian's multiarch"
      NO_DEFAULT_PATH PATHS ENV PATH)
  endforeach()
  execute_process(COMMAND "${tool_dpkg}" --print-architecture OUTPUT_VARIABLE host_architecture
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT difference_debian_architecture STREQUAL host_architecture)
    string(REPLACE "<debian>" "${difference_debian_architecture}" needed "${family_multiarch}")
    foreach(package IN LISTS needed)
      execute_process(COMMAND "${tool_dpkg-query}" -W -f=\${Status} ${package}
        OUTPUT_VARIABLE status ERROR_QUIET)
      if(NOT status STREQUAL "install ok installed")
        message(FATAL_ERROR "The ${difference_debian_architecture} ${family} package needs "
          "Debian's package ${package}: dpkg --add-architecture ${difference_debian_architecture} "
          "&& apt-get update && apt-get install ${package}")
      endif()
    endforeach()
  endif()
endif()

# Each family's own preparation, where it has one.
macro(prepare_rpm)
  # Debian's rpmbuild keeps ~/.rpmdb for a user who is not root, and reads ~/.rpmmacros: a home of
  # the build folder's own keeps packing out of the user's home and what the user set there.
  set(ENV{HOME} "${CPACK_DIFFERENCE_WORK_DIR}/rpm/home")
  file(MAKE_DIRECTORY "$ENV{HOME}")
  # CPack's RPM generator refuses a CPACK_TOPLEVEL_DIRECTORY with a space, and the build scripts
  # that it hands rpmbuild name that folder unquoted, which any character that the shell reads
  # breaks: there, the RPM is made through another name of the same folder, /proc/PID/cwd of a
  # process that sits in it while cpack runs, gone with cpack.
  if(NOT CPACK_PACKAGE_DIRECTORY MATCHES "^[A-Za-z0-9/._+,:@=-]*$")
    file(MAKE_DIRECTORY "${CPACK_PACKAGE_DIRECTORY}")
    # tail --pid waits for cpack, the shell's parent, to end; the shell prints tail's process ID.
    set(hold_folder [[cd "$1" &&
      { "$2" --pid=$PPID -f /dev/null </dev/null >/dev/null 2>&1 & echo $!; }]])
    execute_process(COMMAND sh -c "${hold_folder}" sh "${CPACK_PACKAGE_DIRECTORY}" "${tool_tail}"
      OUTPUT_VARIABLE holder OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_DIRECTORY "/proc/${holder}/cwd/")
      message(FATAL_ERROR "CPack makes no RPM in ${CPACK_PACKAGE_DIRECTORY}, whose path holds "
        "characters that rpmbuild's scripts cannot name, and /proc/${holder}/cwd, which would "
        "name it without them, cannot be read")
    endif()
    set(CPACK_OUTPUT_FILE_PREFIX "${CPACK_PACKAGE_DIRECTORY}")
    set(CPACK_PACKAGE_DIRECTORY "/proc/${holder}/cwd")
  endif()
endmacro()
if(COMMAND prepare_${family})
  cmake_language(CALL prepare_${family})
endif()

# The notices of others' code that the packed program holds, gathered from its link map (the
# tarballs hold the portable program): in NOTICES, with the copyright files of those packages,
# where the system lacks them, or in the system's package's own copyright file, where its own
# packages hold them. A machine without dpkg packs without them, saying so in the package, and
# the package checks fail there.
include("${CMAKE_CURRENT_LIST_DIR}/link_notices.cmake")
string(COMPARE EQUAL "${family_copyright}" no with_copies)
# Debian's own packages refer to the licences in /usr/share/common-licenses, which every Debian
# system has; other systems get their texts.
string(COMPARE EQUAL "${family_licences}" texts with_licences)
string(COMPARE EQUAL "${family_text_files}" windows windows_text)
difference_gather_notices("${difference_${family_program}}.map" "${CPACK_DIFFERENCE_NOTICES_DIR}"
  "${difference_linked_packages_dir}/${family}.txt" ${with_copies} ${with_licences}
  ${windows_text} "${difference_sources_cache}")
if(NOT notices_gathered)
  message(WARNING "The notices of others' code in the program cannot be gathered: "
    "${notices_missing}. The package says so in their place.")
  set(notices_text "The notices of the code of others that the program holds could not be
gathered when it was packed: ${notices_missing}.\n")
  if(with_copies)
    set(notices "${CPACK_DIFFERENCE_NOTICES_DIR}/NOTICES")
    file(WRITE "${notices}" "${notices_text}")
    if(windows_text)
      difference_notice_file("${notices}" "${notices}.txt" TRUE)
      file(REMOVE "${notices}")
    endif()
  endif()
endif()
# A system's package's own copyright file names them, in its header's comment, and the RPM keeps
# the licences' texts that it refers to as licence files, which rpm --excludedocs keeps too.
if(family_copyright STREQUAL "yes")
  file(READ "${CPACK_DIFFERENCE_OWN_COPYRIGHT}" copyright)
  if(NOT copyright MATCHES "\nComment: ")
    message(FATAL_ERROR "doc/copyright.in has no Comment in its header, which names others' code")
  endif()
  # The comment's lines, each indented by a space, an empty one as " ."
  string(STRIP "${notices_text}" contained)
  string(REGEX REPLACE "\n\n" "\n.\n" contained "${contained}")
  string(REPLACE "\n" "\n " contained "${contained}")
  string(REGEX REPLACE "(\nComment: [^\n]*)" "\\1\n .\n ${contained}" copyright "${copyright}")
  file(WRITE "${CPACK_DIFFERENCE_COPYRIGHT}" "${copyright}")
  foreach(text IN LISTS notices_licence_files)
    list(APPEND CPACK_RPM_USER_FILELIST
      "%license /usr/${CPACK_DIFFERENCE_DOCUMENTATION_DIR}/${text}")
  endforeach()
endif()

# Every time stamp, as packaging/package_time.cmake works it out.
include("${CMAKE_CURRENT_LIST_DIR}/package_time.cmake")
difference_package_time("${difference_source_dir}" package_time)
set(ENV{SOURCE_DATE_EPOCH} ${package_time})

# The README of the package: its version, and its release's date, the packages' time stamp's.
include("${difference_source_dir}/doc/release_readme.cmake")
string(TIMESTAMP date "%Y-%m-%d" UTC)
set(markdown "${CPACK_DIFFERENCE_RELEASE_README}")
if(family_readme STREQUAL "plain")
  set(markdown "${CPACK_DIFFERENCE_WORK_DIR}/release/README.md")
endif()
difference_release_readme("${difference_source_dir}/README.md" "${markdown}"
  "${difference_version}" "${date}")
if(family_readme STREQUAL "plain")
  include("${difference_source_dir}/doc/plain_readme.cmake")
  difference_plain_readme("${markdown}" "${CPACK_DIFFERENCE_RELEASE_README}"
    ${CPACK_DIFFERENCE_WINDOWS_README_SECTIONS})
endif()

# The changelog: the RPM's in its header, the Debian package's a file of debian_changelog, gzipped.
include("${CMAKE_CURRENT_LIST_DIR}/changelog.cmake")
set(changes "${difference_source_dir}/CHANGELOG.md")
if(family_changelog STREQUAL "rpm")
  difference_changelog(changelog rpm "${changes}" "${CPACK_PACKAGE_NAME}"
    "${difference_version}" "${CPACK_RPM_PACKAGE_RELEASE}" "${CPACK_PACKAGE_CONTACT}")
  set(CPACK_RPM_CHANGELOG_FILE "${CPACK_DIFFERENCE_WORK_DIR}/rpm/changelog")
  file(WRITE "${CPACK_RPM_CHANGELOG_FILE}" "${changelog}")
elseif(family_changelog STREQUAL "debian")
  difference_changelog(changelog debian "${changes}" "${CPACK_PACKAGE_NAME}"
    "${difference_version}" "" "${CPACK_PACKAGE_CONTACT}")
  file(WRITE "${CPACK_DIFFERENCE_DEBIAN_CHANGELOG}" "${changelog}")
  execute_process(COMMAND "${tool_gzip}" -9 -n --force --keep "${CPACK_DIFFERENCE_DEBIAN_CHANGELOG}"
    COMMAND_ERROR_IS_FATAL ANY)
endif()
