# Prints the package workflows of CMakePresets.json, one a line, as the release and CI make every
# package through them: each workflow preset whose last step packs, with its configure preset and
# its package preset, and the folders of the build and of the packages, relative to the top of the
# source, as the presets name them (${sourceDir}/build/${presetName}):
#   WORKFLOW CONFIGURE_PRESET PACKAGE_PRESET BUILD_DIR PACKAGE_DIR
#
# usage: cmake -P release/package_workflows.cmake   (from the top of the source)
file(READ "${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json" presets)

# preset_field(OUTPUT_VARIABLE KIND NAME FIELD [FOR]): the FIELD of the preset NAME of KIND
# (configurePresets, packagePresets), or of the first preset that it inherits which has one, with
# ${presetName} standing for the preset FOR, which inherits it (NAME itself by default).
function(preset_field output_variable kind name field)
  set(for ${name})
  if(ARGC GREATER 4)
    set(for ${ARGV4})
  endif()
  string(JSON count LENGTH "${presets}" ${kind})
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON preset GET "${presets}" ${kind} ${index})
    string(JSON preset_name GET "${preset}" name)
    if(NOT preset_name STREQUAL name)
      continue()
    endif()
    string(JSON value ERROR_VARIABLE missing GET "${preset}" ${field})
    if(missing)
      string(JSON parent ERROR_VARIABLE no_parent GET "${preset}" inherits)
      if(no_parent)
        set(value "")
      else()
        # The first of a list of presets that it inherits.
        string(JSON first ERROR_VARIABLE not_a_list GET "${parent}" 0)
        if(NOT not_a_list)
          set(parent "${first}")
        endif()
        preset_field(value ${kind} ${parent} ${field} ${for})
      endif()
    endif()
    string(REPLACE "\${presetName}" "${for}" value "${value}")
    string(REPLACE "\${sourceDir}/" "" value "${value}")
    set(${output_variable} "${value}" PARENT_SCOPE)
    return()
  endforeach()
  message(FATAL_ERROR "CMakePresets.json has no ${kind} preset ${name}")
endfunction()

string(JSON count LENGTH "${presets}" workflowPresets)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON workflow GET "${presets}" workflowPresets ${index})
  string(JSON name GET "${workflow}" name)
  string(JSON steps LENGTH "${workflow}" steps)
  math(EXPR last_step "${steps} - 1")
  string(JSON last_type GET "${workflow}" steps ${last_step} type)
  if(NOT last_type STREQUAL "package")
    continue()
  endif()
  string(JSON configure_preset GET "${workflow}" steps 0 name)
  string(JSON package_preset GET "${workflow}" steps ${last_step} name)
  preset_field(build_dir configurePresets ${configure_preset} binaryDir)
  preset_field(package_dir packagePresets ${package_preset} packageDirectory)
  # CMake's own output is the standard error of a script; the list goes to standard output.
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo
    "${name} ${configure_preset} ${package_preset} ${build_dir} ${package_dir}")
endforeach()
