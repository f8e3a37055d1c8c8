# Checks that CHANGELOG.md's newest heading is the version of the release build's facts in
# FACTS_DIR (build/release, as make_release.sh configures it, unless given) and that every older one
# gives its release date, as packing needs, and writes NOTES: the version, the date of TIME (the
# packages' time stamp), the COMMIT that it is made from and its TAG (empty where it has none), its
# section of CHANGELOG.md, the downloads of the machine and family tables with what each needs (the
# README's table's header names the systems) and the bill of materials beside each, the owner's
# values, the licence's state among them, and how to check the downloads.
#
# usage: cmake -D time=TIME -D commit=COMMIT -D tag=TAG -D notes=NOTES
#          [-D facts_dir=FACTS_DIR] [-D contents=CONTENTS -D sources=SOURCES]
#          -P release/release_notes.cmake
#
# CONTENTS, once every package is made, has a line "DOWNLOAD PACKAGE VERSION" for each Debian
# package that gave code to a download's program, as the download's record of what went in names
# it: the notes then name, for each download, the packages and versions that it holds. SOURCES,
# once the sources of others' code are fetched, has a line "NAME VERSION PATH" for each file of
# each Debian source package, as release/fetch_sources.sh prints them: the notes then name each
# file, before their licence, with what it is the source of.
cmake_minimum_required(VERSION 3.25)
cmake_path(SET source_dir NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/..")

if(NOT DEFINED facts_dir)
  set(facts_dir "${source_dir}/build/release")
endif()
include("${facts_dir}/build_facts.cmake" OPTIONAL RESULT_VARIABLE facts_read)
if(NOT facts_read)
  message(FATAL_ERROR "No build's facts in ${facts_dir}, whose owner's values the notes give: "
    "configure the release preset")
endif()
if(NOT time MATCHES "^[0-9]+$")
  message(FATAL_ERROR "Give the packages' time stamp, in seconds since the epoch: -D time=TIME")
endif()
include(${source_dir}/packaging/changelog.cmake)
# The version's section, through the changelog's checks, which want a time stamp: any will do.
set(ENV{SOURCE_DATE_EPOCH} 0)
difference_changelog(section notes ${source_dir}/CHANGELOG.md difference ${difference_version}
  "" "")

# The downloads: a row for each machine of the table, with the packages that it makes, and the bill
# of materials beside each download but the source package, which holds no code of others: a line
# each, in the order of the table, then the zip's.
include(${source_dir}/toolchains/linux_machines.cmake)
set(rows "")
set(bills "")
foreach(machine IN LISTS difference_linux_machine_list)
  difference_package_cells(${machine} ${difference_version} cells)
  string(APPEND rows "| `${machine}` | ${cells} |\n")
  difference_linux_machine(${machine} row)
  foreach(family IN LISTS row_packages)
    difference_package_file(${family} ${machine} ${difference_version} file)
    string(APPEND bills "- `${file}${difference_bill_extension}`\n")
  endforeach()
endforeach()

# The systems that each column of packages needs, as the README's table of packages names them.
file(STRINGS "${source_dir}/README.md" header REGEX "^\\| machine \\(`uname -m`\\) \\|")
if(NOT header)
  message(FATAL_ERROR "README.md has no table of packages whose header the notes can give")
endif()
list(GET header 0 header)
string(REGEX REPLACE "[^|]+" "---" rule "${header}")

# group_lines(FILE PATTERN KEY VALUE WHAT KEYS_VARIABLE): reads FILE, each line of which matches
# PATTERN, its group KEY a key and its group VALUE a value, and sets KEYS_VARIABLE to the keys in
# order, once each, and values_<MD5 of a key> to its values; stops at a line that does not match,
# or at a file of no lines, naming WHAT (what a line names).
function(group_lines file pattern key value what keys_variable)
  file(STRINGS "${file}" lines)
  set(keys "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "${pattern}")
      message(FATAL_ERROR "${file} has a line that names no ${what}: [${line}]")
    endif()
    string(MD5 hash "${CMAKE_MATCH_${key}}")
    list(APPEND keys "${CMAKE_MATCH_${key}}")
    list(APPEND values_${hash} "${CMAKE_MATCH_${value}}")
  endforeach()
  if(keys STREQUAL "")
    message(FATAL_ERROR "${file} names no ${what}")
  endif()
  list(REMOVE_DUPLICATES keys)
  foreach(key IN LISTS keys)
    string(MD5 hash "${key}")
    set(values_${hash} "${values_${hash}}" PARENT_SCOPE)
  endforeach()
  set(${keys_variable} "${keys}" PARENT_SCOPE)
endfunction()

# Others' code in each download, where given: a row for each download, in the order given.
set(contents_section "")
if(DEFINED contents)
  group_lines("${contents}" "^([^ ]+) ([^ ]+ [^ ]+)$" 1 2 "download, package and version"
    downloads)
  set(rows "")
  foreach(download IN LISTS downloads)
    string(MD5 key "${download}")
    list(JOIN values_${key} ", " held)
    string(APPEND rows "| `${download}` | ${held} |\n")
  endforeach()
  set(contents_section "## Others' code in each download

Each download's program holds, besides its own code, code of these Debian packages, at these
versions; its `NOTICES` names their files and licences, and its bill of materials the same. A
cross package's version is that of the library that it repacks, with `cross` and a count after it.

| download | Debian packages |
|---|---|
${rows}
")
endif()

# The sources of others' code, where given: a list item for each file.
set(sources_section "")
if(DEFINED sources)
  group_lines("${sources}" "^([^ ]+ [^ ]+) (.*/)?([^/]+)$" 3 1 "file of a source package" names)
  list(SORT names)
  # A file that several versions share, as an upstream tarball is, is named once.
  set(items "")
  foreach(name IN LISTS names)
    string(MD5 key "${name}")
    list(REMOVE_DUPLICATES values_${key})
    list(LENGTH values_${key} count)
    list(JOIN values_${key} " and " packages)
    if(count EQUAL 1)
      string(APPEND items "- `${name}`: of Debian's source package ${packages}\n")
    else()
      string(APPEND items "- `${name}`: of Debian's source packages ${packages}\n")
    endif()
  endforeach()
  set(sources_section "## Sources of others' code

The tarballs' programs hold the GNU C Library whole, linked statically, whose licence asks that
its source go with them; each tarball's `NOTICES` names the version that its program holds. Here
are Debian's source packages of those versions, each a `.dsc` with the files that it names
(`dpkg-source -x` unpacks one from its `.dsc`):

${items}
")
endif()

if(NOT commit MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "Give the commit that the release is made from: -D commit=COMMIT")
endif()
if(tag)
  set(made_from "Made from the commit ${commit}, tagged `${tag}`.")
else()
  set(made_from "Made from the commit ${commit}, which no tag `v${difference_version}` names.")
endif()

set(published "")
if(difference_download_url)
  string(APPEND published " They are published at <${difference_download_url}>.")
endif()
set(project_lines "")
if(difference_homepage)
  string(APPEND project_lines "\n\nThe project's home page: <${difference_homepage}>.")
endif()
if(difference_contact)
  if(NOT project_lines)
    string(APPEND project_lines "\n")
  endif()
  string(APPEND project_lines "\nReport a fault to <${difference_contact}>.")
endif()

# The Windows toolchain's machine.
difference_package_file(zip x86_64 ${difference_version} zip)
string(APPEND bills "- `${zip}${difference_bill_extension}`\n")
execute_process(COMMAND date -u -d "@${time}" +%Y-%m-%d OUTPUT_VARIABLE date
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${notes} "# difference ${difference_version} (${date})

${made_from}

${section}

## Downloads

${header}
${rule}
${rows}
64-bit Windows: `${zip}`. The source: `${difference_source_package}`.${published}

Beside each download but the source, its bill of materials in CycloneDX 1.6's JSON, for scanners
that cannot see into a program: the program, and each Debian package that gave it code (the C
library whole in a tarball's, start files and runtimes in the others'), with its version, its
source packages, and its licences where its copyright file names them as SPDX does:

${bills}
What each needs: a tarball, any Linux of its machine, as `uname -m` names it, whatever its C
library; a Debian package, and an RPM, the glibc and the systems of its column, and the machine
that ends its name, as `dpkg --print-architecture` names it there, or the architecture of the
system's own `rpm` package; the zip, 64-bit Windows 10 or newer. The README inside each package
says how to install, run and remove it, and how to learn the version installed.

${contents_section}${sources_section}## Licence

${difference_licence_state}${project_lines}

## Checking a download

Put the file beside `SHA256SUMS` and run `sha256sum --ignore-missing -c SHA256SUMS`, which
checks the files that are there and prints `OK` beside each. On Windows, in PowerShell,
`Get-FileHash <file>` prints the checksum that `SHA256SUMS` must give for it.
")
