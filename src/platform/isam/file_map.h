// A container file seen through one shared mapping of the whole 32-bit range
// the format can address. Only bytes below `size` may be touched; the kit grows
// the file (with blocks really allocated, so a full disk is an error and never a
// fault on a write through the mapping) before it uses new bytes.
#pragma once

#include <cstdint>

struct FileMap {
    int fd = -1;
    std::uint8_t* base = nullptr;   // the shared mapping: what every program sees
    std::uint64_t size = 0;
    std::uint64_t host_size = 0;    // the host file's size: beyond `size` only while held ahead (map_grow)
    std::uint64_t grown = 0;        // bytes the file grew by since it was last cut back to `size`
    bool writable = false;
    bool locks = true;              // the file system takes byte-range locks
    std::uint64_t device = 0, inode = 0;   // the order locks are taken in
    std::int64_t pending_seen = 0;         // when the pending byte was last found free (steady clock, ns)
};

enum class MapOpen { existing, create };

// Opens (or creates, refused when the file exists) and maps a file. Without
// `shared` the file is locked against every other opening (deny-read-write),
// with it only against those. Returns 0, or the host errno (EEXIST when create
// finds a file, EWOULDBLOCK when another opening denies this one).
int map_open(FileMap* m, const char* path, MapOpen how, bool shared);
// Opens read-only, without locks, for the walker and the checker.
int map_open_readonly(FileMap* m, const char* path);
// Makes the file at least new_size bytes long; 0 or the host errno. A file
// that keeps growing between syncs grows ahead of `size` by as much as it grew
// since the last one (up to an eighth of its size, at most 8 MiB), so that
// growth by small steps costs few host calls and leaves few, long extents;
// the first growth after a sync takes only what it needs, so that a write of
// a few bytes changes the host file no more than it must.
// map_release_reserve cuts the host file back to `size`.
int map_grow(FileMap* m, std::uint64_t new_size);
// The host file cut back to `size`: before a file is put on disk as a whole
// (the commit of a write, the close of an opening) and before its lock goes.
// 0 or the host errno.
int map_release_reserve(FileMap* m);
// Puts everything written through the mapping on disk, the file cut back to
// `size` first; 0 or the host errno.
int map_sync(FileMap* m);
void map_close(FileMap* m);
// The file's size as the host has it now (another program may have grown it).
int map_refresh_size(FileMap* m);
// Cuts the file back to `size` bytes (what it was before a write that is undone).
int map_truncate(FileMap* m, std::uint64_t size);

// A fault on a mapped page the host has not in memory reads the pages around it
// too, which pays while the files fit in memory. When memory is short, a
// program that maps more than memory holds pages its files in again and again,
// and each read-around pushes out pages it still needs: from then on each
// fault should bring in its own page and no more. map_read_by_page() makes it
// so for the mapping or view at base, and for every one made after.
void map_read_by_page(std::uint8_t* base);

// A private view of the whole file: reads see the file until a page is written,
// writes stay in this process. nullptr when the host refuses.
std::uint8_t* map_private_view(const FileMap* m);
void map_drop_view(std::uint8_t* view);
// The view from byte `from` (a multiple of the page size) on shows the file
// itself (shared = true: writes there reach the file at once), or is private
// again; false when the host refuses (the view must then be dropped).
bool map_share_view_from(const FileMap* m, std::uint8_t* view, std::uint64_t from, bool shared);
std::uint64_t map_page_size();
// The pages of bytes [from, to) of a view go back to what the file holds.
void map_reset_view(std::uint8_t* view, std::uint64_t from, std::uint64_t to);

// The bytes every program of the suite locks, the last two a 32-bit position
// can name (never read or written, so that the locks name the file and nothing
// in it). A reader holds the file byte shared for one operation; a writer holds
// it exclusively for its write. A writer takes the pending byte first, and no
// reader starts while it is held, so that readers coming one after another
// never keep a writer waiting for ever.
constexpr std::uint64_t lock_byte = 0xFFFFFFFFu;
constexpr std::uint64_t pending_byte = 0xFFFFFFFEu;
enum class MapLock { shared, exclusive, release };
// Takes (or releases) a lock without waiting: 0, EAGAIN when another opening
// holds it, EBADF for an exclusive lock on a file open for reading only, or
// the host errno. A file system that takes no locks answers 0 and leaves
// m->locks false, and every later call is 0 at once.
int map_lock(FileMap* m, MapLock how, std::uint64_t byte = lock_byte);
// Whether another opening holds the byte exclusively.
bool map_held_elsewhere(FileMap* m, std::uint64_t byte);
