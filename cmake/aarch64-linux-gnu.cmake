# Cross-compiles for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu), and runs
# what it builds under qemu-user (qemu-user), with the cross compiler's own C library.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(gnu_triple aarch64-linux-gnu)
set(sysroot /usr/${gnu_triple})
find_program(cross_cxx ${gnu_triple}-g++)
find_program(cross_cc ${gnu_triple}-gcc)
if(NOT cross_cxx OR NOT cross_cc)
  message(FATAL_ERROR "${gnu_triple}-g++ not found: install Debian's g++-${gnu_triple}")
endif()
set(CMAKE_C_COMPILER ${cross_cc})
set(CMAKE_CXX_COMPILER ${cross_cxx})

set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QEMU_AARCH64_EXECUTABLE qemu-aarch64)
if(NOT QEMU_AARCH64_EXECUTABLE)
  message(FATAL_ERROR "qemu-aarch64 not found, which runs the aarch64 programs here: install "
    "Debian's qemu-user")
endif()
# -L: where the emulated programs find their dynamic loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64_EXECUTABLE} -L ${sysroot})
