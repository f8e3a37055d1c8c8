#pragma once

#include <cstdint>

// The minuend less the subtrahend, wrapped modulo 2^32 as two's-complement hardware does:
// a difference outside the 32-bit range wraps around instead of failing.
[[nodiscard]] std::int32_t subtract(std::int32_t minuend, std::int32_t subtrahend) noexcept;
