// Available space: the free space of the protected drives in the drive space
// window (shell/screen_layout.h).
#pragma once

#include <cstddef>

struct DiskFree;

// The drive space window shows at most this many drives, the first in key 8
// (protection number) order.
constexpr int free_space_drives = 6;

// Fills the drive space window when it is shown; nothing otherwise.
void show_free_space();

// One drive's line "%c:%-12s%9ld %5.1f": letter, label, free bytes (scaled in
// the 9 columns when they need more), the free part in percent with one
// decimal. A drive that reports no clusters has no percentage; one whose free
// space DOS cannot report (free null) shows the letter and label alone.
void free_space_line(char letter, const char* label, const DiskFree* free, char* out, std::size_t size);
