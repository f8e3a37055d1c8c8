# Checks that CHANGELOG.md's newest heading is the version of the release build's facts in
# FACTS_DIR (build/release, as make_release.sh configures it, unless given) and that every older one
# gives its release date, as packing needs, and writes NOTES: the version, the date of TIME (the
# packages' time stamp), the COMMIT that it is made from and its TAG (empty where it has none), its
# section of CHANGELOG.md, the downloads of the machine and family tables with what each needs (the
# README's table's header names the systems), the owner's values, the licence's state among them,
# and how to check the downloads.
#
# usage: cmake -D time=TIME -D commit=COMMIT -D tag=TAG -D notes=NOTES
#          [-D facts_dir=FACTS_DIR] -P release/release_notes.cmake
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
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog.cmake)
cmake_path(SET changes NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md")
# The version's section, through the changelog's checks, which want a time stamp: any will do.
set(ENV{SOURCE_DATE_EPOCH} 0)
difference_changelog(section notes ${changes} difference ${difference_version} "" "")

# The downloads: a row for each machine of the table, with the packages that it makes.
include(${CMAKE_CURRENT_LIST_DIR}/../toolchains/linux_machines.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/package_families.cmake)
set(rows "")
difference_linux_machine_names(machines)
foreach(machine IN LISTS machines)
  difference_package_cells(${machine} ${difference_version} cells)
  string(APPEND rows "| `${machine}` | ${cells} |\n")
endforeach()

# The systems that each column of packages needs, as the README's table of packages names them.
file(STRINGS "${source_dir}/README.md" header REGEX "^\\| machine \\(`uname -m`\\) \\|")
if(NOT header)
  message(FATAL_ERROR "README.md has no table of packages whose header the notes can give")
endif()
list(GET header 0 header)
string(REGEX REPLACE "[^|]+" "---" rule "${header}")

# The commit, and its tag if it has the version's.
if(NOT commit MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "Give the commit that the release is made from: -D commit=COMMIT")
endif()
if(tag)
  set(made_from "Made from the commit ${commit}, tagged `${tag}`.")
else()
  set(made_from "Made from the commit ${commit}, which no tag `v${difference_version}` names.")
endif()

# The owner's values, where set.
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

What each needs: a tarball, any Linux of its machine, as `uname -m` names it, whatever its C
library; a Debian package, and an RPM, the glibc and the systems of its column, and the machine
that ends its name, as `dpkg --print-architecture` names it there, or the architecture of the
system's own `rpm` package; the zip, 64-bit Windows 10 or newer. The README inside each package
says how to install, run and remove it, and how to learn the version installed.

## Licence

${difference_licence_state}${project_lines}

## Checking a download

Put the file beside `SHA256SUMS` and run `sha256sum --ignore-missing -c SHA256SUMS`, which
checks the files that are there and prints `OK` beside each. On Windows, in PowerShell,
`Get-FileHash <file>` prints the checksum that `SHA256SUMS` must give for it.
")
