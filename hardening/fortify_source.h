/* Read ahead of each source of the targets that link difference_hardening, where the project
   fortifies, after every -D and -U of the command line: level 2 of checked calls, unless the
   compiler or the builder's flags chose one, which then stands, with no warning of redefining. */
#ifndef _FORTIFY_SOURCE
#define _FORTIFY_SOURCE 2
#endif
