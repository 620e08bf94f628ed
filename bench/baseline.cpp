// The game as a user would write it from a textbook, to measure the real one
// against: a printf/scanf loop over the C library's own buffered streams.

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

int main() {
  int anchor = 0;
  srand((unsigned)(uintptr_t)&anchor);
  int secret = rand() % 15 + 1;
  int guess = 0;
  for (;;) {
    printf("Guess th enumber (between 1 and %d): ", 15);
    if (scanf("%d", &guess) != 1) {
      break;
    }
    if (guess < secret) {
      printf("Nope, try a higher number!\n");
    } else if (guess > secret) {
      printf("Nope, try a lower number!\n");
    } else {
      printf("You guessed the number!\n");
      break;
    }
  }
  return 0;
}
