// Runs programs side by side on one input and prints, for each, the median
// wall time, cpu time (user + system) and peak resident memory of its whole
// process, and the ratio of each program's median to the first program's.
//
//   guess_compare [--goal=FIGURE:LIMIT]... RUNS INPUT REFERENCE PROGRAM...
//
// A goal sets the most that the ratio of a figure (wall, cpu or rss) may be; a
// ratio above it, as printed, is marked MISSED on its line.
//
// Every run starts a fresh process with standard input read from INPUT and
// standard output going to /dev/null. Runs are interleaved, and the order
// within a round turns each time, so that a drift of the machine (clock,
// caches, neighbours) falls on every program alike.

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "harness/launch.hpp"

namespace {

// Rounds run and thrown away first, so that the programs and the input are
// in the page cache before anything counts.
constexpr int warm_up_rounds = 3;

struct sample {
  double wall_ms;
  double cpu_ms;
  double max_rss_kib;
};

struct program {
  const char* path;
  std::vector<sample> samples;
};

struct figure {
  const char* option;  // as --goal names it
  const char* name;    // as a mark names it
  const char* heading;
  double sample::*field;
  int width;
  int decimals;  // of the medians; every ratio has 3
};

constexpr figure figures[] = {
    {"wall", "wall", "wall ms", &sample::wall_ms, 12, 3},
    {"cpu", "cpu", "cpu ms", &sample::cpu_ms, 12, 3},
    {"rss", "max RSS", "max RSS KiB", &sample::max_rss_kib, 14, 0},
};
constexpr std::size_t figure_count = sizeof figures / sizeof figures[0];

// The most each figure's ratio may be, as given and as a number; none where
// the text is null.
struct goal {
  const char* text = nullptr;
  double limit = 0;
};

double milliseconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

double milliseconds(const timespec& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const char* what, const char* path) {
  std::fprintf(stderr, "guess_compare: %s %s: %s\n", what, path, std::strerror(errno));
  std::exit(1);
}

// The child's peak memory is measured by the kernel from the fork on, so the
// harness keeps little of its own in memory: everything it owns is a few
// small vectors.
sample run_once(const char* path, const char* input_path) {
  const int in = open(input_path, O_RDONLY | O_CLOEXEC);
  const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (in < 0 || out < 0) {
    fail("cannot open the streams for", path);
  }
  const start_options how{{path}};
  timespec start{};
  timespec stop{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = -1;
  try {
    child = launch(how, {.in = in, .out = out});
  } catch (const std::exception&) {
    fail("cannot start", path);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      fail("cannot wait for", path);
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &stop);
  close(in);
  close(out);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "guess_compare: %s did not exit with status 0 (wait status %d)\n", path,
                 status);
    std::exit(1);
  }
  return {milliseconds(stop) - milliseconds(start),
          milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime),
          static_cast<double>(usage.ru_maxrss)};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double median_of(const program& p, double sample::*field) {
  std::vector<double> values;
  values.reserve(p.samples.size());
  for (const sample& s : p.samples) {
    values.push_back(s.*field);
  }
  return median(values);
}

[[noreturn]] void usage(const char* self) {
  std::fprintf(stderr, "usage: %s [--goal=FIGURE:LIMIT]... RUNS INPUT REFERENCE PROGRAM...\n",
               self);
  std::exit(2);
}

// Reads --goal=FIGURE:LIMIT into the goals; false when it is not one.
bool read_goal(const char* argument, goal (&goals)[figure_count]) {
  constexpr std::string_view prefix = "--goal=";
  const std::string_view text = argument;
  if (text.substr(0, prefix.size()) != prefix) {
    return false;
  }
  const std::string_view rest = text.substr(prefix.size());
  const std::size_t colon = rest.find(':');
  for (std::size_t f = 0; f < figure_count; ++f) {
    if (colon != std::string_view::npos && rest.substr(0, colon) == figures[f].option) {
      const char* const limit = argument + prefix.size() + colon + 1;
      char* end = nullptr;
      goals[f] = {limit, std::strtod(limit, &end)};
      return *limit != '\0' && *end == '\0';
    }
  }
  return false;
}

// The ratio as printed, so that a mark and the figure beside it agree.
double as_printed(double ratio) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", ratio);
  return std::strtod(text, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  goal goals[figure_count];
  int first = 1;
  while (first < argc && std::strncmp(argv[first], "--", 2) == 0) {
    if (!read_goal(argv[first], goals)) {
      std::fprintf(stderr, "guess_compare: %s is no goal of wall, cpu or rss\n", argv[first]);
      usage(argv[0]);
    }
    ++first;
  }
  if (argc - first < 4) {
    usage(argv[0]);
  }
  const int runs = std::atoi(argv[first]);
  if (runs < 1) {
    std::fprintf(stderr, "guess_compare: RUNS must be a positive count\n");
    return 2;
  }
  const char* const input_path = argv[first + 1];
  if (access(input_path, R_OK) != 0) {
    fail("cannot read", input_path);
  }
  std::vector<program> programs;
  for (int i = first + 2; i < argc; ++i) {
    programs.push_back({argv[i], {}});
    programs.back().samples.reserve(static_cast<std::size_t>(runs));
  }

  // Every run on the same processor: a move between processors in the middle
  // of a run costs it its caches, and processors of a shared machine differ.
  const int cpu = sched_getcpu();
  if (cpu >= 0) {
    cpu_set_t one{};
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(cpu), &one);
    (void)sched_setaffinity(0, sizeof one, &one);
  }

  const std::size_t count = programs.size();
  for (int round = -warm_up_rounds; round < runs; ++round) {
    for (std::size_t k = 0; k < count; ++k) {
      program& p = programs[(k + static_cast<std::size_t>(round + warm_up_rounds)) % count];
      const sample s = run_once(p.path, input_path);
      if (round >= 0) {
        p.samples.push_back(s);
      }
    }
  }

  std::printf("%d runs each, interleaved; medians\n", runs);
  std::printf("%-32s", "");
  for (const figure& f : figures) {
    std::printf(" %*s", f.width, f.heading);
  }
  std::printf("\n");
  for (const program& p : programs) {
    std::printf("%-32s", p.path);
    for (const figure& f : figures) {
      std::printf(" %*.*f", f.width, f.decimals, median_of(p, f.field));
    }
    std::printf("\n");
  }
  // Each ratio is the program's figure over the reference's: below 1 where
  // the program does better.
  const program& reference = programs.front();
  for (std::size_t k = 1; k < count; ++k) {
    const program& p = programs[k];
    const std::string label = std::string(p.path) + " / " + reference.path;
    std::string marks;
    std::printf("%-32s", label.c_str());
    for (std::size_t f = 0; f < figure_count; ++f) {
      const double ratio = median_of(p, figures[f].field) / median_of(reference, figures[f].field);
      std::printf(" %*.3f", figures[f].width, ratio);
      if (goals[f].text != nullptr && as_printed(ratio) > goals[f].limit) {
        marks +=
            std::string("  ") + figures[f].name + " MISSED (goal at most " + goals[f].text + ")";
      }
    }
    std::printf("%s\n", marks.c_str());
  }
  return 0;
}
