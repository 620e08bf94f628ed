/*
 * Reduces the measured runs of a program to summaries and ratios, and parses the goals and run
 * counts they are held to. Values flow from summarize through judged into printed_ratio, whose
 * result missed compares with a limit that read_goal got from read_decimal. The functions share no
 * state, and malformed text comes back as nullopt.
 */
#include "figures.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

std::string sample_fault(const sample& s) {
  if (s.private_kib <= s.max_rss_kib) {
    return {};
  }
  char text[128];
  std::snprintf(text, sizeof text,
                "its private memory, %.0f KiB, is above its max RSS, %.0f KiB, which holds it",
                s.private_kib, s.max_rss_kib);
  return text;
}

summary summarize(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // Sorted 1, 2, 4, 9 has middle 2, so the median is (2 + 4) / 2 = 3.
  const double median =
      values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {values.front(), median, values.back()};
}

double judged(const summary& s, judged_by how) {
  return how == judged_by::minimum ? s.minimum : s.median;
}

const char* judged_name(judged_by how) { return how == judged_by::minimum ? "minimum" : "median"; }

// A minimum of 0 gives 0 rather than a division by zero; 2 with median 2.5 gives 0.25.
double spread(const summary& s) { return s.minimum > 0 ? (s.median - s.minimum) / s.minimum : 0; }

double printed_ratio(double program, double reference) {
  // 1.2004 becomes 1200.4, then 1200, then 1.2, which still meets a goal of 1.2.
  return std::round(program / reference * 1000) / 1000;
}

bool missed(double ratio, const goal& g) { return ratio > g.limit; }

std::optional<named_goal> read_goal(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) {
    return std::nullopt;
  }
  const std::string_view limit = text.substr(colon + 1);
  const std::optional<double> value = read_decimal(limit);
  if (!value) {
    return std::nullopt;
  }
  return named_goal{std::string(text.substr(0, colon)), {std::string(limit), *value}};
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

}  // namespace

std::optional<double> read_decimal(std::string_view text) {
  const std::size_t point = text.find('.');
  // Without a point, substr takes the whole text. Empty parts fail all_digits, so ".5" and "3."
  // are refused.
  if (!all_digits(text.substr(0, point)) ||
      (point != std::string_view::npos && !all_digits(text.substr(point + 1)))) {
    return std::nullopt;
  }
  // strtod rounds as the ratios are rounded, to the nearest double.
  return std::strtod(std::string(text).c_str(), nullptr);
}

std::optional<int> read_runs(std::string_view text) {
  if (!all_digits(text)) {
    return std::nullopt;
  }
  long long value = 0;
  for (const char c : text) {
    value = value * 10 + (c - '0');
    // Checked after each digit, so a digit run of any length cannot overflow value.
    if (value > max_runs) {
      return std::nullopt;
    }
  }
  if (value < 1) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}
