#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "../game/state.hpp"
#include "console.hpp"
#include "reader.hpp"

// Output is held in one block and leaves when the block is full, when the game
// is about to wait for input and when it ends: with the guesses waiting in a
// pipe or a file a game of many turns costs a few large writes, and a prompt
// still shows before every wait.

namespace {

constexpr std::size_t block_size = std::size_t{1} << 16;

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

bool put(const char* bytes, std::size_t count) {
  bool ok = true;
  if (count > block_size - output_used) {
    ok = flush_block();
    if (count > block_size) {
      return write_all(bytes, count) && ok;
    }
  }
  std::memcpy(output_bytes + output_used, bytes, count);
  output_used += count;
  return ok;
}

// Writes the decimal digits of value, with a minus sign when negative, into
// the end of text; returns where they begin.
char* format_decimal(std::int32_t value, char* end) {
  // Unsigned, so that the lowest value has a magnitude too.
  auto magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    magnitude = 0U - magnitude;
  }
  char* digits = end;
  do {
    *--digits = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) {
    *--digits = '-';
  }
  return digits;
}

// True when a read of standard input would return at once.
bool input_is_waiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0;
}

bool refill_from_stdin(input& in) {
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

// Writes format with value in place of its "%d" into the block; returns the
// count of characters, or -1 when a write failed.
int write_expansion(const char* format, std::int64_t value) {
  bool ok = true;
  std::size_t count = 0;
  const char* text = format;
  while (const char* percent = std::strchr(text, '%')) {
    const auto plain = static_cast<std::size_t>(percent - text);
    ok = put(text, plain) && ok;
    count += plain;
    if (percent[1] == 'd') {
      char digits[16];
      char* const end = digits + sizeof digits;
      const char* const first = format_decimal(static_cast<std::int32_t>(value), end);
      const auto length = static_cast<std::size_t>(end - first);
      ok = put(first, length) && ok;
      count += length;
      text = percent + 2;
    } else {
      // No conversion the game uses: written as it stands.
      ok = put(percent, 1) && ok;
      ++count;
      text = percent + 1;
    }
  }
  const std::size_t rest = std::strlen(text);
  ok = put(text, rest) && ok;
  count += rest;
  return ok ? static_cast<int>(count) : -1;
}

// The game writes the same few constant texts with the same values over and
// over: each is expanded once, remembered, and from then on copied whole.
// Over a long batch of turns that saves most of the cost of the output.
struct expansion {
  const char* format = nullptr;
  std::int64_t value = 0;
  std::size_t length = 0;
  // Copied whole, whatever the length, since a fixed size copies fastest.
  char bytes[64] = {};
};

constexpr std::size_t remembered = 4;
expansion expansions[remembered];
std::size_t expansions_used = 0;

const expansion* find_expansion(const char* format, std::int64_t value) {
  for (std::size_t i = 0; i < expansions_used; ++i) {
    if (expansions[i].format == format && expansions[i].value == value) {
      return &expansions[i];
    }
  }
  return nullptr;
}

// Makes room in the block for a whole expansion, so that one written there
// lies in one piece.
bool make_room() { return block_size - output_used >= sizeof expansion::bytes || flush_block(); }

int put_expansion(const expansion& known) {
  const bool ok = make_room();
  std::memcpy(output_bytes + output_used, known.bytes, sizeof known.bytes);
  output_used += known.length;
  return ok ? static_cast<int>(known.length) : -1;
}

constinit input standard_input{input_bytes, input_bytes, refill_from_stdin};

}  // namespace

int show_message(const char* format, std::int64_t value) {
  if (const expansion* known = find_expansion(format, value)) {
    return put_expansion(*known);
  }
  const bool ok = make_room();
  const std::size_t start = output_used;
  const int count = write_expansion(format, value);
  // With room made first, a short expansion is written without a flush and
  // so lies whole in the block.
  if (count >= 0 && static_cast<std::size_t>(count) <= sizeof expansion::bytes &&
      expansions_used < remembered) {
    expansion& learnt = expansions[expansions_used++];
    learnt.format = format;
    learnt.value = value;
    learnt.length = static_cast<std::size_t>(count);
    std::memcpy(learnt.bytes, output_bytes + start, learnt.length);
  }
  return ok ? count : -1;
}

int read_guess() {
  std::int32_t value = 0;
  const int result = scan_decimal(standard_input, value);
  if (result == scan_converted) {
    guess = value;
  }
  return result;
}

void flush_output() { (void)flush_block(); }
