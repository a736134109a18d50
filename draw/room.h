// SPDX-License-Identifier: MIT
// The working memory of the draw's forms, from malloc: where there is too
// little, a null Room comes back, never an exception, and the draw refuses.
// (GCC's operator new(std::nothrow) calls the throwing new, and when the
// heap cannot grow even the exception cannot be made: the process would be
// aborted.) A Room releases its memory when it goes.
//
// Rooms take the pages the system gives by default and ask for no large
// ones: where a virtual machine hands freed memory back to its host, as the
// benchmark machine's does, a fresh 2 MiB page cost 1.2-2.6 ms a MiB at
// first touch against 0.7 for 4 KiB pages, and 10^8 of 2147483647 took
// 0.87-0.94 of the time on small pages that it took on large ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

struct ReleaseRoom {
    void operator()(void* memory) const { std::free(memory); }
};

template <class T>
using Room = std::unique_ptr<T[], ReleaseRoom>;

// Room for `count` entries, uninitialised; null when it cannot be had.
template <class T>
Room<T> obtain_room(std::size_t count) {
    if (count > SIZE_MAX / sizeof(T)) return Room<T>();
    return Room<T>(static_cast<T*>(std::malloc(count * sizeof(T))));
}

// Room for `count` entries, all zero: fresh pages from the system cost
// nothing until they are touched.
template <class T>
Room<T> obtain_zeroed_room(std::size_t count) {
    return Room<T>(static_cast<T*>(std::calloc(count, sizeof(T))));
}
