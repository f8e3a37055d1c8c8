// A stand-in for the real routine, linked into the entry point in its place. It answers with a
// value that shows both operands in order (20 and 12 give 20012), so a printed constant or swapped
// operands show in the output, and it ends the process on a second call.
#include <cstdint>
#include <cstdlib>

#include "subtract.hpp"

namespace {
int calls = 0;
}

std::int32_t subtract(std::int32_t minuend, std::int32_t subtrahend) noexcept {
  if (++calls > 1) {
    std::abort();
  }
  return static_cast<std::int32_t>((std::int64_t{minuend} * 1000) + subtrahend);
}
