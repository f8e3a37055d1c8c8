# The package families, one a row: what each family's package holds and is called, how it is made,
# reached, run and checked. The build's facts, cpack's scripts (from the facts), the release and the
# checks read a family's row; none of them names a generator. A row's fields:
#   GENERATOR   CPack's generator
#   SYSTEM      linux or windows: the builds that make it (a Linux machine's as its row says)
#   NAME        its file's name without EXTENSION, of <version>, <machine> (uname -m's name),
#               <debian> and <rpm> (its architecture there), <rpm_release>; an archive's one folder
#   EXTENSION   the end of its file's name
#   COMPONENTS  the install components packed
#   PROGRAM     program or portable_program: the one packed, whose link map its notices come from
#   LICENCES    texts, where it carries the licences' texts (the owner's, once chosen, and those
#               that its notices name), or refer, where the system has them (Debian's
#               /usr/share/common-licenses) and the owner's is in its copyright file
#   PREFIX      folder, the archive's one folder, or /usr, where a system's package installs
#   UNPACK      how its program is reached to run it: archive (CMake reads it), dpkg-deb or
#               rpm2archive (rpm's payload as a tarball)
#   README      markdown, or plain (README.txt, ASCII with CR LF line ends)
#   CHANGELOG   none, debian (a file of its own, gzipped) or rpm (in the package's header)
#   COPYRIGHT   yes where its own copyright file, the system's format, names others' code in its
#               program, the files that went in and their licences, whose copyright files the
#               system's own packages hold; no where NOTICES does, beside a copy of each one's
#               copyright file (or of its upstream's own notice, where linked_licences.cmake has it)
#   TEXT_FILES  unix, or windows: each text file of its notices named .txt, with CR LF line ends
#   RECORDS     what of the packer it records that cpack cannot be told: owner (of its entries),
#               umask (its members' modes follow it)
#   AFTER_PACKING  the scripts of packaging/ that finish it once packed, before its program is run
#   COMPRESSOR  a tarball's compressor, one of its TOOLS, which tarball_top_folder.cmake writes it
#               anew with and its check reads it with: gzip; empty for the rest
#   MULTIARCH   the Debian packages of its machine that packing it needs from Debian's multiarch
#               when the machine is not the packer's, <debian> for the machine's architecture (a
#               Debian package's Depends, which dpkg-shlibdeps works out from its C library's)
#   TOOLS       the tools that make it, each as PROGRAM=DEBIAN_PACKAGE
#   CHECK_TOOLS the tools that check it, the same way
#   LINT        none, or the linter that judges it in the release, each reported tag a failure,
#               the name of its program and its Debian package: lintian, or rpmlint, whose settings
#               (packaging/rpmlint.toml) give each filter its reason
#   PURL        the type of the package URL that names it in its bill of materials: deb, rpm, or
#               generic (an archive, which no package manager knows)
set(difference_families "")
# The RPMs' release number (<rpm_release>), the packaging's own count of a version's packages.
set(difference_rpm_release 1)
# What ends the name of a package's bill of materials, which is its file's name and this.
set(difference_bill_extension .cdx.json)
set(family_fields GENERATOR SYSTEM NAME EXTENSION COMPONENTS PROGRAM LICENCES PREFIX UNPACK README
  CHANGELOG COPYRIGHT TEXT_FILES RECORDS AFTER_PACKING COMPRESSOR MULTIARCH TOOLS CHECK_TOOLS
  LINT PURL)
# Each field's values where there is a rule; the rest take any.
set(family_values_SYSTEM linux windows)
set(family_values_PROGRAM program portable_program)
set(family_values_LICENCES texts refer)
set(family_values_PREFIX folder /usr)
set(family_values_UNPACK archive dpkg-deb rpm2archive)
set(family_values_README markdown plain)
set(family_values_CHANGELOG none debian rpm)
set(family_values_COPYRIGHT yes no)
set(family_values_TEXT_FILES unix windows)
set(family_values_LINT none lintian rpmlint)
set(family_values_RECORDS owner umask)
set(family_values_COMPRESSOR gzip)
set(family_values_PURL deb rpm generic)

# The fields that may be empty; a field of a list of values has each value checked.
set(family_optional_fields RECORDS AFTER_PACKING COMPRESSOR MULTIARCH TOOLS CHECK_TOOLS)

# difference_package_family(FAMILY FIELD VALUE... ...): the row of FAMILY; one not whole, or with a
# value that no rule knows, stops configuring, naming the family and the field.
function(difference_package_family family)
  cmake_parse_arguments(PARSE_ARGV 1 row "" "" "${family_fields}")
  if(row_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "package_families.cmake: the row of ${family} has fields that no rule "
      "knows: ${row_UNPARSED_ARGUMENTS}")
  endif()
  foreach(field IN LISTS family_fields)
    if(NOT DEFINED row_${field} AND NOT field IN_LIST row_KEYWORDS_MISSING_VALUES)
      message(FATAL_ERROR "package_families.cmake: the row of ${family} has no ${field}")
    endif()
    if("${row_${field}}" STREQUAL "" AND NOT field IN_LIST family_optional_fields)
      message(FATAL_ERROR "package_families.cmake: the row of ${family} has an empty ${field}")
    endif()
    foreach(value IN LISTS row_${field})
      if(DEFINED family_values_${field} AND NOT value IN_LIST family_values_${field})
        list(JOIN family_values_${field} ", " known)
        message(FATAL_ERROR "package_families.cmake: the row of ${family} has the ${field} "
          "\"${value}\", which is none of ${known}")
      endif()
    endforeach()
    set(difference_family_${family}_${field} "${row_${field}}" PARENT_SCOPE)
  endforeach()
  set(difference_families ${difference_families} ${family} PARENT_SCOPE)
endfunction()

difference_package_family(tarball
  GENERATOR TGZ  SYSTEM linux  NAME difference-<version>-linux-<machine>  EXTENSION .tar.gz
  COMPONENTS portable_program release_readme documentation notices
  PROGRAM portable_program  LICENCES texts  PREFIX folder  UNPACK archive  README markdown
  CHANGELOG none  COPYRIGHT no  TEXT_FILES unix  RECORDS  AFTER_PACKING tarball_top_folder.cmake
  COMPRESSOR gzip  MULTIARCH  TOOLS tar=tar gzip=gzip  CHECK_TOOLS tar=tar gzip=gzip python3=python3
  LINT none  PURL generic)
difference_package_family(deb
  GENERATOR DEB  SYSTEM linux  NAME difference_<version>_<debian>  EXTENSION .deb
  COMPONENTS program release_readme documentation copyright debian_changelog
  PROGRAM program  LICENCES refer  PREFIX /usr  UNPACK dpkg-deb  README markdown
  CHANGELOG debian  COPYRIGHT yes  TEXT_FILES unix  RECORDS umask  AFTER_PACKING  COMPRESSOR
  MULTIARCH libc6:<debian>
  TOOLS dpkg=dpkg dpkg-query=dpkg dpkg-deb=dpkg dpkg-shlibdeps=dpkg-dev file=file gzip=gzip
  CHECK_TOOLS dpkg-deb=dpkg dpkg-parsechangelog=dpkg-dev python3=python3
  LINT lintian  PURL deb)
difference_package_family(rpm
  GENERATOR RPM  SYSTEM linux  NAME difference-<version>-<rpm_release>.<rpm>  EXTENSION .rpm
  COMPONENTS program release_readme documentation copyright notices
  PROGRAM program  LICENCES texts  PREFIX /usr  UNPACK rpm2archive  README markdown
  CHANGELOG rpm  COPYRIGHT yes  TEXT_FILES unix  RECORDS  AFTER_PACKING  COMPRESSOR  MULTIARCH
  TOOLS rpmbuild=rpm rpm2archive=rpm2cpio tail=coreutils
  CHECK_TOOLS rpm=rpm python3=python3  LINT rpmlint  PURL rpm)
difference_package_family(zip
  GENERATOR ZIP  SYSTEM windows  NAME difference-<version>-windows-<machine>  EXTENSION .zip
  COMPONENTS program release_readme notices
  PROGRAM program  LICENCES texts  PREFIX folder  UNPACK archive  README plain
  CHANGELOG none  COPYRIGHT no  TEXT_FILES windows  RECORDS owner  AFTER_PACKING  COMPRESSOR
  MULTIARCH  TOOLS  CHECK_TOOLS unzip=unzip python3=python3  LINT none  PURL generic)

# difference_package_file(FAMILY MACHINE VERSION OUTPUT_VARIABLE): the file name of FAMILY's
# package of MACHINE (uname -m's name: a Linux machine of the machine table, or x86_64 on Windows).
function(difference_package_file family machine version output_variable)
  set(name "${difference_family_${family}_NAME}${difference_family_${family}_EXTENSION}")
  difference_linux_machine(${machine} row)
  string(REPLACE "<debian>" "${row_debian}" name "${name}")
  string(REPLACE "<rpm>" "${row_rpm}" name "${name}")
  string(REPLACE "<version>" "${version}" name "${name}")
  string(REPLACE "<machine>" "${machine}" name "${name}")
  string(REPLACE "<rpm_release>" "${difference_rpm_release}" name "${name}")
  set(${output_variable} "${name}" PARENT_SCOPE)
endfunction()

# difference_package_cells(MACHINE VERSION OUTPUT_VARIABLE): MACHINE's cells of the table of
# downloads of the README and the release's notes, a column for each Linux family: each package
# in backticks, or "the tarball" where the machine gets none of that family.
function(difference_package_cells machine version output_variable)
  difference_linux_machine(${machine} row)
  set(cells "")
  foreach(family IN LISTS difference_families)
    if(family IN_LIST row_packages)
      difference_package_file(${family} ${machine} ${version} file)
      list(APPEND cells "`${file}`")
    elseif(difference_family_${family}_SYSTEM STREQUAL "linux")
      list(APPEND cells "the tarball")
    endif()
  endforeach()
  list(JOIN cells " | " cells)
  set(${output_variable} "${cells}" PARENT_SCOPE)
endfunction()
