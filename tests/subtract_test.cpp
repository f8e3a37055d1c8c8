#include "subtract.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();

// The wrapped difference worked out another way: exactly in 64 bits, then reduced modulo 2^32
// into the signed 32-bit range.
std::int32_t wrapped_difference(std::int32_t minuend, std::int32_t subtrahend) {
  constexpr std::int64_t modulus = std::int64_t{1} << 32;
  std::int64_t difference = std::int64_t{minuend} - std::int64_t{subtrahend};
  if (difference > int32_max) {
    difference -= modulus;
  } else if (difference < int32_min) {
    difference += modulus;
  }
  return static_cast<std::int32_t>(difference);
}

struct SubtractCase {
  std::int32_t minuend;
  std::int32_t subtrahend;
  std::int32_t difference;
};

class SubtractTable : public testing::TestWithParam<SubtractCase> {};

TEST_P(SubtractTable, ReturnsTheWrappedDifference) {
  const SubtractCase& c = GetParam();
  EXPECT_EQ(subtract(c.minuend, c.subtrahend), c.difference) << c.minuend << " - " << c.subtrahend;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubtractTable,
    testing::Values(
        // The program's own operands, and the order that matters.
        SubtractCase{20, 12, 8}, SubtractCase{12, 20, -8},
        // A value less itself, and a value less zero, at the ends of the range and between.
        SubtractCase{0, 0, 0}, SubtractCase{-7, -7, 0}, SubtractCase{int32_min, int32_min, 0},
        SubtractCase{int32_max, int32_max, 0}, SubtractCase{1, 0, 1}, SubtractCase{-1, 0, -1},
        SubtractCase{int32_min, 0, int32_min}, SubtractCase{int32_max, 0, int32_max},
        // Differences that leave the range wrap around, at either end.
        SubtractCase{int32_min, 1, int32_max}, SubtractCase{int32_max, -1, int32_min},
        SubtractCase{0, int32_min, int32_min}, SubtractCase{-1, int32_min, int32_max},
        SubtractCase{int32_max, int32_min, -1}, SubtractCase{int32_min, int32_max, 1},
        // The last differences that still fit.
        SubtractCase{int32_min + 1, 1, int32_min}, SubtractCase{int32_max - 1, -1, int32_max}));

TEST(SubtractRandom, AgreesWithA64BitReference) {
  std::mt19937 generator(20'12);  // fixed, so that a failure can be replayed
  std::uniform_int_distribution<std::int32_t> anywhere(int32_min, int32_max);
  // Operands drawn from anywhere, or from near either end of the range where the wrapping
  // happens, in all four pairings.
  std::uniform_int_distribution<std::int32_t> near_an_end(-1000, 1000);
  auto draw = [&](bool from_near_an_end) {
    if (!from_near_an_end) {
      return anywhere(generator);
    }
    const std::int32_t offset = near_an_end(generator);
    return offset < 0 ? int32_max + offset + 1 : int32_min + offset;
  };
  for (int i = 0; i < 100'000; ++i) {
    const std::int32_t minuend = draw(i % 2 == 1);
    const std::int32_t subtrahend = draw((i / 2) % 2 == 1);
    ASSERT_EQ(subtract(minuend, subtrahend), wrapped_difference(minuend, subtrahend))
        << minuend << " - " << subtrahend;
  }
}

}  // namespace
