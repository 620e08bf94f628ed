// The game as a user would write it from a textbook, to measure the real one
// against: a printf/scanf loop over the C library's own buffered streams.

// The textbook's C headers, rand and scanf are what is measured.
// NOLINTBEGIN(modernize-deprecated-headers,cert-msc30-c,cert-msc50-cpp,cert-err34-c)
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "game/range.hpp"
#include "game/texts.hpp"

int main() {
  int anchor = 0;
  srand((unsigned)(uintptr_t)&anchor);
  int secret = rand() % (int)range_top + 1;
  int guess = 0;
  for (;;) {
    printf(prompt_format, (int)range_top);
    if (scanf("%d", &guess) != 1) {
      break;
    }
    if (guess < secret) {
      printf(higher_message);
    } else if (guess > secret) {
      printf(lower_message);
    } else {
      printf(win_message);
      break;
    }
  }
  return 0;
}
// NOLINTEND(modernize-deprecated-headers,cert-msc30-c,cert-msc50-cpp,cert-err34-c)
