#pragma once

#include "game/range.hpp"

// The secrets counted, from seeds 16 bytes of stack apart, natively and on
// the Windows runtime, and the bounds on each number's count. For fair draws
// a count leaves 620..922 with odds of 2.2e-7 in all (exact binomial tails);
// a number drawn with a chance of 3/32, as (rand() & 31) % 15 + 1 draws 1 and
// 2, stays within them with odds of 1.8e-7. The margin leaves room for
// glibc's draws from such seeds, which spread some 2% more than chance.
static_assert(range_top == 15, "the bounds below are worked out for secrets from 1 to 15");
inline constexpr int secret_sample = 11500;
inline constexpr int secret_fewest = 620;
inline constexpr int secret_most = 922;

// The depths the Windows test program draws at. Its runtime's first draw
// after srand(s) is bits 16..30 of s * 214013 + 2531011; from 38,256 seeds 16
// apart on, the widest gap between those states is at most 2^16, so the sweep
// makes every first draw, 32,760..32,767 among them, where rand() / (RAND_MAX
// / 15) gives 16. The test works the gap out again.
inline constexpr int secret_sweep = 40000;

// How many of the sweep's first depths the Windows test program draws at
// again after the sweep: with a chance of 1/15 that two draws agree, this
// many agree by chance with odds of some 1e-301.
inline constexpr int secret_repeats = 256;
