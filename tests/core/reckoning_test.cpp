#include "reckoning.h"

#include <gtest/gtest.h>

#include <limits>

#include "errors.h"
#include "test_formats.h"

namespace {

TEST(HalfSum, SolvesThePairs) {
  // Someone born on the 15th of the 6th month, 30 years old: -9, 39, 21.
  EXPECT_EQ(HalfSum(-9, 39), 15);
  EXPECT_EQ(HalfSum(-9, 21), 6);
  EXPECT_EQ(HalfSum(39, 21), 30);
  EXPECT_EQ(HalfSum(1, 2), 1.5);
}

TEST(HalfSum, SumBeyondTheDoubleRangeOverflows) {
  EXPECT_THROW(HalfSum(1e308, 1e308), EOverflow);
  EXPECT_THROW(HalfSum(-1e308, -1e308), EOverflow);
  const double max = std::numeric_limits<double>::max();
  EXPECT_EQ(HalfSum(max, -max), 0);
  // The sum is rounded to double before the division.
  EXPECT_EQ(HalfSum(max, max / 1e17), max / 2);
}

TEST(ResultLine, JoinsTheLabelsAndNumbersWithNothingBetween) {
  EXPECT_EQ(ResultLine(15, 6, 30, kRussian),
            "   День рождения   15   Месяц    6   Ваш возраст   30");
  EXPECT_EQ(ResultLine(1.5, 2.5, 3, kRussian),
            "   День рождения   1,5   Месяц    2,5   Ваш возраст   3");
  EXPECT_EQ(ResultLine(-1, 1e15, -0.0, kEnglish),
            "   День рождения   -1   Месяц    1E15   Ваш возраст   0");
}

}  // namespace
