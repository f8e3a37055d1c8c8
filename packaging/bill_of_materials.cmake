# Run by cpack once it has made a package and run its program, the last of its scripts: writes
# beside the package, where cpack leaves it, its bill of materials, <package>.cdx.json, in
# CycloneDX 1.6's JSON, for scanners that cannot see into a program. Its main component is the
# program as this download holds it; its other components are the Debian packages that gave the
# program code, read from the record that packing wrote with the package's notices
# (packaging/link_notices.cmake): each one's version, architecture and source packages, and where
# its copyright file is machine-readable, its licences, as SPDX names them where that file's names
# have a meaning fixed for all. A package whose notices could not be gathered gets no bill: an
# empty one would read as a program with nothing of others in it. The bill holds no time but the
# packages' time stamp and no path of the build: the same packing gives the same bytes.
#
# The build's facts, difference_<name>, the family's row, family_<field>, and the notices'
# outcome, notices_gathered and notices_missing, are those that cpack_project_config.cmake read.

# json_string(OUTPUT_VARIABLE TEXT): TEXT as a JSON string.
function(json_string output_variable text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${output_variable} "\"${text}\"" PARENT_SCOPE)
endfunction()

# json_set(JSON_VARIABLE KEY... VALUE): sets the member at KEY... of the JSON object in
# JSON_VARIABLE to the string VALUE.
function(json_set json_variable)
  list(POP_BACK ARGN value)
  json_string(value "${value}")
  string(JSON json SET "${${json_variable}}" ${ARGN} "${value}")
  set(${json_variable} "${json}" PARENT_SCOPE)
endfunction()

# json_append(JSON_VARIABLE KEY... ITEM): appends the JSON text ITEM to the array at KEY... of the
# JSON object in JSON_VARIABLE, making the array where there is none.
function(json_append json_variable)
  list(POP_BACK ARGN item)
  string(JSON length ERROR_VARIABLE missing LENGTH "${${json_variable}}" ${ARGN})
  if(missing)
    string(JSON json SET "${${json_variable}}" ${ARGN} "[]")
    set(length 0)
  else()
    set(json "${${json_variable}}")
  endif()
  string(JSON json SET "${json}" ${ARGN} ${length} "${item}")
  set(${json_variable} "${json}" PARENT_SCOPE)
endfunction()

# purl_part(OUTPUT_VARIABLE TEXT): TEXT as a part of a package URL: each byte but the letters,
# digits, ".", "-", "_", "~" and ":" percent-encoded ("+" as %2B).
function(purl_part output_variable text)
  # "%" first, which the others' codes hold; then each other byte, every time it occurs, at once.
  string(REPLACE "%" "%25" text "${text}")
  while(text MATCHES "[^A-Za-z0-9._~:%-]")
    set(character "${CMAKE_MATCH_0}")
    string(HEX "${character}" hex)
    string(TOUPPER "${hex}" hex)
    string(REPLACE "${character}" "%${hex}" text "${text}")
  endwhile()
  set(${output_variable} "${text}" PARENT_SCOPE)
endfunction()

# The names of Debian's machine-readable copyright format whose meanings it fixes for every file of
# that format, each with SPDX's identifier of the same licence: in lower case (the format's names
# ignore case), versions without trailing ".0" (which it takes as the same), "+" for "or any later
# version", a name without its version for the lowest. Any other name is the copyright file's own,
# which may mean another licence in another file, or the licence of a family whose version SPDX
# tells apart (Artistic 1.0, GFDL-NIV): it goes into the bill by its name, not as an identifier.
set(spdx_of_debian_licence
  apache=Apache-1.0 apache-1=Apache-1.0 apache-2=Apache-2.0 artistic-2=Artistic-2.0
  bsd-2-clause=BSD-2-Clause bsd-3-clause=BSD-3-Clause bsd-4-clause=BSD-4-Clause
  cc0=CC0-1.0 cc0-1=CC0-1.0 cddl=CDDL-1.0 cddl-1=CDDL-1.0 efl=EFL-1.0 efl-1=EFL-1.0
  efl-2=EFL-2.0 expat=MIT isc=ISC mpl=MPL-1.1 mpl-1.1=MPL-1.1 python=Python-2.0
  python-2=Python-2.0 qpl=QPL-1.0 qpl-1=QPL-1.0 w3c=W3C zlib=Zlib zope-1.1=ZPL-1.1 zope-2=ZPL-2.0
  zope-2.1=ZPL-2.1
  gpl=GPL-1.0-only gpl-1=GPL-1.0-only gpl-1+=GPL-1.0-or-later gpl-2=GPL-2.0-only
  gpl-2+=GPL-2.0-or-later gpl-3=GPL-3.0-only gpl-3+=GPL-3.0-or-later
  lgpl=LGPL-2.0-only lgpl-2=LGPL-2.0-only lgpl-2+=LGPL-2.0-or-later lgpl-2.1=LGPL-2.1-only
  lgpl-2.1+=LGPL-2.1-or-later lgpl-3=LGPL-3.0-only lgpl-3+=LGPL-3.0-or-later
  gfdl-1.1=GFDL-1.1-only gfdl-1.1+=GFDL-1.1-or-later gfdl-1.2=GFDL-1.2-only
  gfdl-1.2+=GFDL-1.2-or-later gfdl-1.3=GFDL-1.3-only gfdl-1.3+=GFDL-1.3-or-later)
foreach(row IN LISTS spdx_of_debian_licence)
  string(REPLACE "=" ";" row "${row}")
  list(GET row 0 debian)
  list(GET row 1 spdx_${debian})
endforeach()

# spdx_expression(OUTPUT_VARIABLE LICENCE): the SPDX expression of LICENCE, a License field's first
# line in Debian's machine-readable copyright format, where each of its names has an SPDX
# identifier and it joins them by "and" and "or" alone, which bind as SPDX's AND and OR do; else
# empty. A comma, which changes how they bind, or an exception ("with"), which SPDX names in its
# own way, leaves it empty too.
function(spdx_expression output_variable licence)
  set(${output_variable} "" PARENT_SCOPE)
  string(REPLACE " " ";" words "${licence}")
  set(expression "")
  set(name_expected TRUE)
  foreach(word IN LISTS words)
    if(name_expected)
      string(TOLOWER "${word}" name)
      string(REGEX REPLACE "(\\.0)+(\\+?)$" "\\2" name "${name}")
      if(NOT DEFINED spdx_${name})
        return()
      endif()
      string(APPEND expression "${spdx_${name}}")
      set(name_expected FALSE)
    elseif(word STREQUAL "and" OR word STREQUAL "or")
      string(TOUPPER " ${word} " operator)
      string(APPEND expression "${operator}")
      set(name_expected TRUE)
    else()
      return()
    endif()
  endforeach()
  if(NOT name_expected)
    set(${output_variable} "${expression}" PARENT_SCOPE)
  endif()
endfunction()

# licence_choice(OUTPUT_VARIABLE LICENCE...): a component's licences, CycloneDX's licence choice,
# of its copyright file's LICENCE... (one or more): one SPDX expression where every licence has
# one, which all apply; else a licence each, by its SPDX identifier where it has one, by its own
# name where not, each licence of several that all apply ("and") on its own. Each is declared,
# as the package's copyright file gives it.
function(licence_choice output_variable)
  set(expressions "")
  set(every_one_named TRUE)
  list(LENGTH ARGN count)
  foreach(licence IN LISTS ARGN)
    spdx_expression(expression "${licence}")
    if(expression STREQUAL "")
      set(every_one_named FALSE)
    elseif(count GREATER 1 AND expression MATCHES " ")
      set(expression "(${expression})")
    endif()
    list(APPEND expressions "${expression}")
  endforeach()
  set(choice "[]")
  if(every_one_named)
    list(SORT expressions)
    list(JOIN expressions " AND " expression)
    set(item "{}")
    json_set(item expression "${expression}")
    json_set(item acknowledgement declared)
    json_append(choice "${item}")
  else()
    set(entries "")
    foreach(licence IN LISTS ARGN)
      if(licence MATCHES " (or|with) |,")
        list(APPEND entries "name=${licence}")
      else()
        string(REPLACE " and " ";" parts "${licence}")
        foreach(part IN LISTS parts)
          spdx_expression(id "${part}")
          if(id STREQUAL "")
            list(APPEND entries "name=${part}")
          else()
            list(APPEND entries "id=${id}")
          endif()
        endforeach()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES entries)
    list(SORT entries)
    foreach(entry IN LISTS entries)
      string(REGEX MATCH "^([a-z]+)=(.*)$" entry "${entry}")
      set(item [[{"license": {}}]])
      json_set(item license "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
      json_set(item license acknowledgement declared)
      json_append(choice "${item}")
    endforeach()
  endif()
  set(${output_variable} "${choice}" PARENT_SCOPE)
endfunction()

# A package whose notices could not be gathered gets no bill, nor keeps one that an earlier packing
# left beside it.
if(NOT notices_gathered)
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(file "${package}" NAME)
    file(REMOVE "${CPACK_OUTPUT_FILE_PREFIX}/${file}${difference_bill_extension}")
    message(STATUS "No bill of materials beside ${file}: ${notices_missing}")
  endforeach()
  return()
endif()

# The system whose packages went in, as its os-release names it: the vendor and distribution of
# their package URLs (debian, debian-12).
foreach(os_release IN ITEMS /etc/os-release /usr/lib/os-release)
  if(EXISTS "${os_release}")
    file(STRINGS "${os_release}" lines REGEX "^(ID|VERSION_ID|VERSION_CODENAME)=")
    break()
  endif()
endforeach()
set(os_ID "")
set(os_VERSION_ID "")
set(os_VERSION_CODENAME "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([A-Z_]+)=[\"']?([^\"']*)[\"']?$" line "${line}")
  set(os_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
if(os_ID STREQUAL "")
  message(FATAL_ERROR "No os-release (/etc/os-release) names the system whose packages gave the "
    "program code, which their package URLs name in the bill of materials")
endif()
string(TOLOWER "${os_ID}" vendor)
if(NOT os_VERSION_ID STREQUAL "")
  set(distro "${vendor}-${os_VERSION_ID}")
elseif(NOT os_VERSION_CODENAME STREQUAL "")
  set(distro "${vendor}-${os_VERSION_CODENAME}")
else()
  set(distro "${vendor}")
endif()
purl_part(distro "${distro}")

# debian_purl(OUTPUT_VARIABLE NAME VERSION ARCHITECTURE): the package URL of a Debian package (of
# the architecture "source", a source package) of the system that packs.
function(debian_purl output_variable name version architecture)
  purl_part(version "${version}")
  set(${output_variable}
    "pkg:deb/${vendor}/${name}@${version}?arch=${architecture}&distro=${distro}" PARENT_SCOPE)
endfunction()

# The record of what went into the program: its packages, their licences, and the sources that go
# with it, by name and version.
file(STRINGS "${difference_linked_packages_dir}/${family}.txt" lines
  REGEX "^(package|licence|source) ")
set(packages "")
foreach(line IN LISTS lines)
  # Each kept by a key fit for a variable's name, as names and versions are not.
  if(line MATCHES "^package ([^ ]+) (.*)$")
    list(APPEND packages "${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" key)
    set(fields_of_${key} "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^licence ([^ ]+) (.*)$")
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" key)
    list(APPEND licences_of_${key} "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^source ([^ ]+) ([^ ]+) ([^ ]+)$")
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}" key)
    set(dsc_of_${key} "${CMAKE_MATCH_3}")
  endif()
endforeach()
list(SORT packages)

# The program as the download holds it: its package URL of the download's own type.
string(TIMESTAMP timestamp "%Y-%m-%dT%H:%M:%SZ" UTC)
set(name "${CPACK_PACKAGE_NAME}")
purl_part(version "${difference_version}")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(file "${package}" NAME)
  set(bill "${CPACK_OUTPUT_FILE_PREFIX}/${file}${difference_bill_extension}")
  purl_part(file_name "${file}")
  if(family_purl STREQUAL "deb")
    set(purl "pkg:deb/${name}/${name}@${version}?arch=${difference_debian_architecture}")
    string(APPEND purl "&distro=${distro}&file_name=${file_name}")
  elseif(family_purl STREQUAL "rpm")
    set(purl "pkg:rpm/${name}/${name}@${version}-${difference_rpm_release}")
    string(APPEND purl "?arch=${difference_rpm_architecture}&file_name=${file_name}")
  else()
    set(purl "pkg:generic/${name}@${version}?file_name=${file_name}")
  endif()
  file(SHA256 "${package}" sha256)

  set(program "{}")
  json_set(program type application)
  json_set(program bom-ref "${purl}")
  json_set(program name "${name}")
  json_set(program version "${difference_version}")
  json_set(program description "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
  json_set(program purl "${purl}")
  set(hash "{}")
  json_set(hash alg SHA-256)
  json_set(hash content "${sha256}")
  json_append(program hashes "${hash}")
  set(licence "{}")
  json_set(licence expression "${difference_licence_field}")
  json_set(licence acknowledgement declared)
  json_append(program licenses "${licence}")

  set(bom "{}")
  json_set(bom "$schema" "http://cyclonedx.org/schema/bom-1.6.schema.json")
  json_set(bom bomFormat CycloneDX)
  json_set(bom specVersion 1.6)
  string(JSON bom SET "${bom}" version 1)
  string(JSON bom SET "${bom}" metadata "{}")
  json_set(bom metadata timestamp "${timestamp}")
  string(JSON bom SET "${bom}" metadata component "${program}")
  set(depends "{}")
  json_set(depends ref "${purl}")

  # Each package that gave the program code, built from its source package and those that its
  # Built-Using names; where the release carries one of those, its .dsc beside the bill.
  foreach(package_name IN LISTS packages)
    string(MAKE_C_IDENTIFIER "${package_name}" key)
    string(REPLACE " " ";" fields "${fields_of_${key}}")
    list(POP_FRONT fields package_version architecture source_name source_version)
    debian_purl(package_purl "${package_name}" "${package_version}" "${architecture}")
    set(component "{}")
    json_set(component type library)
    json_set(component bom-ref "${package_purl}")
    json_set(component name "${package_name}")
    json_set(component version "${package_version}")
    json_set(component purl "${package_purl}")
    if(DEFINED licences_of_${key})
      licence_choice(choice ${licences_of_${key}})
      string(JSON component SET "${component}" licenses "${choice}")
    endif()
    set(sources "${source_name}=${source_version}" ${fields})
    list(REMOVE_DUPLICATES sources)
    list(SORT sources)
    string(JSON component SET "${component}" pedigree "{}")
    foreach(source IN LISTS sources)
      string(REGEX MATCH "^([^=]+)=(.*)$" source "${source}")
      set(source_name "${CMAKE_MATCH_1}")
      set(source_version "${CMAKE_MATCH_2}")
      set(ancestor "{}")
      json_set(ancestor type library)
      json_set(ancestor name "${source_name}")
      json_set(ancestor version "${source_version}")
      debian_purl(source_purl "${source_name}" "${source_version}" source)
      json_set(ancestor purl "${source_purl}")
      json_append(component pedigree ancestors "${ancestor}")
      string(MAKE_C_IDENTIFIER "${source}" key)
      if(DEFINED dsc_of_${key})
        set(reference "{}")
        json_set(reference type source-distribution)
        json_set(reference url "${dsc_of_${key}}")
        string(CONCAT comment "Debian's source package ${source_name} ${source_version}, whose "
          "build this package holds: its .dsc, beside this file in the release, with the files "
          "that it names")
        json_set(reference comment "${comment}")
        json_append(component externalReferences "${reference}")
      endif()
    endforeach()
    json_append(bom components "${component}")
    json_string(reference "${package_purl}")
    json_append(depends dependsOn "${reference}")
  endforeach()
  json_append(bom dependencies "${depends}")

  # A serial number of the bill's own content, the same wherever it is made again.
  string(UUID serial NAMESPACE 9d5fc7a8-0bd5-4b3e-8a5e-3f0bb4d1c6e2 NAME "${bom}" TYPE SHA1)
  json_set(bom serialNumber "urn:uuid:${serial}")
  file(WRITE "${bill}" "${bom}\n")
  message(STATUS "Bill of materials: ${bill}")
endforeach()
