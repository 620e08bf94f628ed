#pragma once

// What guess_compare makes of the runs it timed: the figure that stands for a
// program, its ratio to the reference's, and whether that meets a goal; and
// the numbers it reads from its command line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One run of a program, as measured.
struct sample {
  double wall_ms = 0;
  double cpu_ms = 0;
  double max_rss_kib = 0;
  double private_kib = 0;  // 0 where it was not measured
};

// What is wrong with a run's figures, or empty: a process's private memory
// is resident too, so it can never be more than its peak resident memory.
std::string sample_fault(const sample& s);

// What the runs of one program come to in one figure.
struct summary {
  double minimum = 0;
  double median = 0;  // of an even count, the mean of the middle two
  double maximum = 0;
};

// The runs' summary; the values must not be empty.
summary summarize(std::vector<double> values);

// Which of the summary stands for the program. Work that is the same in every
// run can only be slowed by noise (the neighbours, a cold cache), never sped
// up, so its fastest run is the one nearest to what it costs. Memory moves
// both ways from run to run, by a page or by the C library's fault-around,
// so its median stands for it.
enum class judged_by { minimum, median };

double judged(const summary& s, judged_by how);

const char* judged_name(judged_by how);

// How far the median run lies above the fastest, as a fraction of the
// fastest: how much noise raised a typical run.
double spread(const summary& s);

// The program's figure over the reference's, rounded to the three decimals
// that are printed, so that a verdict and the ratio beside it agree.
double printed_ratio(double program, double reference);

// The most that a figure's ratio may be: as given, and as a number.
struct goal {
  std::string text;
  double limit = 0;
};

// Whether a ratio, as printed, is above its goal.
bool missed(double ratio, const goal& g);

// FIGURE:LIMIT, read strictly: the figure's name, and its goal.
struct named_goal {
  std::string figure;
  goal limit;
};

std::optional<named_goal> read_goal(std::string_view text);

// A decimal number without sign or exponent ("1.2", "0.11", "3"); none where
// the text is anything else.
std::optional<double> read_decimal(std::string_view text);

// A count of runs: digits alone, from 1 to max_runs; none otherwise.
inline constexpr int max_runs = 1000000;

std::optional<int> read_runs(std::string_view text);
