# difference_gather_notices(MAP FOLDER RECORD COPIES WITH_LICENCES WINDOWS_TEXT SOURCES_CACHE):
# gathers the notices of the code of others that a program holds, as its linker's map MAP
# records what went in: every object file linked whole (the C library's and the compiler's start
# files) and every archive that gave it a member, outside the build folder. Each belongs to a
# Debian package, found with dpkg, and is under the licence that packaging/linked_licences.cmake
# gives for its upstream's files of its name. Sets notices_text to what names them: the packages,
# their versions and sources, the files of each that went in under each licence, and where the
# program holds the GNU C Library whole (its libc.a), whose licence asks that its source go with
# it, Debian's source package of it, which the release carries, and how to relink the program.
# FOLDER, made anew, gets: where COPIES is TRUE (for a package that holds its notices itself),
# NOTICES of that text and each package's copyright file as copyright.<package>, or in its place
# the upstream's own notice that linked_licences.cmake names, from its source package in the
# sources' cache SOURCES_CACHE (where that lacks it, Debian's, with a warning, which NOTICES
# repeats); where WITH_LICENCES is TRUE (for systems other than Debian, which has them), the text
# of each licence named, from /usr/share/common-licenses, as common-licenses/<licence>, whose
# paths notices_licence_files lists. Where WINDOWS_TEXT is TRUE, each file's name ends in .txt,
# and its lines in CR LF. RECORD, written anew, says what went in for programs to read: a line
# each, its fields split by one space, # beginning a comment:
#   package NAME VERSION ARCHITECTURE SOURCE SOURCE_VERSION [BUILT_USING_SOURCE=VERSION...]
#     a Debian package that gave the program code, with the source package that it is built from,
#     and each source that its Built-Using field names (a cross library's names glibc's);
#   licence NAME LICENCE
#     a licence that the copyright file of the package NAME, where it is of Debian's
#     machine-readable format 1.0, gives files of it: the first line of a Files paragraph's License
#     field, the rest of the line (DEP-5's names and "and", "or", "with"), each once, sorted;
#   source NAME VERSION DSC
#     a Debian source package whose source goes with the program, and its .dsc file's name.
# Sets notices_gathered to TRUE; where the notices cannot be gathered (no dpkg, or a map of an
# unknown format), to FALSE, with the reason in notices_missing, and writes no RECORD. A file that
# no package holds, that changed since the link, or whose licence linked_licences.cmake does not
# give, stops packing, named.
include("${CMAKE_CURRENT_LIST_DIR}/linked_files.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/linked_licences.cmake")
function(difference_gather_notices map folder record copies with_licences windows_text cache)
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  file(REMOVE "${record}")
  set(notices_gathered FALSE PARENT_SCOPE)
  set(notices_text "" PARENT_SCOPE)
  set(notices_licence_files "" PARENT_SCOPE)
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
  # The notices name the file so, as every linker's map does not (clang's driver passes /lib/...).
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
          set(packaged "${CMAKE_MATCH_5}")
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
      list(APPEND files_of_${key} "${packaged}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(SORT packages)

  set(suffix "")
  if(windows_text)
    set(suffix .txt)
  endif()
  set(notices "")
  set(licences "")
  set(own_notices "")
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
    file(REAL_PATH "/usr/share/doc/${name}/copyright" copyright)
    if(NOT EXISTS "${copyright}")
      message(FATAL_ERROR "${package}, whose code the program holds, has no copyright file "
        "(/usr/share/doc/${name}/copyright)")
    endif()
    difference_copyright_licences("${copyright}" package_licences)
    foreach(package_licence IN LISTS package_licences)
      string(APPEND records "licence ${name} ${package_licence}\n")
    endforeach()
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
    # Its files under each licence, in the order of linked_licences.cmake's rows.
    string(REGEX REPLACE "=[^ ]*" "" sources "${source_name} ${built_from}")
    separate_arguments(sources UNIX_COMMAND "${sources}")
    set(rows "")
    foreach(file IN LISTS files_of_${key})
      difference_linked_licence_of("${file}" "${sources}" row)
      if(row STREQUAL "")
        message(FATAL_ERROR "${file}, of ${package} (source: ${source}), went into the "
          "program, but packaging/linked_licences.cmake has no row that says what it is under: "
          "read which paragraphs of ${copyright} cover it, and add one")
      endif()
      list(APPEND rows ${row})
      list(APPEND files_of_row_${row} "${file}")
      list(APPEND licences ${linked_licence_${row}_TEXTS})
    endforeach()
    list(REMOVE_DUPLICATES rows)
    list(SORT rows COMPARE NATURAL)
    string(APPEND notices "\n${name} ${version} (source: ${source}):\n")
    set(own "")
    foreach(row IN LISTS rows)
      list(JOIN files_of_row_${row} "\n    " linked)
      string(APPEND notices "  under ${linked_licence_${row}_LICENCE}:\n    ${linked}\n")
      unset(files_of_row_${row})
      if(linked_licence_${row}_NOTICE)
        set(own ${row})
      endif()
    endforeach()
    if(NOT copies)
      continue()
    endif()
    # The upstream's own notice, where it has one, in place of Debian's rewording of it.
    if(own)
      cmake_path(GET linked_licence_${own}_NOTICE FILENAME notice)
      if(NOT notice MATCHES "\\.txt$")
        string(APPEND notice "${suffix}")
      endif()
      difference_upstream_notice(${own} ${source_name} ${source_version} "${cache}"
        "${folder}/${notice}")
      if(upstream_notice_missing STREQUAL "")
        if(windows_text)
          difference_notice_file("${folder}/${notice}" "${folder}/${notice}" TRUE)
        endif()
        string(APPEND own_notices "\n${notice} beside this file is the notice that ${name}'s \
upstream\ngives for programs that hold its code, as its source package ${source_name} \
${source_version}\nhas it, in place of Debian's copyright file, which rewords it.\n")
        continue()
      endif()
      message(WARNING "${name}'s upstream's own notice cannot be copied: "
        "${upstream_notice_missing}. Debian's copyright file stands in for it, as NOTICES says.")
      string(APPEND own_notices "\n${name}'s upstream gives a notice of its own for programs \
that hold its code,\n${notice}, which could not be copied when the program was packed:\n\
${upstream_notice_missing}. copyright.${name}${suffix}, Debian's, stands in for it.\n")
    endif()
    difference_notice_file("${copyright}" "${folder}/copyright.${name}${suffix}" ${windows_text})
  endforeach()

  # Each licence's text once, where Debian has it.
  list(REMOVE_DUPLICATES licences)
  list(SORT licences)
  set(licence_files "")
  foreach(licence IN LISTS licences)
    set(text "/usr/share/common-licenses/${licence}")
    if(NOT EXISTS "${text}")
      message(FATAL_ERROR "No ${text}, the licence that linked_licences.cmake names")
    endif()
    if(with_licences)
      file(MAKE_DIRECTORY "${folder}/common-licenses")
      difference_notice_file("${text}" "${folder}/common-licenses/${licence}${suffix}"
        ${windows_text})
      list(APPEND licence_files "common-licenses/${licence}${suffix}")
    endif()
  endforeach()
  set(heading "The program holds, besides its own code, code of these Debian packages, linked in
from the files named, under the licences named")
  if(copies)
    string(APPEND heading ". Each package's copyright file is
copyright.<package>${suffix} beside this file")
  endif()
  if(licences)
    list(JOIN licences ", " texts)
    set(texts_where "/usr/share/common-licenses")
    if(with_licences)
      set(texts_where "common-licenses/ beside this file")
    endif()
    string(APPEND heading "; the licences' texts (${texts}) are in\n${texts_where}")
  endif()
  string(APPEND heading ".\n")
  string(PREPEND notices "${heading}")
  string(APPEND notices "${own_notices}")

  list(REMOVE_DUPLICATES c_library_sources)
  foreach(version IN LISTS c_library_sources)
    # A source package's files are named without the version's epoch.
    string(REGEX REPLACE "^[0-9]+:" "" file_version "${version}")
    string(APPEND records "source glibc ${version} glibc_${file_version}.dsc\n")
    string(APPEND notices "
The program holds the GNU C Library whole, linked from libc.a. This package's
release carries its source, Debian's source package glibc ${version}:
glibc_${file_version}.dsc and the files that it names.\n")
  endforeach()
  # Only a program that holds the library whole needs relinking to take a changed one.
  if(c_library_sources)
    string(APPEND notices "
To relink the program with a changed library, as the GNU Lesser General Public
License asks to allow, build it from the project's source package,
${difference_source_package}, which its release holds, with that library.\n")
  endif()
  if(copies)
    file(WRITE "${folder}/NOTICES${suffix}" "${notices}")
    if(windows_text)
      difference_notice_file("${folder}/NOTICES${suffix}" "${folder}/NOTICES${suffix}" TRUE)
    endif()
  endif()
  file(WRITE "${record}" "${records}")
  set(notices_text "${notices}" PARENT_SCOPE)
  set(notices_licence_files "${licence_files}" PARENT_SCOPE)
  set(notices_gathered TRUE PARENT_SCOPE)
endfunction()

# difference_notice_file(FROM TO WINDOWS_TEXT): FROM's text as TO, with CR LF line ends where
# WINDOWS_TEXT is TRUE, for Notepad; FROM and TO may be one file.
function(difference_notice_file from to windows_text)
  if(NOT windows_text)
    file(COPY_FILE "${from}" "${to}")
    return()
  endif()
  file(READ "${from}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${to}" "${text}")
endfunction()

# difference_copyright_licences(COPYRIGHT OUTPUT_VARIABLE): the licences that COPYRIGHT, a copyright
# file of Debian's machine-readable format 1.0, gives the files of its package, for programs to
# read: the first line of each Files paragraph's License field, its spaces made one, each once,
# sorted; none where the file is of another format, whose words no program can read for sure.
function(difference_copyright_licences copyright output_variable)
  set(licences "")
  file(READ "${copyright}" text)
  set(format "https?://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/?")
  if(text MATCHES "^Format: ${format}\n")
    # Each field that starts a line; brackets and semicolons, which no licence's name holds, out of
    # the way of CMake's lists. A Files paragraph's License is the first after its Files; the
    # others are paragraphs of their own, which give a licence's text.
    string(REGEX REPLACE "[][;]" "_" text "${text}")
    string(REGEX MATCHALL "\n(Files|License):[^\n]*" fields "${text}")
    set(in_files FALSE)
    foreach(field IN LISTS fields)
      if(field MATCHES "^\nFiles:")
        set(in_files TRUE)
      elseif(in_files)
        set(in_files FALSE)
        string(REGEX REPLACE "^\nLicense:" "" licence "${field}")
        string(REGEX REPLACE "[ \t]+" " " licence "${licence}")
        string(STRIP "${licence}" licence)
        if(NOT licence STREQUAL "")
          list(APPEND licences "${licence}")
        endif()
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES licences)
  list(SORT licences)
  set(${output_variable} "${licences}" PARENT_SCOPE)
endfunction()
