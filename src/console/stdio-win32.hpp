#pragma once

// The few functions of the universal C runtime's stdio that the Windows image
// uses. It links no C runtime start-up and imports from the runtime's DLLs
// alone, so they are declared here rather than taken from headers that would
// bring more along.

#include <cstdarg>
#include <cstdint>

// The runtime's FILE, only ever handled through pointers.
struct stream;

extern "C" {
__declspec(dllimport) stream* __acrt_iob_func(unsigned index);
__declspec(dllimport) int __stdio_common_vfprintf(std::uint64_t options, stream* out,
                                                  const char* format, void* locale,
                                                  va_list arguments);
__declspec(dllimport) int fflush(stream* out);
__declspec(dllimport) int _read(int descriptor, void* bytes, unsigned count);
}

// What __acrt_iob_func takes for standard output.
inline constexpr unsigned standard_output_index = 1;

// Options word 0: the runtime's default behaviour.
inline constexpr std::uint64_t default_options = 0;
