// The allocation functions of the rules test binary, which can refuse every
// allocation so that running out of memory can be tried.
#pragma once

// While true, operator new fails with std::bad_alloc.
extern bool refuse_allocation;
