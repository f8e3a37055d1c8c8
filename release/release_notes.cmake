# Checks that CHANGELOG.md is ready for a release of the project's version, as packing it will
# need: its newest heading is that version, and every older one gives its release date. Writes
# the version's notes, its section of CHANGELOG.md, into the file NOTES.
#
# usage: cmake -D version=VERSION -D notes=NOTES -P release/release_notes.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog.cmake)
cmake_path(SET changes NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md")
# The changelog's own checks, which date the newest entry with the packages' time stamp.
set(ENV{SOURCE_DATE_EPOCH} 0)
difference_changelog(checked debian ${changes} difference ${version} "" "")

# The newest section, which the checks above found to be the version's, whatever its heading
# says besides: from the line after that heading to the next heading.
file(READ ${changes} text)
string(FIND "${text}" "\n## " start)
string(SUBSTRING "${text}" ${start} -1 section)
string(REGEX REPLACE "^\n## [^\n]*\n" "" section "${section}")
string(FIND "${section}" "\n## " end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${section}" 0 ${end} section)
endif()
string(STRIP "${section}" section)
file(WRITE ${notes} "# difference ${version}\n\n${section}\n")
