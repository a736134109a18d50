// SPDX-License-Identifier: MIT
// Reads one count the way "%d" does: white space (line ends too) is skipped,
// then an optional sign and decimal digits. Reading stops at the first
// character that cannot belong to the number, which is left unread. Never
// overflows: a number outside the signed 32-bit range is read to its last
// digit and reported as such. Input that has ended stays ended: once the
// stream has met its end, no read looks at it again.
#pragma once

#include <cstdint>
#include <cstdio>

enum class CountRead {
    ok,            // `count` holds the number read
    not_a_number,  // no digit where the number should be, or input ended
    out_of_range,  // digits that do not fit a signed 32-bit count
};

// Reads from `in`; sets `count` only when the read is ok.
CountRead read_count(std::FILE* in, std::int32_t& count);
