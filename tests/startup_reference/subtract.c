int subtract(int minuend, int subtrahend) {
  return (int)((unsigned)minuend - (unsigned)subtrahend);
}
