#include "game.hpp"

#include "console/console.hpp"
#include "secret.hpp"
#include "state.hpp"
#include "texts.hpp"

extern "C" int play_game() {
  choose_secret_number();
  for (;;) {
    (void)show_message(prompt_format, max_number);
    if (read_guess() != 1) {
      break;
    }
    // The answers hold no conversion, so the value they are given is unused.
    if (guess < secret_number) {
      (void)show_message(higher_message, 0);
    } else if (guess > secret_number) {
      (void)show_message(lower_message, 0);
    } else {
      (void)show_message(win_message, 0);
      break;
    }
  }
  // The POSIX console keeps output in a buffer of its own, and the program
  // registers nothing to run at exit that would write it out.
  flush_output();
  return 0;
}
