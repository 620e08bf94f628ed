// Usage: secret_draws
//
// Chooses the secret secret_sweep times as the Windows image does, with the
// image's own objects for it and the srand and rand of the runtime that the
// image imports, each time 16 bytes deeper in the stack, so with a seed of its
// own, and then at the first secret_repeats depths again; writes each secret,
// as a decimal number, on a line of its own, and exits with 0. Like the image, it links no C
// runtime start-up: the loader enters start.

#include <cstddef>
#include <cstdint>

#include "cases/secret_sample.hpp"
#include "console/stdio-win32.hpp"
#include "game/secret.hpp"
#include "game/state.hpp"

namespace {

// Chooses the secret with the stack padded by bytes, a multiple of 16, so that
// choose_secret_number's frame, and the local it seeds from, lie that much
// deeper than with none.
[[gnu::noinline]] void choose_below(std::size_t bytes) {
  // The first depth pads by nothing, which g++'s alloca gives as it gives any size.
  void* padding = __builtin_alloca(bytes);  // NOLINT(clang-analyzer-optin.portability.UnixAPI)
  // Keeps the padding, which nothing reads.
  asm volatile("" : : "r"(padding) : "memory");
  choose_secret_number();
}

}  // namespace

extern "C" [[noreturn]] void start() {
  // The sweep, then its first depths again, with the generator far on: a
  // secret that followed from anything but the seed would differ.
  for (int draw = 0; draw < secret_sweep + secret_repeats; ++draw) {
    choose_below(16 * static_cast<std::size_t>(draw % secret_sweep));
    // The whole value, so that a secret far outside the range shows as it is.
    (void)print_one("%lld\n", secret_number);
  }
  (void)fflush(__acrt_iob_func(standard_output_index));
  exit(0);
}
