# Stands in for Visual Studio, to check the generated build files only: clang-cl gets cl's flags,
# but builds nothing here without the Windows SDK and C runtime. The tools: the system clang's LLVM.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

include(${CMAKE_CURRENT_LIST_DIR}/need_program.cmake)
difference_need_program(system_clang clang clang
  "names the LLVM whose tools stand in for Visual Studio's")
file(REAL_PATH "${system_clang}" system_clang)
get_filename_component(llvm_bin "${system_clang}" DIRECTORY)
foreach(tool IN ITEMS clang-cl lld-link llvm-lib llvm-rc llvm-mt)
  difference_need_program(${tool} ${tool} "clang-tools, lld and llvm"
    "the stand-in for Visual Studio takes from the LLVM of ${system_clang}" HINTS "${llvm_bin}")
endforeach()

foreach(language IN ITEMS C CXX)
  set(CMAKE_${language}_COMPILER ${clang-cl})
  set(CMAKE_${language}_COMPILER_TARGET x86_64-pc-windows-msvc)
endforeach()
set(CMAKE_LINKER ${lld-link})
set(CMAKE_AR ${llvm-lib})
set(CMAKE_RC_COMPILER ${llvm-rc})
set(CMAKE_MT ${llvm-mt})

# CMake's checks of the compiler would link a program against libraries that are not here.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
