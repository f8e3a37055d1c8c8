#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "subtract.hpp"

// Windows hands its console programs their arguments as wide strings; the program reads none of
// them either way, so only the signature differs.
#ifdef _WIN32
int wmain(int /*argc*/, wchar_t* /*argv*/[], wchar_t* /*envp*/[])
#else
int main()
#endif
{
  constexpr std::int32_t minuend = 20;
  constexpr std::int32_t subtrahend = 12;

  // The line has reached its destination only once the print, the flush that pushes a buffered
  // line out, and the stream's error flag all say so: a fully buffered stream (a file, a pipe)
  // fails only when it is flushed, and a line-buffered one (a terminal) can fail its write inside
  // a print that still reports success.
  const bool printed = std::wprintf(L"%d\n", subtract(minuend, subtrahend)) >= 0;
  if (!printed || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "difference: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
