// What guess_compare makes of its runs, and what it reads, held to cases
// worked by hand.

#include "figures.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct summary_case {
  std::vector<double> runs;
  summary expected;
};

TEST(Figures, SummaryIsTheLeastTheMiddleAndTheMost) {
  const summary_case cases[] = {
      {{7}, {7, 7, 7}},
      // Of an even count, the mean of the two in the middle: neither of them.
      {{4, 2}, {2, 3, 4}},
      {{10, 40, 20, 30}, {10, 25, 40}},
      {{5, 1, 3}, {1, 3, 5}},
      {{2, 2, 9, 2}, {2, 2, 9}},
      {{0.5, 0.25}, {0.25, 0.375, 0.5}},
  };
  for (const summary_case& c : cases) {
    const summary s = summarize(c.runs);
    const std::string runs = testing::PrintToString(c.runs);
    EXPECT_EQ(s.minimum, c.expected.minimum) << "the minimum of " << runs;
    EXPECT_EQ(s.median, c.expected.median) << "the median of " << runs;
    EXPECT_EQ(s.maximum, c.expected.maximum) << "the maximum of " << runs;
  }
}

TEST(Figures, SpreadIsHowFarTheMedianLiesAboveTheFastest) {
  // A fifth above; the slowest run does not count.
  EXPECT_DOUBLE_EQ(spread({10, 12, 30}), 0.2);
  EXPECT_EQ(spread({5, 5, 5}), 0);
  EXPECT_EQ(spread({0, 0, 0}), 0) << "no runs' worth of time is no spread, not a division by 0";
}

struct ratio_case {
  double program;
  double reference;
  double printed;  // as "%.3f" prints it
  const char* goal;
  bool missed;
};

TEST(Figures, AVerdictJudgesTheRatioAsPrinted) {
  const ratio_case cases[] = {
      {11, 100, 0.110, "0.11", false},
      // 0.1104 prints as 0.110, within a goal of 0.11, though it is above it.
      {11.04, 100, 0.110, "0.11", false},
      // 0.1106 prints as 0.111, above it, and is marked so.
      {11.06, 100, 0.111, "0.11", true},
      {120, 100, 1.2, "1.2", false},
      {121, 100, 1.21, "1.2", true},
      {2115, 1000, 2.115, "1.2", true},
      {97, 100, 0.97, "1.10", false},
  };
  for (const ratio_case& c : cases) {
    const double ratio = printed_ratio(c.program, c.reference);
    EXPECT_DOUBLE_EQ(ratio, c.printed) << c.program << " over " << c.reference;
    const std::optional<double> limit = read_decimal(c.goal);
    ASSERT_TRUE(limit) << c.goal;
    EXPECT_EQ(missed(ratio, {c.goal, *limit}), c.missed)
        << "the ratio " << ratio << " against a goal of at most " << c.goal;
  }
}

TEST(Figures, PrivateMemoryAboveTheMaxRssIsAFault) {
  EXPECT_EQ(sample_fault({1, 1, 1400, 104}), "");
  EXPECT_EQ(sample_fault({1, 1, 1400, 1400}), "");
  EXPECT_EQ(sample_fault({1, 1, 1400, 0}), "");
  const std::string fault = sample_fault({1, 1, 1400, 1404});
  EXPECT_NE(fault.find("private memory"), std::string::npos) << fault;
  EXPECT_NE(fault.find("above its max RSS"), std::string::npos) << fault;
}

// A text, and what a reader makes of it: none where it refuses it.
template <typename T>
struct reading_case {
  std::string_view text;
  std::optional<T> value;
};

template <typename T, std::size_t n>
void expect_readings(std::optional<T> (*read)(std::string_view),
                     const reading_case<T> (&cases)[n]) {
  for (const reading_case<T>& c : cases) {
    EXPECT_EQ(read(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(Figures, ADecimalIsDigitsWithAtMostOnePoint) {
  const reading_case<double> cases[] = {
      {"1.2", 1.2}, {"0.11", 0.11}, {"3", 3},      {"1.10", 1.1}, {"", {}},     {"1.", {}},
      {".5", {}},   {"5x", {}},     {"1.2.3", {}}, {"-1", {}},    {"+1", {}},   {" 1", {}},
      {"1 ", {}},   {"1e3", {}},    {"inf", {}},   {"nan", {}},   {"0x10", {}}, {"1,5", {}},
  };
  expect_readings(read_decimal, cases);
}

TEST(Figures, RunsAreAWholeCountAndNothingElse) {
  const reading_case<int> cases[] = {
      {"1", 1},    {"21", 21},      {"1000000", max_runs},
      {"007", 7},  {"0", {}},       {"", {}},
      {"5x", {}},  {"x5", {}},      {"-3", {}},
      {"+3", {}},  {" 3", {}},      {"3 ", {}},
      {"2.0", {}}, {"1000001", {}}, {"99999999999999999999", {}},
  };
  expect_readings(read_runs, cases);
}

struct goal_case {
  std::string_view text;
  std::optional<named_goal> expected;
};

TEST(Figures, AGoalIsAFigureAndADecimalLimit) {
  const goal_case cases[] = {
      {"cpu:0.11", named_goal{"cpu", {"0.11", 0.11}}},
      {"private:1.2", named_goal{"private", {"1.2", 1.2}}},
      // The text is kept as given, for a mark to quote.
      {"wall:1.10", named_goal{"wall", {"1.10", 1.1}}},
      {"cpu:", {}},
      {":0.11", {}},
      {"cpu", {}},
      {"cpu:0.11x", {}},
      {"cpu:-1", {}},
  };
  for (const goal_case& c : cases) {
    const std::optional<named_goal> g = read_goal(c.text);
    const named_goal none{"(none)", {"(none)", -1}};
    const named_goal got = g.value_or(none);
    const named_goal expected = c.expected.value_or(none);
    EXPECT_EQ(got.figure, expected.figure) << c.text;
    EXPECT_EQ(got.limit.text, expected.limit.text) << c.text;
    EXPECT_EQ(got.limit.limit, expected.limit.limit) << c.text;
  }
}

}  // namespace
