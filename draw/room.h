// SPDX-License-Identifier: MIT
// The working memory of the draw's forms: takes a count of entries, gives
// them uninitialised (or zeroed), or a null Room where there is too little
// memory, and the draw then refuses. A Room releases its memory when it
// goes.
//
// From malloc rather than operator new(std::nothrow), which is built on
// the throwing new: linking it would bring the C++ runtime's exception
// machinery into a tool that throws nothing.
//
// Rooms take the pages the system gives by default and ask for no large
// ones: where a virtual machine hands freed memory back to its host, a
// fresh large page is slower to touch first than as many small ones.
// Every form touches the whole of each room it asks for, so on Linux the
// pages of a large room are set up as it is obtained, in one call, rather
// than one fault at a time as they are first touched: each fault is a trap
// into the kernel, dearer still on a virtual machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

struct ReleaseRoom {
    void operator()(void* memory) const { std::free(memory); }
};

template <class T>
using Room = std::unique_ptr<T[], ReleaseRoom>;

namespace room_detail {

// Sets up the whole pages of the `bytes` at `start`, where the system can
// and the room is large enough to gain by it: below a MiB there are too few
// faults to save. Where it cannot, nothing changes: the pages come as they
// are touched.
inline void set_up_pages([[maybe_unused]] void* start, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::size_t smallest = std::size_t{1} << 20;
    if (bytes < smallest) return;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const auto page_mask = static_cast<std::uintptr_t>(page) - 1;
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (at + page_mask) & ~page_mask;
    const std::uintptr_t end = (at + bytes) & ~page_mask;
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

template <class T>
Room<T> set_up(T* room, std::size_t count) {
    if (room != nullptr) set_up_pages(room, count * sizeof(T));
    return Room<T>(room);
}

}  // namespace room_detail

// Room for `count` entries, uninitialised; null when it cannot be had.
template <class T>
Room<T> obtain_room(std::size_t count) {
    // No object may be larger than PTRDIFF_MAX bytes.
    if (count > PTRDIFF_MAX / sizeof(T)) return Room<T>();
    return room_detail::set_up(static_cast<T*>(std::malloc(count * sizeof(T))), count);
}

// Room for `count` entries, all zero: calloc clears none of the fresh
// pages it takes from the system, which come zero.
template <class T>
Room<T> obtain_zeroed_room(std::size_t count) {
    return room_detail::set_up(static_cast<T*>(std::calloc(count, sizeof(T))), count);
}
