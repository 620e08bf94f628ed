// Prints its input with the roff escapes that the manual page uses put as a reader sees them
// (roff.hpp), a line at a time, for the shell tests.

#include <iostream>
#include <string>

#include "roff.hpp"

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::cout << roff_text(line) << '\n';
  }
  return std::cout.flush() ? 0 : 1;
}
