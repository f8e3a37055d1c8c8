# What the code of others that goes into the programs is under, as its sources say, for the
# notices (packaging/link_notices.cmake): a row for each kind of file that a program gets from an
# upstream's code, as Debian's packages of that upstream install it. A row's fields:
#   SOURCE   the upstream's Debian source package, a regular expression: the file's package is built
#            from it, or names it in Built-Using (a cross library's package, MinGW-w64's GCC)
#   FILES    the names of its files that the row covers, a regular expression
#   LICENCE  what they are under, in a line, as their sources' notices say
#   TEXTS    the licences of /usr/share/common-licenses that LICENCE names, if any
#   NOTICE   where the upstream's own notice for programs that hold its code is, in its source (the
#            package's own source package, which SOURCE names), if it has one; a package that copies
#            the notices copies it in place of Debian's copyright file, which rewords it. The
#            release fetches that source into its cache first (cmake -P of this file, below).
# A file of a program that no row covers stops packing, named: read which of its package's
# copyright file's paragraphs cover it, and add a row.
set(linked_licence_rows "")
function(difference_linked_licence)
  cmake_parse_arguments(PARSE_ARGV 0 row "" "SOURCE;FILES;LICENCE;NOTICE" "TEXTS")
  if(NOT row_SOURCE OR NOT row_FILES OR NOT row_LICENCE OR row_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "linked_licences.cmake: a row needs SOURCE, FILES and LICENCE, and has "
      "no other fields: ${ARGN}")
  endif()
  list(LENGTH linked_licence_rows row)
  foreach(field IN ITEMS SOURCE FILES LICENCE NOTICE TEXTS)
    set(linked_licence_${row}_${field} "${row_${field}}" PARENT_SCOPE)
  endforeach()
  set(linked_licence_rows ${linked_licence_rows} ${row} PARENT_SCOPE)
endfunction()

# The GNU C Library, whose copyright file quotes the notices of its parts under other licences.
# Its start files mostly carry its exception to the LGPL for them, but aarch64's start routine
# and csu/init.c's _IO_stdin_used carry none.
difference_linked_licence(SOURCE glibc FILES "libc\\.a"
  LICENCE "LGPL-2.1-or-later, with parts under licences whose notices its copyright file quotes"
  TEXTS LGPL-2.1)
difference_linked_licence(SOURCE glibc FILES "[gMrS]?crt1\\.o|crt[in]\\.o"
  LICENCE "LGPL-2.1-or-later, most with glibc's exception that lets any program link them"
  TEXTS LGPL-2.1)
# GCC's runtime, under the GCC Runtime Library Exception, whose text its copyright file holds;
# riscv64's crti.o and crtn.o are GCC's.
difference_linked_licence(SOURCE "gcc-[0-9]+"
  FILES "crt(begin|end)[ST]?\\.o|crt[in]\\.o|lib(gcc|gcc_eh|atomic|stdc\\+\\+|supc\\+\\+)\\.a"
  LICENCE "GPL-3.0-or-later WITH GCC-exception-3.1 (the GCC Runtime Library Exception)"
  TEXTS GPL-3)
# MinGW-w64's runtime and its import libraries (winpthreads is under licences of its own).
difference_linked_licence(SOURCE mingw-w64
  FILES "crt[0-9a-z]*\\.o|lib(mingw32|mingwex|moldname|msvcrt|ucrt|ucrtbase|ntdll|[a-z0-9_]+32)\\.a"
  LICENCE "ZPL-2.1, with parts under licences whose notices COPYING.MinGW-w64-runtime.txt gives"
  NOTICE COPYING.MinGW-w64-runtime/COPYING.MinGW-w64-runtime.txt)

# difference_linked_licence_of(FILE SOURCES OUTPUT_VARIABLE): the row that covers FILE, of a
# package built from or using the source packages SOURCES (a list of names), or "" if none does.
function(difference_linked_licence_of file sources output_variable)
  cmake_path(GET file FILENAME name)
  foreach(row IN LISTS linked_licence_rows)
    if(name MATCHES "^(${linked_licence_${row}_FILES})$")
      foreach(source IN LISTS sources)
        if(source MATCHES "^(${linked_licence_${row}_SOURCE})$")
          set(${output_variable} ${row} PARENT_SCOPE)
          return()
        endif()
      endforeach()
    endif()
  endforeach()
  set(${output_variable} "" PARENT_SCOPE)
endfunction()

# difference_upstream_notice(ROW SOURCE VERSION CACHE FILE): writes to FILE the upstream's own
# notice that ROW names, from SOURCE's Debian source package VERSION in CACHE, the sources' cache
# that release/fetch_sources.sh fills: from its upstream tarball, of the SHA-256 that its .dsc
# gives. Sets upstream_notice_missing to why not, where it cannot, and "" where it did.
function(difference_upstream_notice row source version cache file)
  # A source package's files are named without the version's epoch.
  string(REGEX REPLACE "^[0-9]+:" "" file_version "${version}")
  set(dsc "${cache}/${source}_${file_version}.dsc")
  set(fetch "the release fetches it: bash release/make_release.sh")
  if(NOT EXISTS "${dsc}")
    set(upstream_notice_missing "the sources' cache has no ${source} ${version} (${dsc}); ${fetch}"
      PARENT_SCOPE)
    return()
  endif()
  # Checksums-Sha256's line, whose sum has 64 digits.
  string(REPEAT "[0-9a-f]" 64 digits)
  file(STRINGS "${dsc}" listed REGEX "^ ${digits} [0-9]+ [^ ]+\\.orig\\.tar\\.[a-z0-9]+$")
  set(upstream "")
  if(listed MATCHES "^ ([0-9a-f]+) [0-9]+ ([^;]+)$")
    set(sum "${CMAKE_MATCH_1}")
    set(upstream "${cache}/${CMAKE_MATCH_2}")
  endif()
  if(NOT EXISTS "${upstream}")
    set(upstream_notice_missing "${dsc} names no upstream tarball that the cache has; ${fetch}"
      PARENT_SCOPE)
    return()
  endif()
  file(SHA256 "${upstream}" found)
  if(NOT found STREQUAL sum)
    set(upstream_notice_missing "${upstream} is not of the SHA-256 that ${dsc} gives; ${fetch}"
      PARENT_SCOPE)
    return()
  endif()
  set(notice "${linked_licence_${row}_NOTICE}")
  set(unpacked "${file}.unpacked")
  file(REMOVE_RECURSE "${unpacked}")
  file(ARCHIVE_EXTRACT INPUT "${upstream}" DESTINATION "${unpacked}" PATTERNS "*/${notice}")
  file(GLOB found "${unpacked}/*/${notice}")
  if(NOT found)
    message(FATAL_ERROR "${upstream} holds no ${notice}, the notice that "
      "packaging/linked_licences.cmake names")
  endif()
  file(COPY_FILE "${found}" "${file}")
  file(REMOVE_RECURSE "${unpacked}")
  set(upstream_notice_missing "" PARENT_SCOPE)
endfunction()

# cmake -D record=FILE -P packaging/linked_licences.cmake: writes to FILE, as packing's records
# name a source ("source NAME VERSION"), each source package whose own notice packing copies, of
# each version of it that this machine's packages are built from, for release/fetch_sources.sh.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT record)
    message(FATAL_ERROR "usage: cmake -D record=FILE -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  execute_process(COMMAND dpkg-query --show "--showformat=\${source:Package} \${source:Version}\n"
    OUTPUT_VARIABLE installed COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" installed "${installed}")
  set(lines "")
  foreach(row IN LISTS linked_licence_rows)
    if(NOT linked_licence_${row}_NOTICE)
      continue()
    endif()
    set(found FALSE)
    foreach(line IN LISTS installed)
      if(line MATCHES "^(${linked_licence_${row}_SOURCE}) ([^ ]+)$")
        list(APPEND lines "source ${line}\n")
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "No package of this machine is built from "
        "${linked_licence_${row}_SOURCE}, whose own notice packing copies: install it")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES lines)
  list(JOIN lines "" lines)
  file(WRITE "${record}" "${lines}")
endif()
