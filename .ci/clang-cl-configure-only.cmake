# Stands in for Visual Studio on Linux, for checking the generated build files only: clang-cl takes
# cl's command line and gets cl's flags from CMake. Nothing can be built with it here, since the
# Windows SDK and Microsoft's C runtime are missing (Debian: clang-tools-14, lld-14 and llvm-14).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

foreach(language IN ITEMS C CXX)
  set(CMAKE_${language}_COMPILER clang-cl-14)
  set(CMAKE_${language}_COMPILER_TARGET x86_64-pc-windows-msvc)
endforeach()
set(CMAKE_LINKER lld-link-14)
set(CMAKE_AR llvm-lib-14)
set(CMAKE_RC_COMPILER llvm-rc-14)
set(CMAKE_MT llvm-mt-14)

# CMake's checks of the compiler would link a program against libraries that are not here.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
