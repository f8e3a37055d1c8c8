# Checks that CHANGELOG.md's newest heading is VERSION and every older one gives its release date,
# as packing needs, and writes NOTES: the version, the date of TIME (the packages' time stamp), its
# section of CHANGELOG.md, the machine table's downloads and how to check them.
#
# usage: cmake -D version=VERSION -D time=TIME -D notes=NOTES -P release/release_notes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT time MATCHES "^[0-9]+$")
  message(FATAL_ERROR "Give the packages' time stamp, in seconds since the epoch: -D time=TIME")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog.cmake)
cmake_path(SET changes NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md")
# The version's section, through the changelog's checks, which want a time stamp: any will do.
set(ENV{SOURCE_DATE_EPOCH} 0)
difference_changelog(section notes ${changes} difference ${version} "" "")

# The downloads: a row for each machine of the table, with the packages that it makes.
include(${CMAKE_CURRENT_LIST_DIR}/../toolchains/linux_machines.cmake)
set(rows "")
difference_linux_machine_names(machines)
foreach(machine IN LISTS machines)
  difference_linux_package_cells(${machine} ${version} cells)
  string(APPEND rows "| `${machine}` | ${cells} |\n")
endforeach()

difference_archive_name(windows x86_64 ${version} zip)
execute_process(COMMAND date -u -d "@${time}" +%Y-%m-%d OUTPUT_VARIABLE date
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${notes} "# difference ${version} (${date})

${section}

## Downloads

| machine (`uname -m`) | any Linux | Debian, Ubuntu | Fedora, RHEL, openSUSE |
|---|---|---|---|
${rows}
64-bit Windows: `${zip}.zip`. The source:
`difference-${version}.tar.gz`. The README inside each package says how to install, run and
remove it.

## Checking a download

Put the file beside `SHA256SUMS` and run `sha256sum --ignore-missing -c SHA256SUMS`, which
checks the files that are there and prints `OK` beside each. On Windows, in PowerShell,
`Get-FileHash <file>` prints the checksum that `SHA256SUMS` must give for it.
")
