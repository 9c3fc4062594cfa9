// The far heap: large zero-filled tables (the directory table, tag entries,
// name tables, report buffers).
#pragma once

#include <cstddef>

// The text the program ends with when the far heap is exhausted.
inline constexpr const char far_heap_exhausted[] = "Out of memory in far heap!";

// A zero-filled block of size bytes. When the heap cannot give it, the program
// ends through shut_down with "Out of memory in far heap!" (exit code 1): the
// result is never null.
void* far_alloc(std::size_t size);

// Gives a block from far_alloc back; null is ignored.
void far_free(void* block);
