#pragma once

// How many secrets the secret tests count, and the bounds on each number's
// count, for the native game and for the Windows image on its runtime alike.
// The secrets come from seeds 16 bytes of stack apart. The sample is fixed;
// the bounds are sized as if the generator were fair chance. Over 11,500 fair
// draws each number comes up 620 to 922 times but for odds of 2.2e-7 in all
// (exact binomial tails, split evenly over the 30 ends). They are sized to
// catch a number with a chance of 3/32 or more, 45/32 of the fair 1/15, as 1
// and 2 have from (rand() & 31) % 15 + 1: it stays at or below 922 with odds
// of 1.8e-7. On the low side a chance of 0.044 or less is caught as surely. A
// quarter of one in a million leaves room for glibc's draws from seeds 16
// apart, whose counts spread some 2% more than chance would; the Windows
// runtime's first draws from such seeds step evenly round their range, and
// spread far less. A number that never comes up, and any value outside 1 to
// 15, fail at once.
inline constexpr int secret_sample = 11500;
inline constexpr int secret_fewest = 620;
inline constexpr int secret_most = 922;

// How many secrets the Windows test program draws, at stack depths 16 bytes
// apart; its first secret_sample are counted as above. The runtime's first
// draw after srand(s) is bits 16 to 30 of x = s * 214013 + 2531011, so seeds
// 16 apart step x by 16 * 214013 modulo 2^31, and the draw walks round its
// range by some 52.25 a seed, each lap landing a little off the last. A run of
// n such seeds puts x in every stretch of 2^16, one value of the draw each,
// once the widest gap between the places x lands is at most 2^16, whatever
// the first seed: from n = 38,256 on, where it is 56,848. So the sweep makes
// every one of the 32,768 first draws, 32,760 to 32,767 among them, where a
// draw divided by RAND_MAX / 15 gives 16. The test works the gap out again.
inline constexpr int secret_sweep = 40000;

// How many of the sweep's first depths the Windows test program draws at
// again after the sweep: with a chance of 1/15 that two draws agree, this
// many agree by chance with odds of some 1e-301.
inline constexpr int secret_repeats = 256;
