// The window kit's memory: one reserved full-screen buffer and the near heap.
//
// The reserved buffer (4000 bytes, one 80x25 screen of character-attribute
// cells) goes to one 4000-byte request of the kit at a time, so the kit can
// always save the whole screen under one full-screen save-under window
// however little near heap is left. Everything else comes from the near
// heap, a bounded arena of 64 KiB whose free space the memory report shows.
#pragma once

#include <cstddef>

constexpr std::size_t reserved_buffer_size = 4000;
constexpr std::size_t near_heap_size = 64 * 1024;

// The kit's allocation: a request of exactly 4000 bytes gets the reserved
// buffer while it is free (marking it taken); every other request, and a
// 4000-byte one while the buffer is taken, goes to the near heap. Null when
// the near heap cannot give it.
void* kit_alloc(std::size_t size);
// The matching release: the reserved buffer is marked free, any other block
// of the near heap goes back to it; anything else is ignored. Always -1,
// which the kit takes as success.
int kit_release(void* block);
// Whether the reserved buffer is free (it is at start).
bool reserved_buffer_free();
// Makes kit_alloc and kit_release the window kit's memory functions.
void install_kit_allocator();

// The near heap. near_alloc gives a block of at least size bytes aligned for
// any type, or null; near_free gives it back (null and foreign pointers are
// ignored).
void* near_alloc(std::size_t size);
void near_free(void* block);
// Bytes that could still be allocated, in all, and the largest single block
// near_alloc would give now.
std::size_t near_heap_free();
std::size_t near_heap_largest();
