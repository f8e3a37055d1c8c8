#include "subtract.hpp"

std::int32_t subtract(std::int32_t minuend, std::int32_t subtrahend) noexcept {
  // Signed overflow is undefined behaviour, unsigned arithmetic wraps; since C++20 the conversion
  // back to a signed type is defined as modulo 2^32 as well.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(minuend) -
                                   static_cast<std::uint32_t>(subtrahend));
}
