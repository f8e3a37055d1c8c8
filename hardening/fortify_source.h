/* Read ahead of each source of the targets that link difference_hardening (the programs' own), in
   the configurations that the project fortifies (see CMakeLists.txt beside this file): the C
   library's checked calls at level 2, unless the compiler or the builder's flags have chosen a
   level already, which then stands, with no warning that it was defined twice. The compiler reads
   this after every -D and -U of its command line. */
#ifndef _FORTIFY_SOURCE
#define _FORTIFY_SOURCE 2
#endif
