# What of others went into a program, read from the link map that its linker wrote beside it
# (src/CMakeLists.txt asks every linker for one, -Map): the objects linked whole (the C library's
# and the compiler's start files) and the archives that gave it a member. The linkers write maps of
# two formats, each set below as the linkers that write it, the lines that name an object linked
# whole and the lines that name an archive's member, each a regular expression whose first group
# is the file by its absolute path (the build's own are relative to the build folder, or in it):
#   gnu:   ld.bfd's and gold's, an input section a line (or two, where its name is long) that ends
#          in its file; the members that were included, each at the start of a line
#   llvm:  lld's and mold's, an input section a line, FILE:(SECTION) or ARCHIVE(MEMBER):(SECTION)
# Neither relies on a heading, which ld.bfd and gold write in the builder's language.
set(difference_link_map_formats gnu llvm)
set(difference_link_map_gnu_linkers ld.bfd gold)
set(difference_link_map_gnu_objects "^ [^ ]* +0x[0-9a-f]+ +0x[0-9a-f]+ (/.*\\.o)$")
set(difference_link_map_gnu_archives "^(/[^(]*\\.a)\\(")
set(difference_link_map_llvm_linkers lld mold)
set(difference_link_map_llvm_objects "^[ 0-9a-fx]+ (/.*\\.o):\\(")
set(difference_link_map_llvm_archives "^[ 0-9a-fx]+ (/[^(]*\\.a)\\([^)]*\\):\\(")

# difference_linked_files(MAP FILES_VARIABLE REASON_VARIABLE): sets FILES_VARIABLE to the files
# outside the build folder (the fact difference_build_dir) that went into the program whose link
# map is MAP, of the first format above that names an object in it: each object linked whole and
# each archive that gave a member, once, by its normal path, sorted. Where MAP is missing, of no
# format above, or names no file outside the build, FILES_VARIABLE is empty and REASON_VARIABLE
# says why.
function(difference_linked_files map files_variable reason_variable)
  set(${files_variable} "" PARENT_SCOPE)
  if(NOT EXISTS "${map}")
    set(${reason_variable} "the program has no link map (${map}), which its linker writes"
      PARENT_SCOPE)
    return()
  endif()
  set(linkers "")
  set(read_as "")
  foreach(format IN LISTS difference_link_map_formats)
    file(STRINGS "${map}" objects REGEX "${difference_link_map_${format}_objects}")
    if(NOT objects STREQUAL "")
      set(read_as ${format})
      break()
    endif()
    list(APPEND linkers ${difference_link_map_${format}_linkers})
  endforeach()
  if(read_as STREQUAL "")
    list(POP_BACK linkers last)
    list(JOIN linkers "'s, " linkers)
    set(${reason_variable}
      "${map} is no link map of ${linkers}'s or ${last}'s, which name what went in" PARENT_SCOPE)
    return()
  endif()
  file(STRINGS "${map}" archives REGEX "${difference_link_map_${read_as}_archives}")

  set(named "")
  foreach(kind IN ITEMS objects archives)
    foreach(line IN LISTS ${kind})
      if(line MATCHES "${difference_link_map_${read_as}_${kind}}")
        list(APPEND named "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  set(files "")
  foreach(file IN LISTS named)
    cmake_path(IS_PREFIX difference_build_dir "${file}" NORMALIZE ours)
    if(NOT ours)
      cmake_path(NORMAL_PATH file)
      list(APPEND files "${file}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  if(files STREQUAL "")
    set(${reason_variable} "${map} names no file of the system's going in" PARENT_SCOPE)
  endif()
  set(${files_variable} "${files}" PARENT_SCOPE)
endfunction()
