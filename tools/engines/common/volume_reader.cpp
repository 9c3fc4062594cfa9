// Reading a volume's members back, and the survey of what it holds.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engines/common/sha256.h"
#include "engines/common/volume.h"
#include "engines/common/volume_error.h"
#include "engines/common/volume_internal.h"

namespace {

// Tape reads must ask for at least a whole record; a file is read in
// smaller pieces, so a pass that skips the data reads little of it.
constexpr std::size_t tape_read_size = 64 * volume_block_size;
constexpr std::size_t file_read_size = 128 * 1024;

// libarchive's input: the volume's descriptor from a given offset on.
struct Source {
    // Borrowed: VolumeReader::close() closes the descriptor, not this struct.
    int fd = -1;
    bool device = false;
    std::uint64_t file_size = 0;  // of a volume file; skips never pass it
    std::vector<char> buffer;
    bool hit_end = false;         // a read found the end of the file or tape file
    std::uint64_t delivered = 0;  // bytes handed to libarchive by this archive object
    // The errno of a failed read, or 0. next_header uses it to tell a host failure from bad
    // archive bytes.
    int error = 0;
};

la_ssize_t source_read(archive* a, void* context, const void** out) {
    Source* s = static_cast<Source*>(context);
    for (;;) {
        ssize_t r = ::read(s->fd, s->buffer.data(), s->buffer.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            s->error = errno;
            archive_set_error(a, errno, "%s", std::strerror(errno));
            return -1;
        }
        // Returning 0 bytes also tells libarchive that its input has ended.
        if (r == 0) s->hit_end = true;
        s->delivered += static_cast<std::uint64_t>(r);
        *out = s->buffer.data();
        return r;
    }
}

// Skips on a file by seeking, never past its end: a member cut short then
// shows as one when libarchive reads for the rest.
la_int64_t source_skip(archive*, void* context, la_int64_t request) {
    Source* s = static_cast<Source*>(context);
    // A skip of 0 makes libarchive read through the bytes instead, which is how a tape gets past a
    // member's data.
    if (s->device || request <= 0) return 0;
    off_t at = ::lseek(s->fd, 0, SEEK_CUR);
    if (at < 0) return 0;
    // The comparison guards the unsigned subtraction. At byte 1000 of a 1500-byte file, a request
    // for 800 skips 500; libarchive then reads for the other 300 and source_read sets hit_end.
    std::uint64_t left = s->file_size > static_cast<std::uint64_t>(at) ? s->file_size - static_cast<std::uint64_t>(at) : 0;
    la_int64_t n = std::min<la_int64_t>(request, static_cast<la_int64_t>(left));
    if (n <= 0 || ::lseek(s->fd, n, SEEK_CUR) < 0) return 0;
    s->delivered += static_cast<std::uint64_t>(n);
    return n;
}

// Starts an archive at the descriptor's current offset, so its own byte counts begin at 0 there.
// Only plain tar is enabled, without compression filters, so archive offsets match file offsets.
// The caller frees the result; null means the open failed.
archive* new_reader(Source* s) {
    archive* a = archive_read_new();
    archive_read_support_format_tar(a);
    archive_read_set_read_callback(a, source_read);
    archive_read_set_skip_callback(a, source_skip);
    archive_read_set_callback_data(a, s);
    // Cleared before the open, because archive_read_open1 already reads input to recognise the
    // format.
    s->hit_end = false;
    s->delivered = 0;
    s->error = 0;
    if (archive_read_open1(a) != ARCHIVE_OK) {
        archive_read_free(a);
        return nullptr;
    }
    return a;
}

std::string where_text(const VolumeLocation& where) {
    return (where.name.empty() ? std::string("the volume") : "volume " + where.name) + " (" + where.path + ")";
}

}  // namespace

// One int carries both results, so errors come back negative; start() turns them positive again.
int open_volume_fd(const VolumeLocation& where, bool write) {
    int fd = ::open(where.path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        // Opening a directory read-only succeeds, so the type has to be checked on the descriptor.
        // Opening one for writing fails with EISDIR, handled below.
        if (!where.device && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
            ::close(fd);
            return -volume_fail(volume_foreign, where_text(where) + " is not a file");
        }
        return fd;
    }
    if (errno == EISDIR) return -volume_fail(volume_foreign, where_text(where) + " is not a file");
    if (errno == ENOENT && !where.device)
        return -volume_fail(volume_missing, "volume " + where.name + " is not in the tape library (" + where.path + ")");
    return -volume_fail_errno(errno, where.device ? volume_no_library : volume_io, "cannot open " + where_text(where));
}

VolumeReader::~VolumeReader() { close(); }

void VolumeReader::close() {
    // The archive goes first, since its callbacks use the Source and the descriptor. Every pointer
    // is reset, so a second close(), as from the destructor, does nothing.
    if (archive_) archive_read_free(static_cast<archive*>(archive_));
    archive_ = nullptr;
    delete static_cast<Source*>(source_);
    source_ = nullptr;
    delete static_cast<Sha256*>(sha_);
    sha_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    in_member_ = false;
}

int VolumeReader::open(const VolumeLocation& where) { return start(where, 0); }

int VolumeReader::open_at(const VolumeLocation& where, std::uint64_t position) { return start(where, position); }

// Every open goes through the label first, even when a position is given, so a file that is not a
// volume is refused before any seek. Position 0 is the label's own place and therefore means no
// seek: reading goes on behind the label. After a failure the resources stay held until the next
// close().
int VolumeReader::start(const VolumeLocation& where, std::uint64_t position) {
    close();
    where_ = where;
    label_ = VolumeLabel();
    data_bytes_ = 0;
    int fd = open_volume_fd(where, false);
    if (fd < 0) return -fd;
    fd_ = fd;
    Source* s = new Source;
    source_ = s;
    sha_ = new Sha256;
    s->fd = fd;
    s->device = where.device;
    s->buffer.resize(where.device ? tape_read_size : file_read_size);
    struct stat st;
    if (!where.device && ::fstat(fd, &st) == 0) s->file_size = static_cast<std::uint64_t>(st.st_size);
    if (where.device) {
        if (int err = tape_rewind(fd)) return volume_fail_errno(err, volume_io, "cannot rewind the tape in " + where.path);
    } else if (s->file_size == 0) {
        return volume_fail(volume_blank, where_text(where) + " is blank: it holds no volume label");
    }
    state_base_ = 0;
    ordinal_ = 0;
    torn_ = false;
    archive* a = new_reader(s);
    if (!a && where.device && s->delivered == 0) return volume_fail(volume_blank, "the tape in " + where.path + " is blank");
    if (!a) return volume_fail(volume_foreign, where_text(where) + " is not a tape volume (no tar archive)");
    archive_ = a;

    MemberHeader first;
    int r = next_header(&first);
    if (r == 1) {
        if (where.device && s->delivered == 0) return volume_fail(volume_blank, "the tape in " + where.path + " is blank");
        return volume_fail(volume_foreign, where_text(where) + " holds no volume label");
    }
    // ordinal_ advances only when a member is accepted, so 0 here means the first member itself
    // failed. Damage at that place gives no sign of a volume, and is reported as foreign.
    if ((r == volume_damaged || r == volume_foreign) && ordinal_ == 0)
        return volume_fail(volume_foreign, where_text(where) + " is not a tape volume: " + volume_error_text());
    if (r != 0) return r;
    if (first.kind != CopyKind::label || first.ordinal != 0)
        return volume_fail(volume_foreign, where_text(where) + " is not a tape volume: its first member is " + first.member_name);
    // The old text is copied into the new sentence before volume_fail replaces it.
    if (int e = label_from_member(first, &label_)) return volume_fail(e, where_text(where) + ": " + volume_error_text());
    // From here on messages name the volume by its label, whatever name the caller gave.
    where_.name = label_.name;
    label_end_ = first.end;
    if (position == 0) return 0;

    // To a member of an earlier pass: a file seeks there; a tape reads on.
    if (where.device) {
        MemberHeader h;
        while ((r = next(&h)) == 0)
            if (h.position == position) {
                pending_ = h;
                has_pending_ = true;
                return 0;
            }
        return r == 1 ? volume_fail(volume_damaged, where_text(where) + " has no member at byte " + std::to_string(position)) : r;
    }
    // The old archive has read ahead of the label, so it cannot follow a seek; a new one is opened
    // at the target. With archive_ null in between, a failed seek leaves next_header answering
    // volume_usage.
    archive_read_free(a);
    archive_ = nullptr;
    in_member_ = false;
    // A member starts on a 512-byte boundary inside the file: 1536 is accepted, 1000 is not.
    if (position % tar_block != 0 || position >= s->file_size || ::lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0)
        return volume_fail(volume_damaged, where_text(where) + " has no member at byte " + std::to_string(position));
    // The new archive counts from 0 at this offset; next_header adds the base to get back to file
    // offsets.
    state_base_ = position;
    ordinal_ = -1;  // not known after a seek
    a = new_reader(s);
    if (!a) return volume_fail(volume_damaged, where_text(where) + " has no member at byte " + std::to_string(position));
    archive_ = a;
    return 0;
}

// Returns 0 with a member, 1 at the end of the volume, or an error code. On 1, torn_ tells whether
// the end was a clean one or a member cut short.
int VolumeReader::next_header(MemberHeader* out) {
    Source* s = static_cast<Source*>(source_);
    archive* a = static_cast<archive*>(archive_);
    if (!a) return volume_fail(volume_usage, "the volume is not open for reading");
    if (in_member_) {
        // Data the caller did not read must be passed first. If the input runs out on the way, the
        // member is a torn tail; otherwise it is damage.
        if (archive_read_data_skip(a) != ARCHIVE_OK) {
            in_member_ = false;
            if (s->hit_end) {
                torn_ = true;
                return 1;
            }
            return volume_fail(volume_damaged, where_text(where_) + " is damaged in " + current_.member_name);
        }
        in_member_ = false;
    }
    for (;;) {
        archive_entry* e = nullptr;
        int r = archive_read_next_header(a, &e);
        if (r == ARCHIVE_EOF) {
            if (!where_.device) return 1;
            // A tape holds one archive per tape file: go on with the next
            // one, until a tape file is empty (the end of the data).
            archive_read_free(a);
            archive_ = a = new_reader(s);
            if (!a) return 1;
            continue;
        }
        const std::uint64_t position = state_base_ + static_cast<std::uint64_t>(archive_read_header_position(a));
        // libarchive's codes are negative and lower is worse: an entry with a mere warning is
        // still used, and anything below that has no usable header.
        if (r < ARCHIVE_WARN) {
            if (s->hit_end && !s->error) {
                // An empty tape file is the end of a tape's data, no torn member.
                if (s->delivered > 0) torn_ = true;
                return 1;
            }
            if (s->error) return volume_fail_errno(s->error, volume_io, "cannot read " + where_text(where_));
            const char* why = archive_error_string(a);
            return volume_fail(volume_damaged, where_text(where_) + " is damaged at byte " + std::to_string(position) +
                                                   (why ? std::string(": ") + why : std::string()));
        }
        if (int code = get_member_fields(e, out)) {
            // A member that is not of this suite, or whose header lost its
            // values: told, and the next call goes on after it. After the
            // label only damage explains it.
            in_member_ = true;
            current_ = *out;
            // An ordinal of 0 means the label is still expected, so foreign passes through for
            // start() to judge. After a seek it is -1, which counts as behind the label.
            if (code == volume_foreign && ordinal_ != 0)
                code = volume_fail(volume_damaged, where_text(where_) + " is damaged at byte " + std::to_string(position) +
                                                       ": the member there (" + out->member_name + ") lost its header values");
            return code;
        }
        out->position = position;
        // Once the header is read, the archive's byte count is where the data begins. With data at
        // 1536 and a size of 700, the end is 2236 rounded up to 2560.
        out->end = round_to_block(state_base_ + static_cast<std::uint64_t>(archive_filter_bytes(a, 0)) + out->size);
        // The header promises more than the file holds, so the member is taken as the torn tail
        // before any of its data is read.
        if (!where_.device && out->end > s->file_size) {
            torn_ = true;
            return 1;
        }
        // All the data is there but the checksum is not, and nothing follows: the run stopped
        // before finishing its last member. Ends beyond the file were handled above, so this is
        // the case of ending exactly at it.
        if (!where_.device && !is_sha256_hex(out->sha256) && out->end >= s->file_size) {
            torn_ = true;
            return 1;
        }
        // An unknown ordinal stays -1; otherwise the label gets 0 and the members after it count
        // up.
        out->ordinal = ordinal_ < 0 ? -1 : ordinal_++;
        if (where_.device) out->position = out->end = 0;  // a tape has no byte offsets
        current_ = *out;
        in_member_ = true;
        read_in_member_ = 0;
        // Hash and byte count belong to one member; left over from the one before, they would fail
        // the checks in copy_to.
        static_cast<Sha256*>(sha_)->reset();
        return 0;
    }
}

int VolumeReader::next(MemberHeader* out) {
    if (has_pending_) {
        *out = pending_;
        has_pending_ = false;
        return 0;
    }
    return next_header(out);
}

// Gives 0 at the end of the member and also when none is open, -1 on failure. The bytes are hashed
// and counted, but nothing is compared with the header here.
long long VolumeReader::read(void* buffer, std::size_t n) {
    if (!in_member_) return 0;
    archive* a = static_cast<archive*>(archive_);
    la_ssize_t r = archive_read_data(a, buffer, n);
    if (r < 0) {
        // Later reads then give 0, and next_header does not try to skip the rest of the broken
        // member.
        in_member_ = false;
        volume_fail(volume_damaged, where_text(where_) + " ends inside " + current_.member_name);
        return -1;
    }
    static_cast<Sha256*>(sha_)->update(buffer, static_cast<std::size_t>(r));
    read_in_member_ += static_cast<std::uint64_t>(r);
    data_bytes_ += static_cast<std::uint64_t>(r);
    if (progress_ && r > 0) progress_(static_cast<std::uint64_t>(r), progress_context_);
    return r;
}

// Copies the rest of the member and checks it; a negative fd checks without writing. Bytes already
// taken by read() are in the same hash and count, so the checks still cover the whole member,
// though fd receives only what was left.
int VolumeReader::copy_to(int fd, std::string* sha_out) {
    if (!in_member_) return volume_fail(volume_usage, "no member of the volume is being read");
    archive* a = static_cast<archive*>(archive_);
    Sha256* sha = static_cast<Sha256*>(sha_);
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int r = archive_read_data_block(a, &block, &size, &offset);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) {
            in_member_ = false;
            return volume_fail(volume_damaged, where_text(where_) + " ends inside " + current_.member_name);
        }
        sha->update(block, size);
        const char* p = static_cast<const char*>(block);
        size_t left = fd >= 0 ? size : 0;
        // write may take only part of a block, so it is repeated from where it stopped.
        while (left > 0) {
            ssize_t w = ::write(fd, p, left);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                // Saved at once, before building the message can change errno.
                int err = errno;
                in_member_ = false;
                return volume_fail_errno(err, volume_io, "cannot write " + current_.member_name);
            }
            p += w;
            left -= static_cast<size_t>(w);
        }
        read_in_member_ += size;
        data_bytes_ += size;
        if (progress_ && size > 0) progress_(size, progress_context_);
    }
    // The data is used up, so the member is closed before the checks: after a mismatch the caller
    // can still go on to the next one.
    in_member_ = false;
    const std::string digest = sha->hex();
    // Handed out before the checks, so the caller has the actual digest even when they fail.
    if (sha_out) *sha_out = digest;
    // The checks run from the most telling cause down: a wrong length, then a checksum never
    // written, and only then a mismatch.
    if (read_in_member_ != current_.size)
        return volume_fail(volume_damaged, current_.member_name + " holds " + std::to_string(read_in_member_) + " bytes, not " +
                                               std::to_string(current_.size));
    if (!is_sha256_hex(current_.sha256))
        return volume_fail(volume_checksum, current_.member_name + " has no checksum (its writing was never finished)");
    if (digest != current_.sha256) return volume_fail(volume_checksum, current_.member_name + " does not match its checksum");
    return 0;
}

// Reads headers only and relies on next() to skip the data, so checksums are tested for presence,
// not against the bytes.
int survey_volume(const VolumeLocation& where, VolumeSurvey* out) {
    *out = VolumeSurvey();
    VolumeReader reader;
    if (int r = reader.open(where)) return r;
    out->label = reader.label();
    struct stat st;
    if (!where.device && ::stat(where.path.c_str(), &st) == 0) out->file_size = static_cast<std::uint64_t>(st.st_size);
    // Starts behind the label, so a volume without copies still has an end. On a tape it stays 0,
    // as next_header gives no offsets there.
    out->end = reader.label_end();
    MemberHeader h;
    int r = 0;
    // The checksums of the last members of a run reach the volume behind
    // their data: a killed run may leave a few whole members still holding
    // the place-holder at the end. They are its torn tail; one before a
    // complete member is damage.
    std::string unfinished;
    while ((r = reader.next(&h)) == 0) {
        if (!where.device && !is_sha256_hex(h.sha256)) {
            // Only the first unfinished name is kept, for the message. Such members add nothing to
            // copies, bytes or end: after a complete A and unfinished B and C, copies is 1, end is
            // the end of A and torn_tail is true.
            if (unfinished.empty()) unfinished = h.member_name;
            continue;
        }
        if (!unfinished.empty())
            return volume_fail(volume_damaged, "volume " + where.name + " holds " + unfinished +
                                                   ", whose writing was never finished, before its end");
        ++out->copies;
        // Data sizes only, without headers or padding to whole blocks.
        out->bytes += h.size;
        out->end = h.end;
    }
    // 1 is the normal end of the walk; any other value is an error, and out then keeps what was
    // counted up to it.
    if (r != 1) return r;
    out->torn_tail = reader.torn() || !unfinished.empty();
    return 0;
}
