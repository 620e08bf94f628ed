// Usage: input_count
//
// Reads standard input to its end as the Windows image reads it, with the
// runtime's _read on descriptor 0 in the mode the runtime opens it in, text,
// and writes how many bytes that gave. The game takes a byte that ends the
// input and one that is no number alike, so only a reader of its own can show
// where the runtime ends the input. Like the image, it links no C runtime
// start-up: the loader enters start.

#include <cstdint>

#include "console/stdio-win32.hpp"

namespace {

unsigned char input_bytes[4096];

}  // namespace

extern "C" [[noreturn]] void start() {
  std::int64_t total = 0;
  for (int count = 0; (count = _read(0, input_bytes, sizeof input_bytes)) > 0;) {
    total += count;
  }
  (void)print_one("%lld", total);
  (void)fflush(__acrt_iob_func(standard_output_index));
  exit(0);
}
