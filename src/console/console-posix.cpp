#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "console.hpp"
#include "console_block.hpp"
#include "reader.hpp"
#include "standard_input.hpp"

// Output is buffered in one block, which is flushed when it is full, when the
// game is about to wait for input and when it ends: with the guesses waiting
// in a pipe or a file a game of many turns costs a few large writes, and a
// prompt still shows before every wait.

namespace {

constexpr std::size_t block_size = console_block_size;

char output_bytes[block_size];
std::size_t output_used = 0;

unsigned char input_bytes[block_size];

// Returns false when the bytes could not all be written. They are dropped
// then: there is nobody to tell, and the game goes on to its normal end.
bool write_all(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, count);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool flush_block() {
  const bool ok = write_all(output_bytes, output_used);
  output_used = 0;
  return ok;
}

// True when a read of standard input would return at once.
bool input_is_waiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0;
}

bool refill_from_stdin(input_window& in) {
  // Before the game waits, the player must see everything written so far.
  if (!input_is_waiting()) {
    (void)flush_block();
  }
  ssize_t count = 0;
  do {
    count = read(STDIN_FILENO, input_bytes, sizeof input_bytes);
  } while (count < 0 && errno == EINTR);
  if (count <= 0) {
    return false;
  }
  in.next = input_bytes;
  in.end = input_bytes + count;
  return true;
}

// The game writes the same few constant texts with the same values over and
// over: each is expanded once, cached in a slot, and from then on copied whole.
// Over a long batch of turns that saves most of the cost of the output.
struct expansion {
  const char* format = nullptr;
  std::int64_t value = 0;
  std::size_t length = 0;
  // Copied whole, whatever the length, since a fixed size copies fastest.
  char bytes[64] = {};
};

// put_expansion copies a slot whole into the room make_room leaves, and the
// block's end is the most room there is.
static_assert(block_size >= sizeof expansion::bytes,
              "the output block must hold a whole cached expansion");

constexpr std::size_t expansion_slots = 4;
expansion expansions[expansion_slots];
std::size_t expansions_used = 0;

// A slot not yet used holds no format, which no text matches.
const expansion* find_expansion(const char* format, std::int64_t value) {
  for (const expansion& known : expansions) {
    if (known.format == format && known.value == value) {
      return &known;
    }
  }
  return nullptr;
}

void cache_expansion(const char* format, std::int64_t value, const char* bytes,
                     std::size_t length) {
  if (length > sizeof expansion::bytes || expansions_used == expansion_slots) {
    return;
  }
  expansion& learnt = expansions[expansions_used++];
  learnt.format = format;
  learnt.value = value;
  learnt.length = length;
  std::memcpy(learnt.bytes, bytes, length);
}

// Makes room in the block for a whole cached expansion.
bool make_room() { return block_size - output_used >= sizeof expansion::bytes || flush_block(); }

int put_expansion(const expansion& known) {
  const bool ok = make_room();
  std::memcpy(output_bytes + output_used, known.bytes, sizeof known.bytes);
  output_used += known.length;
  return ok ? static_cast<int>(known.length) : -1;
}

// Formats into what is left of the block; returns the length of the whole
// expansion, which did not fit when it is not below the room given, since the
// formatter also writes a terminating zero.
int format_into_block(const char* format, int value) {
  return std::snprintf(output_bytes + output_used, block_size - output_used, format, value);
}

// Expands format with the platform's formatter into the block, and caches a
// short expansion. A text longer than the whole block, which the game never
// writes, goes straight to standard output after the block.
// Out of line, since it runs a few times a game: what runs every turn is then
// short enough to go inline into the game's loop.
[[gnu::noinline]] int expand(const char* format, std::int64_t value) {
  // "%d" takes the low 32 bits.
  const auto low_bits = static_cast<int>(value);
  int count = format_into_block(format, low_bits);
  if (count < 0) {
    return -1;
  }
  bool ok = true;
  if (static_cast<std::size_t>(count) >= block_size - output_used) {
    ok = flush_block();
    count = format_into_block(format, low_bits);
    if (static_cast<std::size_t>(count) >= block_size) {
      // The game's texts are short, but show_message promises any text whole,
      // as the Windows console writes it, so one the block cannot hold is
      // written past it rather than cut short.
      const int written = dprintf(STDOUT_FILENO, format, low_bits);
      return ok && written >= 0 ? count : -1;
    }
  }
  cache_expansion(format, value, output_bytes + output_used, static_cast<std::size_t>(count));
  output_used += static_cast<std::size_t>(count);
  return ok ? count : -1;
}

}  // namespace

constinit input_window standard_input{input_bytes, input_bytes, refill_from_stdin};

int show_message(const char* format, std::int64_t value) {
  if (const expansion* known = find_expansion(format, value)) {
    return put_expansion(*known);
  }
  return expand(format, value);
}

void flush_output() { (void)flush_block(); }
