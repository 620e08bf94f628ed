#pragma once

#include <cstddef>

// The POSIX console buffers its output in one block of this size, written
// whole when it is full, and reads its input in as large a block. The tests
// count its writes by it.
inline constexpr std::size_t console_block_size = std::size_t{1} << 16;
