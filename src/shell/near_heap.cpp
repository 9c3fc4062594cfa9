// The near heap: a 64 KiB arena of blocks, each a 16-byte header and its
// payload, laid end to end; the first fitting free block is split, and free
// neighbours are joined when a block comes back.
//
// Block header (16 bytes, at the start of every block)
//   OFFSET SIZE  FIELD
//        0    4  block size, header included, a multiple of 16
//        4    4  1 when in use, 0 when free
//        8    8  unused (keeps payloads 16-byte aligned)
#include <cstdint>
#include <cstring>

#include "shell/kit_memory.h"

namespace {

constexpr std::size_t header_size = 16;
constexpr std::size_t granule = 16;

alignas(16) unsigned char arena[near_heap_size];
bool arena_ready = false;

struct Header {
    std::uint32_t size;
    std::uint32_t used;
};

Header read_header(std::size_t at) {
    Header h;
    std::memcpy(&h.size, arena + at, 4);
    std::memcpy(&h.used, arena + at + 4, 4);
    return h;
}

void write_header(std::size_t at, Header h) {
    std::memcpy(arena + at, &h.size, 4);
    std::memcpy(arena + at + 4, &h.used, 4);
}

void ready() {
    if (arena_ready) return;
    write_header(0, Header{static_cast<std::uint32_t>(near_heap_size), 0});
    arena_ready = true;
}

// Calls visit(at, header) for each block in order until it returns true;
// a damaged header (a block written past its end) ends the walk.
template <class Visit>
void walk(Visit visit) {
    ready();
    for (std::size_t at = 0; at < near_heap_size;) {
        Header h = read_header(at);
        if (h.size < header_size || h.size % granule || h.size > near_heap_size - at) return;
        if (visit(at, h)) return;
        at += h.size;
    }
}

// Joins every run of free blocks into one.
void join_free() {
    walk([](std::size_t at, Header h) {
        for (std::size_t next = at + h.size; !h.used && next < near_heap_size; next = at + h.size) {
            Header n = read_header(next);
            if (n.used || n.size < header_size || n.size > near_heap_size - next) break;
            h.size += n.size;
        }
        write_header(at, h);
        return false;
    });
}

}  // namespace

void* near_alloc(std::size_t size) {
    if (size == 0 || size > near_heap_size) return nullptr;
    std::size_t need = header_size + (size + granule - 1) / granule * granule;
    void* found = nullptr;
    walk([&](std::size_t at, Header h) {
        if (h.used || h.size < need) return false;
        if (h.size - need >= header_size + granule) {
            write_header(at + need, Header{static_cast<std::uint32_t>(h.size - need), 0});
            h.size = static_cast<std::uint32_t>(need);
        }
        h.used = 1;
        write_header(at, h);
        found = arena + at + header_size;
        return true;
    });
    return found;
}

void near_free(void* block) {
    auto* p = static_cast<unsigned char*>(block);
    if (!p || p < arena + header_size || p >= arena + near_heap_size) return;
    // Only the start of a block in use is taken back.
    bool freed = false;
    walk([&](std::size_t at, Header h) {
        if (arena + at + header_size != p) return false;
        if (h.used) {
            h.used = 0;
            write_header(at, h);
            freed = true;
        }
        return true;
    });
    if (freed) join_free();
}

std::size_t near_heap_free() {
    std::size_t total = 0;
    walk([&](std::size_t, Header h) {
        if (!h.used) total += h.size - header_size;
        return false;
    });
    return total;
}

std::size_t near_heap_largest() {
    std::size_t largest = 0;
    walk([&](std::size_t, Header h) {
        if (!h.used && h.size - header_size > largest) largest = h.size - header_size;
        return false;
    });
    return largest;
}
