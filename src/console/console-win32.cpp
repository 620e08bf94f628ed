// The console exchange of the Windows image, over the universal C runtime's
// stdio.

#include <cstdint>

#include "console.hpp"
#include "reader.hpp"
#include "standard_input.hpp"
#include "stdio-win32.hpp"

namespace {

constexpr int standard_input_descriptor = 0;

// What one read may take; a read returns what the pipe or console holds, so
// the game never waits for more than is there.
unsigned char input_bytes[4096];

bool refill_from_stdin(input_window& in) {
  // The game is about to wait, so the player must see everything first.
  (void)fflush(__acrt_iob_func(standard_output_index));
  // The runtime's own "%d" would wrap numbers beyond 32 bits, so the bytes of
  // standard input go to the project's reader instead.
  const int count = _read(standard_input_descriptor, input_bytes, sizeof input_bytes);
  if (count <= 0) {
    return false;
  }
  in.next = input_bytes;
  in.end = input_bytes + count;
  return true;
}

}  // namespace

// Empty until the first read. Set at build time, so its three addresses are
// absolute ones that the loader fixes up wherever it places the image.
constinit input_window standard_input{input_bytes, input_bytes, refill_from_stdin};

// Standard output stays in the runtime's text mode, so each line feed is
// written as a carriage return and a line feed. Over a pipe the runtime
// buffers the text, so the game flushes before it waits; at the end the
// runtime's exit, which the start routine calls, flushes it too.
int show_message(const char* format, std::int64_t value) { return print_one(format, value); }

void flush_output() { (void)fflush(__acrt_iob_func(standard_output_index)); }
