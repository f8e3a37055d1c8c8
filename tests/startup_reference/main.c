/* The yardstick for the program's cost: the same shape written in plain C. */
#include <stdio.h>

int subtract(int minuend, int subtrahend);

int main(void) {
  printf("%d\n", subtract(20, 12));
  return 0;
}
