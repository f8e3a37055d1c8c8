include("${CMAKE_CURRENT_LIST_DIR}/linked_files.cmake")

# difference_gather_notices(MAP FOLDER WITH_LICENCES RECORD): gathers into FOLDER, made anew, the
# notices of the code of others that a program holds, as its linker's map MAP records what went
# in: every object file linked whole (the C library's and the compiler's start files) and every
# archive that gave it a member, outside the build folder. Each belongs to a Debian package, found
# with dpkg; FOLDER gets that package's copyright file as copyright.<package>, NOTICES, which lists
# the packages, their versions and sources and what of each went in, and where WITH_LICENCES is
# TRUE (for systems other than Debian, which has them) each licence of /usr/share/common-licenses
# that a copyright file names, as common-licenses/<licence>. Where the program holds the GNU C
# Library whole (its libc.a), whose licence asks that its source go with it, NOTICES names Debian's
# source package of it, which the release carries. RECORD, written anew, says what went in for
# programs to read: a line each, its fields split by one space, # beginning a comment:
#   package NAME VERSION ARCHITECTURE SOURCE SOURCE_VERSION [BUILT_USING_SOURCE=VERSION...]
#     a Debian package that gave the program code, with the source package that it is built from,
#     and each source that its Built-Using field names (a cross C library's names glibc's);
#   source NAME VERSION
#     a Debian source package whose source goes with the program.
# Sets notices_summary to a line for each package and notices_gathered to TRUE; where the notices
# cannot be gathered (no dpkg, or a map of an unknown format), to FALSE, with the reason in
# notices_missing, and writes no RECORD. A file that no package holds, or that changed since the
# link, stops packing, named.
function(difference_gather_notices map folder with_licences record)
  file(REMOVE_RECURSE "${folder}")
  file(REMOVE "${record}")
  set(notices_gathered FALSE PARENT_SCOPE)
  set(notices_summary "" PARENT_SCOPE)
  # On PATH, as a shell finds it, as the package's other tools are found.
  find_program(DPKG_QUERY_EXECUTABLE dpkg-query NO_DEFAULT_PATH PATHS ENV PATH)
  if(NOT DPKG_QUERY_EXECUTABLE)
    set(notices_missing "dpkg-query not found, which names the package of each file" PARENT_SCOPE)
    return()
  endif()
  difference_linked_files("${map}" files notices_missing)
  if(files STREQUAL "")
    set(notices_missing "${notices_missing}" PARENT_SCOPE)
    return()
  endif()

  # Each file's packages: dpkg -S prints "package[:architecture][, package...]: path" for each file
  # it knows, by the path that its package gave it, which with a merged /usr may be its real path.
  set(reals "")
  foreach(file IN LISTS files)
    file(REAL_PATH "${file}" real)
    list(APPEND reals "${real}")
  endforeach()
  execute_process(COMMAND "${DPKG_QUERY_EXECUTABLE}" --search ${files} ${reals}
    OUTPUT_VARIABLE owners ERROR_QUIET)
  string(REPLACE "\n" ";" owners "${owners}")
  set(packages "")
  foreach(file real IN ZIP_LISTS files reals)
    set(file_owners "")
    foreach(line IN LISTS owners)
      # Apart from the match: if() reads a parenthesised part before the rest.
      if(line MATCHES "^([^ :]+(:[^ ,:]+)?(, [^ :]+(:[^ ,:]+)?)*): (/.*)$")
        if(CMAKE_MATCH_5 STREQUAL file OR CMAKE_MATCH_5 STREQUAL real)
          string(REPLACE ", " ";" file_owners "${CMAKE_MATCH_1}")
        endif()
      endif()
    endforeach()
    if(file_owners STREQUAL "")
      message(FATAL_ERROR "${file}, linked into the program (${map}), belongs to no Debian "
        "package, and its notice cannot be found (dpkg-query --search says why)")
    endif()
    # A library changed since the link would be noticed, not the one in the program.
    if("${file}" IS_NEWER_THAN "${map}")
      message(FATAL_ERROR "${file} has changed since the program was linked: build it again")
    endif()
    foreach(owner IN LISTS file_owners)
      string(MAKE_C_IDENTIFIER "${owner}" key)
      list(APPEND packages ${owner})
      list(APPEND files_of_${key} "${file}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(SORT packages)

  file(MAKE_DIRECTORY "${folder}")
  if(with_licences)
    set(licences_where "common-licenses/ beside it")
  else()
    set(licences_where "/usr/share/common-licenses")
  endif()
  set(notices "The program holds, besides its own code, code of these Debian packages, linked in
from the files named. Each package's copyright file is copyright.<package> beside
this file; the licences that they name are in ${licences_where}.\n")
  set(summary "")
  set(licences "")
  set(records "# Written by packaging/link_notices.cmake when packing, from ${map}.\n")
  set(c_library_sources "")
  set(fields_shown "\${Version} \${Architecture}\\n\${source:Package} \${source:Version}\\n")
  foreach(package IN LISTS packages)
    execute_process(COMMAND "${DPKG_QUERY_EXECUTABLE}" --show
      "--showformat=${fields_shown}\${Built-Using}" ${package}
      OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
    # Read as text: cpack's scripts run under old policies, whose lists drop empty items.
    string(REGEX MATCH "^([^ \n]*) ([^\n]*)\n(([^ \n]*) ([^\n]*))\n([^\n]*)$" fields "${fields}")
    set(version "${CMAKE_MATCH_1}")
    set(architecture "${CMAKE_MATCH_2}")
    set(source "${CMAKE_MATCH_3}")
    set(source_name "${CMAKE_MATCH_4}")
    set(source_version "${CMAKE_MATCH_5}")
    set(built_using "${CMAKE_MATCH_6}")
    string(REGEX REPLACE ":.*" "" name "${package}")
    # A cross library's package is built from the sources that it names as Built-Using, as
    # "name (= version), ...": for the record, name=version each.
    string(REGEX REPLACE " \\(= ([^)]*)\\)" "=\\1" built_from "${built_using}")
    string(REPLACE ", " " " built_from "${built_from}")
    string(STRIP "${name} ${version} ${architecture} ${source} ${built_from}" line)
    string(APPEND records "package ${line}\n")
    if(NOT built_using STREQUAL "")
      string(APPEND source ", built using ${built_using}")
    endif()
    # The GNU C Library's licence asks that its source go with a program that holds it whole:
    # the package's own source, or for a cross library the one that it was built using.
    string(MAKE_C_IDENTIFIER "${package}" key)
    if(files_of_${key} MATCHES "/libc\\.a(;|$)")
      if(source_name STREQUAL "glibc")
        list(APPEND c_library_sources "${source_version}")
      elseif(" ${built_from} " MATCHES " glibc=([^ ]+) ")
        list(APPEND c_library_sources "${CMAKE_MATCH_1}")
      endif()
    endif()
    file(REAL_PATH "/usr/share/doc/${name}/copyright" copyright)
    if(NOT EXISTS "${copyright}")
      message(FATAL_ERROR "${package}, whose code the program holds, has no copyright file "
        "(/usr/share/doc/${name}/copyright)")
    endif()
    file(COPY_FILE "${copyright}" "${folder}/copyright.${name}")
    if(with_licences)
      file(STRINGS "${copyright}" named REGEX "/usr/share/common-licenses/[A-Za-z0-9]")
      foreach(line IN LISTS named)
        string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" found
          "${line}")
        list(APPEND licences ${found})
      endforeach()
    endif()
    list(JOIN files_of_${key} "\n  " linked)
    string(APPEND notices "\n${name} ${version} (source: ${source}):\n  ${linked}\n")
    list(APPEND summary "${name} ${version} (source: ${source})")
  endforeach()
  list(REMOVE_DUPLICATES licences)
  list(SORT licences)
  foreach(licence IN LISTS licences)
    # Each text once, by its own name: GPL is a link to GPL-3 there, say.
    file(REAL_PATH "${licence}" text)
    cmake_path(GET licence FILENAME name)
    cmake_path(GET text FILENAME text_name)
    file(MAKE_DIRECTORY "${folder}/common-licenses")
    file(COPY_FILE "${text}" "${folder}/common-licenses/${text_name}")
    if(NOT name STREQUAL text_name)
      string(APPEND notices "\n${licence} is common-licenses/${text_name} here.\n")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES c_library_sources)
  foreach(version IN LISTS c_library_sources)
    # A source package's files are named without the version's epoch.
    string(REGEX REPLACE "^[0-9]+:" "" file_version "${version}")
    string(APPEND records "source glibc ${version}\n")
    string(APPEND notices "
The program holds the GNU C Library whole, linked from libc.a. This package's
release carries its source, Debian's source package glibc ${version}:
glibc_${file_version}.dsc and the files that it names.\n")
  endforeach()
  string(APPEND notices "
To relink the program with a changed library, as the GNU Lesser General Public
License asks to allow, build it from the project's source package,
${difference_source_package}, which its release holds, with that library.\n")
  file(WRITE "${folder}/NOTICES" "${notices}")
  file(WRITE "${record}" "${records}")
  set(notices_summary "${summary}" PARENT_SCOPE)
  set(notices_gathered TRUE PARENT_SCOPE)
endfunction()
