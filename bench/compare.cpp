// Runs programs side by side on one input and writes, for each, the wall
// time, cpu time (user + system) and peak resident memory of its whole
// process, and the ratio of each program's figure to the first program's, as
// a table for programs (bench/run prints it for people).
//
//   guess_compare [--private] [--each-run] [--table=FILE] [--goal=FIGURE:LIMIT]...
//                 RUNS INPUT REFERENCE PROGRAM...
//
// The times stand for a program by its fastest run; memory by its median run
// (figures.hpp says why).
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
// may be; a ratio above it, as written, has the verdict MISSED. The table goes
// to FILE, given --table, else to standard output: a header line, then a line
// for each program and figure, its fields separated by tabs (see
// write_table). --each-run prints every run's figures on standard output.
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

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures.hpp"
#include "support/launch.hpp"

namespace {

// Rounds run and thrown away first, so that the programs and the input are
// in the page cache before anything counts.
constexpr int warm_up_rounds = 3;

struct program {
  const char* path;
  std::vector<sample> samples;
};

struct figure {
  const char* name;  // as --goal, a mark and the table name it
  const char* heading;
  const char* unit;
  double sample::*field;
  judged_by how;
  int width;
  int decimals;  // of the figures; every ratio has 3
};

constexpr figure figures[] = {
    {"wall", "wall ms", "ms", &sample::wall_ms, judged_by::minimum, 10, 3},
    {"cpu", "cpu ms", "ms", &sample::cpu_ms, judged_by::minimum, 10, 3},
    {"rss", "max RSS KiB", "KiB", &sample::max_rss_kib, judged_by::median, 12, 0},
    {"private", "private KiB", "KiB", &sample::private_kib, judged_by::median, 12, 0},
};
constexpr std::size_t figure_count = sizeof figures / sizeof figures[0];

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
  constexpr std::string_view label = "Anonymous:";
  double kib = -1;
  char line[256];
  while (kib < 0 && std::fgets(line, sizeof line, file) != nullptr) {
    if (std::string_view(line).starts_with(label)) {
      kib = std::strtod(line + label.size(), nullptr);
    }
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
  const sample s{milliseconds(stop) - milliseconds(start),
                 milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime),
                 static_cast<double>(usage.ru_maxrss), private_kib};
  const std::string fault = sample_fault(s);
  if (!fault.empty()) {
    std::fprintf(stderr, "guess_compare: a run of %s does not add up: %s\n", path, fault.c_str());
    std::exit(1);
  }
  return s;
}

struct options {
  bool with_private = false;
  bool each_run = false;
  const char* table_path = nullptr;
  std::optional<goal> goals[figure_count];
  int runs = 0;
  const char* input_path = nullptr;
  std::vector<program> programs;
};

[[noreturn]] void usage(const char* self) {
  std::fprintf(stderr,
               "usage: %s [--private] [--each-run] [--table=FILE] [--goal=FIGURE:LIMIT]...\n"
               "       RUNS INPUT REFERENCE PROGRAM...\n"
               "FIGURE is wall, cpu, rss or private; LIMIT a decimal such as 1.2; RUNS from 1 "
               "to %d.\n",
               self, max_runs);
  std::exit(2);
}

[[noreturn]] void refuse(const char* self, const std::string& why) {
  std::fprintf(stderr, "guess_compare: %s\n", why.c_str());
  usage(self);
}

// Sets a goal from --goal=FIGURE:LIMIT; false when the text is not one.
bool set_goal(std::string_view text, options& o) {
  const std::optional<named_goal> read = read_goal(text);
  for (std::size_t f = 0; read && f < figure_count; ++f) {
    if (read->figure == figures[f].name) {
      o.goals[f] = read->limit;
      return true;
    }
  }
  return false;
}

options read_options(int argc, char** argv) {
  options o;
  int first = 1;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    const std::string_view option = argv[first];
    constexpr std::string_view goal_prefix = "--goal=";
    constexpr std::string_view table_prefix = "--table=";
    if (option == "--private") {
      o.with_private = true;
    } else if (option == "--each-run") {
      o.each_run = true;
    } else if (option.starts_with(table_prefix) && option.size() > table_prefix.size()) {
      o.table_path = argv[first] + table_prefix.size();
    } else if (option.starts_with(goal_prefix)) {
      if (!set_goal(option.substr(goal_prefix.size()), o)) {
        refuse(argv[0], std::string(option) +
                            " is no goal: FIGURE:LIMIT, with a figure of wall, cpu, rss or "
                            "private and a decimal limit");
      }
    } else {
      refuse(argv[0], std::string(option) + " is no option");
    }
  }
  if (!o.with_private && o.goals[figure_count - 1]) {
    refuse(argv[0], "a goal of private memory needs --private");
  }
  if (argc - first < 4) {
    usage(argv[0]);
  }
  const std::optional<int> runs = read_runs(argv[first]);
  if (!runs) {
    refuse(argv[0], std::string("RUNS must be a whole number from 1 to ") +
                        std::to_string(max_runs) + ", not \"" + argv[first] + "\"");
  }
  o.runs = *runs;
  o.input_path = argv[first + 1];
  for (int i = first + 2; i < argc; ++i) {
    o.programs.push_back({argv[i], {}});
    o.programs.back().samples.reserve(static_cast<std::size_t>(o.runs));
  }
  return o;
}

// Every run on the same processor: a move between processors in the middle
// of a run costs it its caches, and processors of a shared machine differ.
// It is the one the harness runs on now, so that `taskset` chooses it.
void stay_on_this_processor() {
  const int cpu = sched_getcpu();
  if (cpu >= 0) {
    cpu_set_t one{};
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(cpu), &one);
    (void)sched_setaffinity(0, sizeof one, &one);
  }
}

void run_all(options& o) {
  const std::size_t count = o.programs.size();
  for (int round = -warm_up_rounds; round < o.runs; ++round) {
    for (std::size_t k = 0; k < count; ++k) {
      program& p = o.programs[(k + static_cast<std::size_t>(round + warm_up_rounds)) % count];
      const sample s = run_once(p.path, o.input_path, o.with_private);
      if (round >= 0) {
        p.samples.push_back(s);
      }
    }
  }
}

summary summary_of(const program& p, const figure& f) {
  std::vector<double> values;
  values.reserve(p.samples.size());
  for (const sample& s : p.samples) {
    values.push_back(s.*f.field);
  }
  return summarize(values);
}

// The figure that stands for the program, and its ratio to the reference's.
struct result {
  summary runs;
  double value = 0;
  double ratio = 0;
};

result result_of(const program& p, const program& reference, const figure& f) {
  const summary runs = summary_of(p, f);
  const double value = judged(runs, f.how);
  return {runs, value, printed_ratio(value, judged(summary_of(reference, f), f.how))};
}

std::size_t shown_figures(const options& o) {
  // The private figure is the last.
  return o.with_private ? figure_count : figure_count - 1;
}

void print_heading(const figure& f) { std::printf(" %*s", f.width, f.heading); }

void print_cell(const figure& f, double value) {
  std::printf(" %*.*f", f.width, f.decimals, value);
}

void print_run(const std::string& label, const sample& s, std::size_t shown) {
  std::printf("%-32s", label.c_str());
  for (std::size_t f = 0; f < shown; ++f) {
    print_cell(figures[f], s.*figures[f].field);
  }
  std::printf("\n");
}

// Every run's figures, for --each-run: a row of each run of each program,
// under a heading of the figures.
void print_runs(const options& o) {
  const std::size_t shown = shown_figures(o);
  std::printf("%-32s", "each run");
  for (std::size_t f = 0; f < shown; ++f) {
    print_heading(figures[f]);
  }
  std::printf("\n");
  for (const program& p : o.programs) {
    for (std::size_t r = 0; r < p.samples.size(); ++r) {
      print_run("run " + std::to_string(r + 1) + " " + p.path, p.samples[r], shown);
    }
  }
}

// A line of the table: program p's figure f, beside the reference's.
void write_row(std::FILE* file, const options& o, const program& p, const program& reference,
               std::size_t f) {
  const figure& fig = figures[f];
  const result r = result_of(p, reference, fig);
  std::fprintf(file, "%s\t%s\t%s\t%zu\t%s\t%.*f\t%.*f\t%.*f\t%.*f", p.path, fig.name, fig.unit,
               p.samples.size(), judged_name(fig.how), fig.decimals, r.value, fig.decimals,
               r.runs.minimum, fig.decimals, r.runs.median, fig.decimals, r.runs.maximum);
  // A time's spread; memory, judged by its median, has none.
  if (fig.how == judged_by::minimum) {
    std::fprintf(file, "\t%.4f", spread(r.runs));
  } else {
    std::fprintf(file, "\t-");
  }
  const bool is_reference = &p == &reference;
  if (is_reference) {
    std::fprintf(file, "\t-");
  } else {
    std::fprintf(file, "\t%.3f", r.ratio);
  }
  if (is_reference || !o.goals[f]) {
    std::fprintf(file, "\t-\t-\n");
  } else {
    std::fprintf(file, "\t%s\t%s\n", o.goals[f]->text.c_str(),
                 missed(r.ratio, *o.goals[f]) ? "MISSED" : "met");
  }
}

// The table for programs: a header line, then for each program and figure
// its name, the figure's name and unit, the count of runs, which of them
// stands for it (minimum or median), that value, the runs' minimum, median
// and maximum, a time's spread (how far the median lies above the fastest,
// as a fraction of it), its ratio to the reference's, the goal of that ratio
// and the verdict, met or MISSED; "-" where there is none (memory's spread,
// the reference's own ratio, a figure without a goal).
void write_table(const options& o) {
  std::FILE* const file = o.table_path != nullptr ? std::fopen(o.table_path, "w") : stdout;
  if (file == nullptr) {
    fail("cannot write", o.table_path);
  }
  std::fprintf(file,
               "program\tfigure\tunit\truns\tjudged\tvalue\tminimum\tmedian\tmaximum\t"
               "spread\tratio\tgoal\tverdict\n");
  for (const program& p : o.programs) {
    for (std::size_t f = 0; f < shown_figures(o); ++f) {
      write_row(file, o, p, o.programs.front(), f);
    }
  }
  if (file == stdout ? std::fflush(file) != 0 : std::fclose(file) != 0) {
    fail("cannot write", o.table_path != nullptr ? o.table_path : "standard output");
  }
}

}  // namespace

int main(int argc, char** argv) {
  options o = read_options(argc, argv);
  if (access(o.input_path, R_OK) != 0) {
    fail("cannot read", o.input_path);
  }
  stay_on_this_processor();
  run_all(o);
  if (o.each_run) {
    print_runs(o);
  }
  write_table(o);
  return 0;
}
