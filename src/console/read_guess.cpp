/*
 * Moves one number from standard_input into guess, which a failed read leaves unchanged.
 */
#include "console.hpp"
#include "game/state.hpp"
#include "reader.hpp"
#include "standard_input.hpp"

int read_guess() {
  std::int32_t value = 0;
  const int result = scan_decimal(standard_input, value);
  if (result == scan_converted) {
    guess = value;
  }
  return result;
}
