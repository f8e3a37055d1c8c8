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

set(CMAKE_FIND_ROOT_PATH /usr/${target_gnu_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

difference_linux_qemu(${DIFFERENCE_LINUX_MACHINE} qemu qemu_arguments)
difference_cross_emulator(${qemu} qemu-user ${qemu_arguments})
