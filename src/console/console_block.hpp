#pragma once

#include <cstddef>

// The POSIX console buffers its output in one block of this size, written
// whole when it is full, and reads its input in as large a block. The tests
// count its writes by it. Both blocks are most of the memory the game holds of
// its own: at 8 KiB a long batch of turns costs hardly more cpu than at 64 KiB,
// in 16 KiB of memory where 64 KiB blocks take 128 KiB; at 4 KiB its writes
// begin to cost.
inline constexpr std::size_t console_block_size = std::size_t{8} << 10;
