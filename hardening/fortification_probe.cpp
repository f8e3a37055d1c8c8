// Compiled with the programs' own flags, for the checks, which read what the compiler made of them:
// - its variable difference_fortify_level_<N> names the level of checked calls that the C
//   library's headers settle on (0 for none);
// - its function prints as the entry does, so its calls are those that the entry gets: the checked
//   ones (__wprintf_chk), or the plain ones that some keep (clang with glibc before 2.40).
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
