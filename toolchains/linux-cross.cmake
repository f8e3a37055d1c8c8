# Cross-compiles for DIFFERENCE_LINUX_MACHINE, a row of linux_machines.cmake, with Debian's cross
# compiler, and runs what it builds under qemu-user with that compiler's own C library.
include(${CMAKE_CURRENT_LIST_DIR}/linux_machines.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/cross_emulator.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/need_program.cmake)
if(NOT DIFFERENCE_LINUX_MACHINE)
  message(FATAL_ERROR "Set DIFFERENCE_LINUX_MACHINE to the machine to build for")
endif()
# try_compile's own projects read this file too, and need the machine handed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DIFFERENCE_LINUX_MACHINE)
difference_linux_machine(${DIFFERENCE_LINUX_MACHINE} target)
if(NOT target_known)
  message(FATAL_ERROR "No Linux machine ${DIFFERENCE_LINUX_MACHINE} in linux_machines.cmake")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${DIFFERENCE_LINUX_MACHINE})

difference_need_program(cross_cxx ${target_gnu_triple}-g++ g++-${target_gnu_triple}
  "compiles this build for ${DIFFERENCE_LINUX_MACHINE}")
difference_need_program(cross_cc ${target_gnu_triple}-gcc gcc-${target_gnu_triple}
  "compiles this build for ${DIFFERENCE_LINUX_MACHINE}")
set(CMAKE_C_COMPILER ${cross_cc})
set(CMAKE_CXX_COMPILER ${cross_cxx})

if(target_c_library STREQUAL "multiarch")
  # Debian's multiarch C library of the machine, which its security archive keeps current, in
  # place of the cross package's, which the compiler searches first: its start files and libraries
  # ahead (-B), and its headers in place of the cross package's, which share the compiler's own
  # folder with libstdc++'s and so go only with every standard folder, given back but that one.
  # One set of flags, which CMake hands to compiling and linking alike, so that the two go together.
  set(multiarch_libc_dev libc6-dev:${target_debian})
  if(NOT EXISTS /usr/lib/${target_gnu_triple}/libc.a)
    message(FATAL_ERROR "${multiarch_libc_dev} not found: install Debian's ${multiarch_libc_dev} "
      "(after dpkg --add-architecture ${target_debian}), the C library of this build")
  endif()
  set(languages C CXX)
  set(compilers ${cross_cc} ${cross_cxx})
  set(source_languages c c++)
  foreach(language compiler source_language IN ZIP_LISTS languages compilers source_languages)
    execute_process(COMMAND ${compiler} -x ${source_language} -E -v /dev/null
      OUTPUT_QUIET ERROR_VARIABLE report RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR
        NOT report MATCHES "#include <...> search starts here:\n(.*)\nEnd of search list")
      message(FATAL_ERROR "${compiler} lists no header folders: ${report}")
    endif()
    string(REGEX REPLACE "\n" ";" folders "${CMAKE_MATCH_1}")
    set(flags -B/usr/lib/${target_gnu_triple}/ -nostdinc)
    foreach(folder IN LISTS folders)
      string(STRIP "${folder}" folder)
      file(REAL_PATH "${folder}" folder)
      if(NOT folder STREQUAL "/usr/${target_gnu_triple}/include")
        list(APPEND flags -isystem ${folder})
      endif()
    endforeach()
    list(JOIN flags " " CMAKE_${language}_FLAGS_INIT)
  endforeach()
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${target_gnu_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

difference_linux_qemu(${DIFFERENCE_LINUX_MACHINE} qemu qemu_arguments)
difference_cross_emulator(${qemu} qemu-user ${qemu_arguments})
