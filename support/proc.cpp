#include "proc.hpp"

#include <fstream>
#include <sstream>

std::string proc_file(pid_t pid, const char* name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

long long counter_in(const std::string& counters, std::string_view name) {
  std::istringstream lines(counters);
  std::string got;
  long long count = -1;
  while (lines >> got >> count && got != name) {
  }
  return got == name ? count : -1;
}

long long io_count(pid_t pid, std::string_view counter) {
  return counter_in(proc_file(pid, "io"), counter);
}

char state_in(std::string_view stat) {
  // The command, in parentheses, may itself hold spaces and parentheses.
  const std::size_t command_end = stat.rfind(") ");
  return command_end == std::string_view::npos || command_end + 2 >= stat.size()
             ? '?'
             : stat[command_end + 2];
}

char run_state(pid_t pid) { return state_in(proc_file(pid, "stat")); }
