// Kept in a file of their own: the compiler then pairs a new with its delete
// and never sees a free of what operator new handed out.
#include "refused_allocation.h"

#include <cstdlib>
#include <new>

bool refuse_allocation = false;

void* operator new(std::size_t size) {
    void* p = refuse_allocation ? nullptr : std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
