// Prints the game's text that its one argument names (prompt, higher, lower,
// won), as cases/texts.hpp gives it, or the top of its range (top), in
// decimal, for the shell tests; status 2 for a name it does not know.

#include <cstdio>
#include <string_view>

#include "texts.hpp"

int main(int argc, char** argv) {
  constexpr struct {
    std::string_view name;
    std::string_view text;
  } named[] = {{"prompt", prompt},
               {"higher", higher},
               {"lower", lower},
               {"won", won},
               {"top", texts_detail::top}};
  if (argc == 2) {
    for (const auto& [name, text] : named) {
      if (name == argv[1]) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
      }
    }
  }
  std::fputs("usage: texts_print prompt|higher|lower|won|top\n", stderr);
  return 2;
}
