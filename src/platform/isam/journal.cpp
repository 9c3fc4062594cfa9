// Codec of the rollback journal and the super-journal (layouts in journal.h),
// and the host calls that write and read them.
#include "platform/isam/journal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/le.h"

namespace {

constexpr char journal_magic[] = "OVXJRNL1";
constexpr char super_magic[] = "OVXSUPR1";
constexpr int magic_size = 8;
constexpr int checksum_at = 12;
// The journal's checksum leaves out the state byte at offset 8, so the state can be changed to
// committed in place without computing the checksum again.
constexpr int checked_from = 16;
constexpr int super_header_size = 16;
constexpr int super_checked_from = 12;
// 16 bytes up to the write id, then id 8, file size 8, stretch count 4 and path length 2, which
// makes 38.
static_assert(journal_header_size == 16 + 8 + 8 + 4 + 2);

// FNV-1a over little-endian 64-bit words (the bytes left over one by one),
// folded to 32 bits: a journal is checked as fast as it is copied.
std::uint32_t checksum(const std::uint8_t* p, std::size_t n) {
    // For 20 bytes, two words are mixed in, then the last 4 bytes singly. Changing the word order
    // or the folding would make existing journals fail their check.
    std::uint64_t h = 14695981039346656037ull;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // The upper half is widened before the shift, as shifting a 32-bit value by 32 is
        // undefined.
        std::uint64_t w = get_u32(p + i) | std::uint64_t{get_u32(p + i + 4)} << 32;
        h = (h ^ w) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

void put_u64(std::uint8_t* p, std::uint64_t v) {
    put_u32(p, static_cast<std::uint32_t>(v));
    put_u32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

std::uint64_t get_u64(const std::uint8_t* p) { return get_u32(p) | std::uint64_t{get_u32(p + 4)} << 32; }

}  // namespace

std::string journal_path(const std::string& file) { return file + "-journal"; }

std::string super_journal_path(const std::string& first_file, std::uint64_t id) {
    // Sixteen hex digits and the terminator. The zero padding gives every id the same width: 0x2a
    // becomes 000000000000002a.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(id));
    return first_file + "-super-" + hex;
}

// The size is added up first so that the buffer is allocated once, already zeroed. One stretch of
// 100 bytes and no super-journal path give 38 + 0 + 8 + 100 = 146 bytes.
std::vector<std::uint8_t> encode_journal(const Journal& j) {
    std::size_t size = journal_header_size + j.super.size();
    for (const JournalStretch& s : j.stretches) size += stretch_header_size + s.length;
    std::vector<std::uint8_t> b(size, 0);
    std::memcpy(b.data(), journal_magic, magic_size);
    b[journal_state_at] = static_cast<std::uint8_t>(j.state);
    put_u64(&b[16], j.id);
    put_u64(&b[24], j.size);
    put_u32(&b[32], static_cast<std::uint32_t>(j.stretches.size()));
    put_u16(&b[36], static_cast<std::uint16_t>(j.super.size()));
    std::memcpy(&b[journal_header_size], j.super.data(), j.super.size());
    std::size_t at = journal_header_size + j.super.size();
    for (const JournalStretch& s : j.stretches) {
        put_u32(&b[at], s.offset);
        put_u32(&b[at + 4], s.length);
        std::memcpy(&b[at + stretch_header_size], s.bytes, s.length);
        at += stretch_header_size + s.length;
    }
    // This comes last because the checksum covers the header fields from offset 16, the path and
    // every stretch filled in above.
    put_u32(&b[checksum_at], checksum(&b[checked_from], b.size() - checked_from));
    return b;
}

// Builds the result in a local Journal and moves it to out only when every test has passed, so a
// refused buffer leaves out unchanged.
bool decode_journal(const std::vector<std::uint8_t>& b, Journal* out) {
    if (b.size() < journal_header_size || std::memcmp(b.data(), journal_magic, magic_size) != 0) return false;
    if (get_u32(&b[checksum_at]) != checksum(&b[checked_from], b.size() - checked_from)) return false;
    // The checksum does not cover this byte, so its value is tested separately.
    int state = b[journal_state_at];
    if (state != journal_complete && state != journal_committed) return false;
    std::size_t super = get_u16(&b[36]);
    if (journal_header_size + super > b.size()) return false;
    Journal j;
    j.state = state;
    j.id = get_u64(&b[16]);
    j.size = get_u64(&b[24]);
    j.super.assign(reinterpret_cast<const char*>(&b[journal_header_size]), super);
    std::uint32_t count = get_u32(&b[32]);
    std::size_t at = journal_header_size + super;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + stretch_header_size > b.size()) return false;
        JournalStretch s;
        s.offset = get_u32(&b[at]);
        s.length = get_u32(&b[at + 4]);
        at += stretch_header_size;
        // The test above guarantees that at is not beyond the end, so the subtraction cannot wrap.
        // The stretch must also lie inside the file as it was before the write, and the 64-bit sum
        // keeps offset 0xFFFFFFF0 with length 0x20 from wrapping to 0x10.
        if (s.length > b.size() - at || s.offset + std::uint64_t{s.length} > j.size) return false;
        // No copy is made: the pointer holds only while the caller keeps b alive and unchanged.
        s.bytes = &b[at];
        at += s.length;
        j.stretches.push_back(s);
    }
    // Bytes left over after the last stretch mean that the count and the contents disagree.
    if (at != b.size()) return false;
    *out = std::move(j);
    return true;
}

// Paths of 10 and 12 bytes give 16 + 12 + 14 = 42 bytes. As in a journal, the checksum is stored
// after everything it covers.
std::vector<std::uint8_t> encode_super_journal(const std::vector<std::string>& journals) {
    std::size_t size = super_header_size;
    for (const std::string& p : journals) size += 2 + p.size();
    std::vector<std::uint8_t> b(size, 0);
    std::memcpy(b.data(), super_magic, magic_size);
    put_u32(&b[12], static_cast<std::uint32_t>(journals.size()));
    std::size_t at = super_header_size;
    for (const std::string& p : journals) {
        put_u16(&b[at], static_cast<std::uint16_t>(p.size()));
        std::memcpy(&b[at + 2], p.data(), p.size());
        at += 2 + p.size();
    }
    put_u32(&b[8], checksum(&b[super_checked_from], b.size() - super_checked_from));
    return b;
}

// Unlike decode_journal, this fills the caller's list as it goes: when a path runs past the end,
// the list holds the paths read so far, so it is meaningful only when the result is true.
bool decode_super_journal(const std::vector<std::uint8_t>& b, std::vector<std::string>* journals) {
    if (b.size() < super_header_size || std::memcmp(b.data(), super_magic, magic_size) != 0) return false;
    if (get_u32(&b[8]) != checksum(&b[super_checked_from], b.size() - super_checked_from)) return false;
    std::uint32_t count = get_u32(&b[12]);
    std::size_t at = super_header_size;
    journals->clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 2 > b.size()) return false;
        std::size_t n = get_u16(&b[at]);
        if (at + 2 + n > b.size()) return false;
        journals->emplace_back(reinterpret_cast<const char*>(&b[at + 2]), n);
        at += 2 + n;
    }
    return at == b.size();
}

int read_whole_file(const std::string& path, std::vector<std::uint8_t>* bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    // Cleared only after the open succeeded, so a missing file leaves the caller's old bytes in
    // place. A later read error leaves the part read so far.
    bytes->clear();
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may change errno.
            int e = errno;
            close(fd);
            return e;
        }
        if (n == 0) break;
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    close(fd);
    return 0;
}

// Writes from offset 0 whatever the descriptor's position, and goes on after a short write from
// where it stopped. The descriptor stays open and belongs to the caller.
int write_synced(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        ssize_t n = pwrite(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        at += static_cast<std::size_t>(n);
    }
    // Cuts off the tail when the earlier contents were longer. It precedes fsync so that the new
    // length reaches the disk together with the bytes.
    if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    return fsync(fd) == 0 ? 0 : errno;
}

// Syncing a file does not by itself guarantee that its directory entry is on disk, hence this
// separate step after making or removing one.
int sync_directory_of(const std::string& path) {
    std::size_t cut = path.rfind('/');
    // "a/b" gives "a", "/b" gives "/" and a bare "b" gives the current directory. The root needs
    // its own case because the part before its slash is empty.
    std::string dir = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int r = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return r == EINVAL ? 0 : r;   // a directory that cannot be synced has nothing to sync
}
