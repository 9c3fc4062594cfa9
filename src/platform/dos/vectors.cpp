/*
 * Plays the part of the DOS interrupt vectors and real mode memory with one shared file mapped
 * into the process. Asking for a vector maps the file or checks that the mapping is current, and
 * far_memory then turns segment and offset into a pointer within it. The mapping is shared state:
 * replacing or releasing it invalidates every pointer handed out before.
 */
#include "platform/dos/vectors.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {
std::uint8_t* mapped = nullptr;
std::size_t mapped_size = 0;
dev_t mapped_dev = 0;
ino_t mapped_ino = 0;

void unmap() {
    if (mapped != nullptr) munmap(mapped, mapped_size);
    mapped = nullptr;
    mapped_size = 0;
}

// Maps the shared memory file, unless the file mapped is still the one in
// place (a publisher replaces it whole, never changes its size); false when
// there is none (or it is empty).
bool map_resident_memory() {
    std::string path = resident_memory_path();
    struct stat now {};
    // A file renamed over the path has another inode, so the old mapping is dropped and the new
    // file mapped.
    if (mapped != nullptr && !path.empty() && stat(path.c_str(), &now) == 0 && now.st_dev == mapped_dev &&
        now.st_ino == mapped_ino && static_cast<std::size_t>(now.st_size) == mapped_size)
        return true;
    unmap();
    if (path.empty()) return false;
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Real mode reaches at most 64 KiB through one segment.
    if (fstat(fd, &st) != 0 || st.st_size <= 0 || st.st_size > 0x10000 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    mapped_dev = st.st_dev;
    mapped_ino = st.st_ino;
    void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mapping outlives the descriptor.
    close(fd);
    if (p == MAP_FAILED) return false;
    mapped = static_cast<std::uint8_t*>(p);
    mapped_size = static_cast<std::size_t>(st.st_size);
    return true;
}
}  // namespace

std::string resident_memory_path() {
    const char* link = std::getenv("OVX_SCHEDULER_LINK");
    // An empty variable counts as unset; an empty result means there is no resident memory.
    if (link != nullptr && *link != '\0') return link;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') return std::string(runtime) + "/ovx-scheduler.link";
    return std::string();
}

FarPointer dos_get_vector(int number) {
    if (number < first_user_vector || number > last_user_vector) return FarPointer{};
    if (!map_resident_memory()) return FarPointer{};
    // Only the first user vector points anywhere; the others read as segment 0.
    if (number != first_user_vector) return FarPointer{};
    return FarPointer{0, resident_segment};
}

std::uint8_t* far_memory(FarPointer p, std::size_t size) {
    // Nothing is mapped here, so a vector must have been asked for first.
    if (mapped == nullptr || p.segment < resident_segment) return nullptr;
    std::size_t at = static_cast<std::size_t>(p.segment - resident_segment) * 16 + p.offset;
    // Subtracting avoids overflow: with 112 bytes mapped, 12 bytes at 100 fit and 13 do not.
    if (at > mapped_size || size > mapped_size - at) return nullptr;
    return mapped + at;
}

void release_resident_memory() { unmap(); }
