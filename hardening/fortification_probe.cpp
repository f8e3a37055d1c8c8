// Compiled with the programs' own flags, the builder's among them, for the checks of the built
// programs, which read from this object what the compiler really made of those flags:
// - the one variable that it defines, difference_fortify_level_<N>, names the level of the C
//   library's checked calls that the C library's headers settle on (0 for none);
// - its function prints as the entry point does, with wprintf and fprintf, and the calls that it
//   leaves to the C library are those that this compiler and C library give the entry point for
//   them: the checked ones (__wprintf_chk, __fprintf_chk), or the plain ones, which some compilers
//   keep at any level (clang with glibc before 2.40, in C++).
#include <cstdint>
#include <cstdio>
#include <cwchar>

#ifdef __USE_FORTIFY_LEVEL
#define DIFFERENCE_FORTIFY_LEVEL __USE_FORTIFY_LEVEL
#else
#define DIFFERENCE_FORTIFY_LEVEL 0
#endif
#define DIFFERENCE_LEVEL_NAME(level) DIFFERENCE_LEVEL_NAME_OF(level)
#define DIFFERENCE_LEVEL_NAME_OF(level) difference_fortify_level_##level

extern "C" {
extern const int DIFFERENCE_LEVEL_NAME(DIFFERENCE_FORTIFY_LEVEL);
const int DIFFERENCE_LEVEL_NAME(DIFFERENCE_FORTIFY_LEVEL) = DIFFERENCE_FORTIFY_LEVEL;

int difference_print_as_the_entry_does(std::int32_t value, const char* reason);
int difference_print_as_the_entry_does(std::int32_t value, const char* reason) {
  if (std::wprintf(L"%d\n", value) < 0) {
    return std::fprintf(stderr, "difference: write error: %s\n", reason);
  }
  return 0;
}
}
