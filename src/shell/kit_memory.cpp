/*
 * Serves the window kit from one static screen buffer first, then from the near heap, with
 * reserved_taken recording who holds the buffer.
 */
#include "shell/kit_memory.h"

#include "platform/wfc/wfc.h"

namespace {

alignas(16) unsigned char reserved_buffer[reserved_buffer_size];
bool reserved_taken = false;

}  // namespace

void* kit_alloc(std::size_t size) {
    if (size == reserved_buffer_size && !reserved_taken) {
        reserved_taken = true;
        return reserved_buffer;
    }
    return near_alloc(size);
}

int kit_release(void* block) {
    // The address alone tells the static buffer apart; it must never reach near_free.
    if (block == reserved_buffer) reserved_taken = false;
    else near_free(block);
    return -1;
}

bool reserved_buffer_free() { return !reserved_taken; }

void install_kit_allocator() { install_kit_memory(kit_alloc, kit_release); }
