// Small helpers the readers share for noting a field that differs from its value.
#pragma once

#include "platform/isam_interop/reader.h"

inline void expect_field(Findings& f, const char* where, const char* field, unsigned long got,
                         unsigned long want) {
  if (got != want) f.note("%s: %s is %lu, expected %lu", where, field, got, want);
}

// The growth fields of a data or host header: the logical end lies on the item
// grid, the physical end is not below it, and the allocated stretch is in the file.
void check_ends(const Bytes& file, const HeaderBlock& h, std::uint32_t area, Findings& f);
