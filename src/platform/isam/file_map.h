// A container file seen through one shared mapping of the whole 32-bit range
// the format can address. Only bytes below `size` may be touched; the kit grows
// the file (with blocks really allocated, so a full disk is an error and never a
// fault on a write through the mapping) before it uses new bytes.
#pragma once

#include <cstdint>

struct FileMap {
    int fd = -1;
    std::uint8_t* base = nullptr;
    std::uint64_t size = 0;
    bool writable = false;
};

enum class MapOpen { existing, create };

// Opens (or creates, refused when the file exists) and maps a file. Without
// `shared` the file is locked against every other opening (deny-read-write),
// with it only against those. Returns 0, or the host errno (EEXIST when create
// finds a file, EWOULDBLOCK when another opening denies this one).
int map_open(FileMap* m, const char* path, MapOpen how, bool shared);
// Opens read-only, without locks, for the walker and the checker.
int map_open_readonly(FileMap* m, const char* path);
// Makes the file at least new_size bytes long; 0 or the host errno.
int map_grow(FileMap* m, std::uint64_t new_size);
// Puts everything written through the mapping on disk; 0 or the host errno.
int map_sync(FileMap* m);
void map_close(FileMap* m);
