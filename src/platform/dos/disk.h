// Drive selection and free space.
#pragma once

#include <cstdint>

// Makes drive n (1 = A) current through DOS and reads the current drive back:
// 0 when drive n is now current, else 1.
int select_drive(int n);

// Free space of a drive. Counts are 64-bit: nothing is truncated on drives of
// any size.
struct DiskFree {
    uint16_t drive = 0;              // 1 = A
    uint64_t total_clusters = 0;
    uint64_t free_clusters = 0;
    uint32_t bytes_per_cluster = 0;  // sectors per cluster x bytes per sector
    uint64_t total_bytes() const { return total_clusters * bytes_per_cluster; }
    uint64_t free_bytes() const { return free_clusters * bytes_per_cluster; }
};
// n: 0 the current drive, 1 = A. 1 when the drive is invalid (or does not
// answer, after the critical-error handler), else 0 with the record filled.
int disk_free(int n, DiskFree* out);
