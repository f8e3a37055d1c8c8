/* The yardstick for the program's cost: the same shape written in plain C, with the same calls
   into the C library, so that both bind the same symbols when they start. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

int subtract(int minuend, int subtrahend);

int main(void) {
  if (wprintf(L"%d\n", subtract(20, 12)) < 0 || fflush(stdout) != 0 || ferror(stdout) != 0) {
    fprintf(stderr, "reference: write error: %s\n", strerror(errno));
    return 1;
  }
  return 0;
}
