// Compiled with the program's own flags, the builder's among them: the one symbol that it defines,
// difference_fortify_level_<N>, names the level of the C library's checked calls that the C
// library's headers settle on for those flags (0 for none), which the checks of the built programs
// read to know what to expect of them.
#include <cstdio>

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
}
