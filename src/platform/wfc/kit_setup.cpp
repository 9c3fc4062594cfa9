// init_wfc and the functions the program installs: memory and attributes.
#include <new>

#include "platform/wfc/wfc_internal.h"

namespace {

// Returns null instead of throwing, which is how callers such as mf_def notice failure.
void* heap_allocate(std::size_t size) { return ::operator new(size, std::nothrow); }

int heap_release(void* block) {
    ::operator delete(block);
    return -1;
}

int plain_map(int logical) { return logical >= 0 && logical <= 255 ? logical : -1; }

void* (*allocate_fn)(std::size_t) = heap_allocate;
int (*release_fn)(void*) = heap_release;
int (*attr_map)(int) = plain_map;

}  // namespace

void init_wfc() {
    stack_forget();
    set_mf_markers(true);
}

void install_kit_attributes(int (*map)(int logical)) { attr_map = map ? map : plain_map; }

void install_kit_memory(void* (*allocate)(std::size_t size), int (*release)(void* block)) {
    // The two are taken only as a pair, since a block must go back to the allocator it came from.
    // For the same reason, install them before the kit holds any block.
    if (allocate && release) {
        allocate_fn = allocate;
        release_fn = release;
    } else {
        allocate_fn = heap_allocate;
        release_fn = heap_release;
    }
}

void* wfc_alloc(std::size_t size) { return allocate_fn(size); }

void wfc_release(void* block) {
    // An installed release function is never handed null.
    if (block) release_fn(block);
}

int wfc_video_attr(int logical) {
    int v = attr_map(logical);
    // Anything outside a byte becomes -1, so callers need only test for a negative result.
    return v >= 0 && v <= 255 ? v : -1;
}
