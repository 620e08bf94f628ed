// Runs programs side by side on one input and prints, for each, the median
// wall time, cpu time (user + system) and peak resident memory of its whole
// process, and the ratio of each program's median to the first program's.
//
//   guess_compare [--private] [--each-run] [--goal=FIGURE:LIMIT]...
//                 RUNS INPUT REFERENCE PROGRAM...
//
// --private adds the memory that each process holds of its own: what
// /proc/PID/smaps_rollup counts as Anonymous when the process stops at its
// exit (its heap, stack and zeroed data, and the pages of its files that it
// wrote to), which for programs that give no memory back, as these give none,
// is their peak. Peak RSS is mostly the C library's pages, shared with every
// process, which fault-around maps in 64 KiB steps, so it moves from run to run
// by more than the programs differ; their anonymous pages move by a page. The
// other private pages are left out: they are pages of files that no other
// process happens to map at the time, dirty too while a fresh build is not yet
// written back. The stop costs each run a few microseconds, which a workload
// of milliseconds does not feel.
//
// A goal sets the most that the ratio of a figure (wall, cpu, rss or private)
// may be; a ratio above it, as printed, is marked MISSED on its line.
// --each-run prints every run's figures too, before the medians.
//
// Every run starts a fresh process with standard input read from INPUT and
// standard output going to /dev/null. Runs are interleaved, and the order
// within a round turns each time, so that a drift of the machine (clock,
// caches, neighbours) falls on every program alike.

#include <fcntl.h>
#include <sched.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
  double private_kib;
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
    {"private", "private", "private KiB", &sample::private_kib, 12, 0},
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

// Anonymous of /proc/PID/smaps_rollup, in KiB.
double anonymous_kib(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/smaps_rollup";
  std::FILE* const file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    fail("cannot read", path.c_str());
  }
  double kib = -1;
  char line[256];
  while (kib < 0 && std::fgets(line, sizeof line, file) != nullptr) {
    // A line that does not match leaves kib below zero, as the check after the loop reads it.
    // NOLINTNEXTLINE(cert-err34-c)
    (void)std::sscanf(line, "Anonymous: %lf kB", &kib);
  }
  std::fclose(file);
  if (kib < 0) {
    std::fprintf(stderr, "guess_compare: %s holds no Anonymous line\n", path.c_str());
    std::exit(1);
  }
  return kib;
}

// Waits for the child to end, and returns its wait status and its use of the
// machine. A traced child stops first at the start of its command, where it
// is asked to stop again at its exit, and there its private memory is read.
int wait_for(pid_t child, const char* path, rusage& usage, double& private_kib) {
  for (bool at_start = true;; at_start = false) {
    int status = 0;
    while (wait4(child, &status, 0, &usage) < 0) {
      if (errno != EINTR) {
        fail("cannot wait for", path);
      }
    }
    if (!WIFSTOPPED(status)) {
      return status;
    }
    int passed_on = 0;
    if (status >> 8 == (SIGTRAP | PTRACE_EVENT_EXIT << 8)) {
      private_kib = anonymous_kib(child);
    } else if (at_start && WSTOPSIG(status) == SIGTRAP) {
      // Killed with the harness, so that no traced child outlives it.
      const long options = PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL;
      if (ptrace(PTRACE_SETOPTIONS, child, nullptr, options) != 0) {
        fail("cannot trace", path);
      }
    } else {
      passed_on = WSTOPSIG(status);
    }
    if (ptrace(PTRACE_CONT, child, nullptr, passed_on) != 0) {
      fail("cannot go on tracing", path);
    }
  }
}

// The child's peak memory is measured by the kernel from the fork on, so the
// harness keeps little of its own in memory: everything it owns is a few
// small vectors.
sample run_once(const char* path, const char* input_path, bool traced) {
  const int in = open(input_path, O_RDONLY | O_CLOEXEC);
  const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (in < 0 || out < 0) {
    fail("cannot open the streams for", path);
  }
  start_options how{{path}};
  how.traced = traced;
  timespec start{};
  timespec stop{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = -1;
  try {
    child = launch(how, {.in = in, .out = out});
  } catch (const std::exception&) {
    fail("cannot start", path);
  }
  rusage usage{};
  double private_kib = 0;
  const int status = wait_for(child, path, usage, private_kib);
  clock_gettime(CLOCK_MONOTONIC, &stop);
  close(in);
  close(out);
  if (traced && WIFEXITED(status) && WEXITSTATUS(status) == 126) {
    std::fprintf(stderr, "guess_compare: %s could not be traced, to read its memory at its exit\n",
                 path);
    std::exit(1);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "guess_compare: %s did not exit with status 0 (wait status %d)\n", path,
                 status);
    std::exit(1);
  }
  if (traced && private_kib <= 0) {
    std::fprintf(stderr, "guess_compare: %s ended without stopping at its exit\n", path);
    std::exit(1);
  }
  return {milliseconds(stop) - milliseconds(start),
          milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime),
          static_cast<double>(usage.ru_maxrss), private_kib};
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

// Prints one row: the label, then each shown figure as the medians have it.
void print_row(const char* label, const sample& s, std::size_t shown) {
  std::printf("%-32s", label);
  for (std::size_t f = 0; f < shown; ++f) {
    std::printf(" %*.*f", figures[f].width, figures[f].decimals, s.*figures[f].field);
  }
  std::printf("\n");
}

// The whole of text as a decimal count, or 0 where it is no count.
int count_of(const char* text) {
  int count = 0;
  const char* const end = text + std::strlen(text);
  const auto [read, error] = std::from_chars(text, end, count);
  return error == std::errc{} && read == end ? count : 0;
}

// Every run on the same processor: a move between processors in the middle
// of a run costs it its caches, and processors of a shared machine differ.
void stay_on_one_processor() {
  const int cpu = sched_getcpu();
  if (cpu >= 0) {
    cpu_set_t one{};
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(cpu), &one);
    (void)sched_setaffinity(0, sizeof one, &one);
  }
}

// Runs each program runs times, after a few rounds to warm up, in turns.
void measure(std::vector<program>& programs, int runs, const char* input_path, bool with_private) {
  const std::size_t count = programs.size();
  for (int round = -warm_up_rounds; round < runs; ++round) {
    for (std::size_t k = 0; k < count; ++k) {
      program& p = programs[(k + static_cast<std::size_t>(round + warm_up_rounds)) % count];
      const sample s = run_once(p.path, input_path, with_private);
      if (round >= 0) {
        p.samples.push_back(s);
      }
    }
  }
}

// Each ratio is the program's figure over the reference's: below 1 where
// the program does better.
void print_ratios(const std::vector<program>& programs, const goal (&goals)[figure_count],
                  std::size_t shown) {
  const program& reference = programs.front();
  for (std::size_t k = 1; k < programs.size(); ++k) {
    const program& p = programs[k];
    const std::string label = std::string(p.path) + " / " + reference.path;
    std::string marks;
    std::printf("%-32s", label.c_str());
    for (std::size_t f = 0; f < shown; ++f) {
      const double ratio = median_of(p, figures[f].field) / median_of(reference, figures[f].field);
      std::printf(" %*.3f", figures[f].width, ratio);
      if (goals[f].text != nullptr && as_printed(ratio) > goals[f].limit) {
        marks +=
            std::string("  ") + figures[f].name + " MISSED (goal at most " + goals[f].text + ")";
      }
    }
    std::printf("%s\n", marks.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  goal goals[figure_count];
  bool with_private = false;
  bool each_run = false;
  int first = 1;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    if (std::strcmp(argv[first], "--private") == 0) {
      with_private = true;
    } else if (std::strcmp(argv[first], "--each-run") == 0) {
      each_run = true;
    } else if (!read_goal(argv[first], goals)) {
      std::fprintf(stderr,
                   "guess_compare: %s is no option, nor a goal of wall, cpu, rss or private\n",
                   argv[first]);
      usage(argv[0]);
    }
  }
  // The private figure is the last.
  const std::size_t shown = with_private ? figure_count : figure_count - 1;
  if (!with_private && goals[figure_count - 1].text != nullptr) {
    std::fprintf(stderr, "guess_compare: a goal of private memory needs --private\n");
    usage(argv[0]);
  }
  if (argc - first < 4) {
    usage(argv[0]);
  }
  const int runs = count_of(argv[first]);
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

  stay_on_one_processor();
  measure(programs, runs, input_path, with_private);

  std::printf("%d run%s each, interleaved; %s\n", runs, runs == 1 ? "" : "s",
              each_run ? "each run, then the medians" : "medians");
  std::printf("%-32s", "");
  for (std::size_t f = 0; f < shown; ++f) {
    std::printf(" %*s", figures[f].width, figures[f].heading);
  }
  std::printf("\n");
  if (each_run) {
    for (const program& p : programs) {
      for (std::size_t r = 0; r < p.samples.size(); ++r) {
        const std::string label = "run " + std::to_string(r + 1) + " " + p.path;
        print_row(label.c_str(), p.samples[r], shown);
      }
    }
  }
  for (const program& p : programs) {
    sample medians{};
    for (std::size_t f = 0; f < shown; ++f) {
      medians.*figures[f].field = median_of(p, figures[f].field);
    }
    print_row(p.path, medians, shown);
  }
  print_ratios(programs, goals, shown);
  return 0;
}
