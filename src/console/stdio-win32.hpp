#pragma once

// The few functions of the universal C runtime that the Windows image and its
// test programs use. They link no C runtime start-up and import from the
// runtime's DLLs alone, so the functions are declared here rather than taken
// from headers that would bring more along.

#include <cstdarg>
#include <cstdint>

// The runtime's FILE, only ever handled through pointers.
struct stream;

// The runtime's own names, reserved for it.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
__declspec(dllimport) stream* __acrt_iob_func(unsigned index);
__declspec(dllimport) int __stdio_common_vfprintf(std::uint64_t options, stream* out,
                                                  const char* format, void* locale,
                                                  va_list arguments);
__declspec(dllimport) int fflush(stream* out);
__declspec(dllimport) int _read(int descriptor, void* bytes, unsigned count);
// Flushes the runtime's streams and ends the whole process.
[[noreturn]] __declspec(dllimport) void exit(int status);
}
// NOLINTEND(bugprone-reserved-identifier)

// What __acrt_iob_func takes for standard output.
inline constexpr unsigned standard_output_index = 1;

// Options word 0: the runtime's default behaviour.
inline constexpr std::uint64_t default_options = 0;

// Writes format to standard output, as printf does with value for its one
// argument; returns what printf returns. On x86-64 Windows a va_list points at
// the arguments' 8-byte slots in a row, so value is the one slot, and a "%d"
// takes its low 32 bits. Taken by reference, so the slot is the caller's own,
// with no copy.
inline int print_one(const char* format, const std::int64_t& value) {
  return __stdio_common_vfprintf(default_options, __acrt_iob_func(standard_output_index), format,
                                 nullptr,
                                 reinterpret_cast<va_list>(const_cast<std::int64_t*>(&value)));
}
