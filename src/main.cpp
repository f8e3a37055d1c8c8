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

  // A redirected stream is only written when flushed, so the line has reached its destination
  // only once both the print and the flush have succeeded.
  if (std::wprintf(L"%d\n", subtract(minuend, subtrahend)) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "difference: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
