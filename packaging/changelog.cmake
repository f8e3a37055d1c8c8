# difference_changelog(OUTPUT_VARIABLE FORMAT CHANGES_FILE NAME VERSION RELEASE MAINTAINER) sets
# OUTPUT_VARIABLE to the changelog of CHANGES_FILE in FORMAT: debian, rpm (an RPM header's
# %changelog, whose entries name the release too), or notes (the newest entry's items as written).
# Each "## VERSION" section is an entry, each "- " item of it an item. The newest entry must be
# the project's version, dated SOURCE_DATE_EPOCH; older ones give a date: "## 1.0.0 (2026-12-22)".
function(difference_changelog output_variable format changes_file name version release maintainer)
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    message(FATAL_ERROR "The changelog is dated with SOURCE_DATE_EPOCH, which cpack sets; set it "
      "to make the changelog by hand.")
  endif()
  set(date_format "%a %b %d %Y")
  if(format STREQUAL "debian")
    set(date_format "%a, %d %b %Y %H:%M:%S +0000")
  endif()

  file(READ "${changes_file}" changes)
  # From the first version heading on, each section behind one separator.
  string(FIND "${changes}" "\n## " start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${changes_file} has no \"## VERSION\" heading")
  endif()
  string(SUBSTRING "${changes}" ${start} -1 changes)
  string(ASCII 1 separator)
  string(REPLACE "\n## " "\n${separator}" changes "${changes}")

  set(changelog "")
  set(newest TRUE)
  # The body takes the line end before the next separator: only the first has one before it.
  while(changes MATCHES "^\n?${separator}([^\n]*)\n([^${separator}]*)(.*)$")
    set(heading "${CMAKE_MATCH_1}")
    set(body "${CMAKE_MATCH_2}")
    set(changes "${CMAKE_MATCH_3}")
    if(NOT heading MATCHES "^([0-9][0-9A-Za-z.+~-]*)( \\(([0-9]+-[0-9]+-[0-9]+)\\))?$")
      message(FATAL_ERROR "${changes_file}: a heading \"## ${heading}\" that is no version")
    endif()
    set(entry_version "${CMAKE_MATCH_1}")
    set(entry_date "${CMAKE_MATCH_3}")
    set(entry_is_newest ${newest})
    if(newest)
      if(NOT entry_version STREQUAL version)
        message(FATAL_ERROR "${changes_file} starts with version ${entry_version}, but the "
          "project is version ${version}: say what changed in ${version} first.")
      endif()
      string(TIMESTAMP date "${date_format}" UTC)
      set(newest FALSE)
    elseif(entry_date STREQUAL "")
      message(FATAL_ERROR "${changes_file}: \"## ${heading}\" gives no release date")
    else()
      # string(TIMESTAMP) formats the current time only.
      execute_process(COMMAND date -u -d "${entry_date}" "+${date_format}"
        OUTPUT_VARIABLE date RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "${changes_file}: \"## ${heading}\" gives a date that is no date")
      endif()
    endif()

    string(REGEX REPLACE "\n+$" "" body "\n${body}")
    if(format STREQUAL "notes")
      if(entry_is_newest)
        string(STRIP "${body}" changelog)
      endif()
      continue()
    endif()
    # Plain text: Markdown's marks of code go.
    string(REPLACE "`" "" body "${body}")
    if(format STREQUAL "debian")
      # Items and their continuation lines, indented as Debian's changelog wants them.
      string(REGEX REPLACE "\n  " "\n    " body "${body}")
      string(REGEX REPLACE "\n- " "\n  * " body "${body}")
      string(REGEX REPLACE "^\n+" "" body "${body}")
      string(APPEND changelog "${name} (${entry_version}) unstable; urgency=medium\n\n"
        "${body}\n\n -- ${maintainer}  ${date}\n\n")
    else()
      string(REGEX REPLACE "^\n+" "" body "${body}")
      string(APPEND changelog "* ${date} ${maintainer} - ${entry_version}-${release}\n"
        "${body}\n\n")
    endif()
  endwhile()
  string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
  set(${output_variable} "${changelog}" PARENT_SCOPE)
endfunction()
