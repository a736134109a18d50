// SPDX-License-Identifier: MIT
// The tool's only source of chance: a linear congruential generator with a
// 64-bit state that yields 31-bit values. seed_random() must be called once,
// before the first draw; the same seed always gives the same sequence.
// The generator can also be moved ahead many steps at once and stepped
// back, so that a draw can be run backwards from its end.
// The state is process-wide and unguarded: use from one thread only.
#pragma once

#include <cstdint>
#include <span>

// Seeds the generator from the calendar time in whole seconds since the
// epoch, taken modulo 2^32.
void seed_random(std::uint32_t seconds);

// Advances the generator one step and gives a value in [0, 2^31 - 1].
std::int32_t next_random31();

// Gives next_random31() modulo n, a value in [0, n - 1], for n >= 1.
// For n == 0 gives 0 without advancing the generator. Requires n >= 0.
std::int32_t draw_index(std::int32_t n);

// How a batch of indices is drawn: one state at a time, or eight states
// side by side in AVX2 registers, which only x86-64 has and which the
// caller must know this processor runs. Both give the same indices.
enum class IndexLanes : std::uint8_t { plain, avx2 };

// Fills `indices` as that many calls draw_index(n), draw_index(n - 1), ...
// would, in that order, and leaves the generator where they would: one
// call for a batch of draws, whose states need not wait on each other.
// Requires n >= indices.size().
void draw_indices(std::span<std::uint32_t> indices, std::int32_t n, IndexLanes lanes);

// Moves the generator `steps` steps ahead, where that many calls to
// next_random31() would leave it, in time that grows with log(steps).
void skip_random(std::uint64_t steps);

// Takes back the latest step: gives what the latest draw_index(n) gave and
// leaves the generator as it was before that call. Requires n >= 1.
std::int32_t undo_draw_index(std::int32_t n);

// Takes back what draw_indices(indices, n, lanes) did: steps back as many
// times as `indices` has entries, latest first, and fills `indices` with
// what those calls gave, as undo_draw_index() would one at a time.
// Requires n >= indices.size().
void undo_draw_indices(std::span<std::uint32_t> indices, std::int32_t n, IndexLanes lanes);
