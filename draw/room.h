// SPDX-License-Identifier: MIT
// The working memory of the draw's forms, from malloc: where there is too
// little, a null Room comes back, never an exception, and the draw refuses.
// (GCC's operator new(std::nothrow) calls the throwing new, and when the
// heap cannot grow even the exception cannot be made: the process would be
// aborted.) A Room releases its memory when it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#if defined(__linux__)
#include <sys/mman.h>
#endif

struct ReleaseRoom {
    void operator()(void* memory) const { std::free(memory); }
};

template <class T>
using Room = std::unique_ptr<T[], ReleaseRoom>;

// Asks for large pages under a large room, where the system gives them on
// request: Linux, with transparent huge pages set to "madvise" as Debian
// sets them. Each first touch of a fresh 4 KiB page cost about 0.6 ms a
// MiB on this machine, of a 2 MiB page 0.14; a hint only, which changes
// no byte of the room.
inline void prefer_large_pages(void* memory, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t large_page = std::size_t{2} << 20;
    if (memory == nullptr || bytes < 2 * large_page) return;
    constexpr std::uintptr_t page = 4096;
    const auto start = (reinterpret_cast<std::uintptr_t>(memory) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) & ~(page - 1);
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)bytes;
#endif
}

// Room for `count` entries, uninitialised; null when it cannot be had.
template <class T>
Room<T> obtain_room(std::size_t count) {
    if (count > SIZE_MAX / sizeof(T)) return Room<T>();
    Room<T> room(static_cast<T*>(std::malloc(count * sizeof(T))));
    prefer_large_pages(room.get(), count * sizeof(T));
    return room;
}

// Room for `count` entries, all zero: fresh pages from the system cost
// nothing until they are touched.
template <class T>
Room<T> obtain_zeroed_room(std::size_t count) {
    Room<T> room(static_cast<T*>(std::calloc(count, sizeof(T))));
    if (room) prefer_large_pages(room.get(), count * sizeof(T));
    return room;
}
