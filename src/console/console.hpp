#pragma once

#include <cstdint>

// Writes format to standard output, with the low 32 bits of value in place of
// its "%d", if it has one; it holds no other conversion. Returns the count of
// characters written, negative when the output failed. Output may be buffered
// until the game waits for input or calls flush_output. format must be a text
// that never changes, such as a constant: what it expands to may be cached.
int show_message(const char* format, std::int64_t value);

// Reads one decimal integer from standard input into guess. Returns 1 when a
// number was read, 0 when the next characters after white space are no
// number, and a negative value at the end of input or on a read error.
int read_guess();

// Writes out whatever show_message has buffered.
void flush_output();
