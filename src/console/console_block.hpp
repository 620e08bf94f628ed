#pragma once

#include <cstddef>

// The POSIX console buffers its output in one block of this size, written
// whole when it is full, and reads its input in as large a block. The tests
// count its writes by it. Both blocks are most of the memory the game holds of
// its own, so the size trades cpu (a write or a read for each block) for
// memory. Side by side over a million turns (bench/run's first workload), the
// game's cpu time over the baseline's was 0.14 at 4 KiB, 0.13 at 8, 0.12 at
// 16, 0.11 at 32 and at 64 (medians of 41 interleaved runs, three times over,
// on a busy machine), and its private memory 0.96, 1.04, 1.19, 1.50 and 2.1
// times the baseline's. 16 KiB is the cheapest in cpu within 1.2 times.
inline constexpr std::size_t console_block_size = std::size_t{16} << 10;
