/*
 * Wraps calloc and free, asking for one byte at size 0, where calloc may return null.
 */
#include "shell/far_heap.h"

#include <cstdlib>

#include "shell/program_end.h"

void* far_alloc(std::size_t size)
{
    void* block = std::calloc(size == 0 ? 1 : size, 1);
    if (block == nullptr)
        call_shut_down(far_heap_exhausted);
    return block;
}

void far_free(void* block)
{
    std::free(block);
}
