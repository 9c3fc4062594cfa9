// Appending members to a volume; formatting and erasing it.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engines/common/sha256.h"
#include "engines/common/volume.h"
#include "engines/common/volume_error.h"
#include "engines/common/volume_internal.h"

namespace {

constexpr std::size_t copy_buffer_size = 1 << 20;
// Copy buffers in turn: while one is read into and written, the ones before
// it (of this member or the last ones) are being hashed.
constexpr int copy_buffers = 4;

// Where libarchive's output goes: the volume's descriptor, with the offset of
// the next byte, and the header bytes of the member being written kept aside
// so the checksum's place can be found in them.
struct Sink {
    int fd = -1;
    bool device = false;
    std::uint64_t offset = 0;
    bool capture = false;
    std::string captured;
    std::uint64_t captured_at = 0;
    bool discard = false;  // a failed member is being dropped: nothing more reaches the volume
    int error = 0;         // errno of the first failed write
    // The copying of members: buffers that take turns and the hasher that
    // works on the ones filled before, each with the hasher's ticket of its
    // last chunk. The writer's own, made at its first member (so a process
    // that forks has its own).
    std::vector<char> buffers[copy_buffers];
    std::uint64_t tickets[copy_buffers] = {};
    int next_buffer = 0;
    // The first checksum that could not be written over its place-holder.
    std::mutex patch_mutex;
    std::string patch_failure;
    int patch_errno = 0;
    // Last, so it is gone (its queue done) before what its jobs use.
    std::unique_ptr<Sha256Pipeline> sha;
};

// The checksums written behind the copying are all on the volume (or the
// first that failed is told).
int settle_checksums(Sink* sink) {
    if (!sink || !sink->sha) return 0;
    sink->sha->drain();
    std::lock_guard<std::mutex> lock(sink->patch_mutex);
    if (sink->patch_failure.empty()) return 0;
    return volume_fail_errno(sink->patch_errno, volume_io, sink->patch_failure);
}

la_ssize_t sink_write(archive* a, void* context, const void* buffer, size_t n) {
    Sink* s = static_cast<Sink*>(context);
    if (s->discard) return static_cast<la_ssize_t>(n);
    if (s->capture) {
        if (s->captured.empty()) s->captured_at = s->offset;
        s->captured.append(static_cast<const char*>(buffer), n);
    }
    const char* p = static_cast<const char*>(buffer);
    size_t left = n;
    while (left > 0) {
        ssize_t w = ::write(s->fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // A tape's end of medium answers with a short write or ENOSPC.
            s->error = w < 0 ? errno : ENOSPC;
            archive_set_error(a, s->error, "%s", std::strerror(s->error));
            return -1;
        }
        p += w;
        left -= static_cast<size_t>(w);
        s->offset += static_cast<std::uint64_t>(w);
    }
    return static_cast<la_ssize_t>(n);
}

archive* new_archive(Sink* sink) {
    archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    // The values travel as SCHILY.xattr records only: GNU tar knows those and
    // says nothing about them; the LIBARCHIVE.xattr copies would make it warn
    // at every member.
    archive_write_set_format_option(a, "pax", "xattrheader", "SCHILY");
    if (sink->device) {
        archive_write_set_bytes_per_block(a, volume_block_size);
        archive_write_set_bytes_in_last_block(a, volume_block_size);
    } else {
        // No blocking on a file: each member reaches the file as it is
        // written, so its end is known exactly.
        archive_write_set_bytes_per_block(a, 0);
    }
    archive_write_open(a, sink, nullptr, sink_write, nullptr);
    return a;
}

// Drops an archive object without letting it write anything more.
void drop_archive(archive* a, Sink* sink) {
    sink->discard = true;
    archive_write_free(a);
    sink->discard = false;
}

int write_failure(const Sink& sink, archive* a, const VolumeLocation& where, const std::string& what) {
    const std::string text = "cannot write " + what + " on volume " + where.name + " (" + where.path + ")";
    if (sink.error) return volume_fail_errno(sink.error, volume_io, text);
    return volume_fail(volume_io, text + ": " + (archive_error_string(a) ? archive_error_string(a) : "libarchive failed"));
}

// Writes the label as the first member through a fresh archive object and
// ends the archive. fd stands at the volume's start.
int write_label(int fd, const VolumeLocation& where, const VolumeLabel& label) {
    Sink sink;
    sink.fd = fd;
    sink.device = where.device;
    archive* a = new_archive(&sink);
    std::string body;
    MemberHeader h = label_member(label, &body);
    archive_entry* e = archive_entry_new();
    put_member_fields(h, e);
    int r = archive_write_header(a, e);
    archive_entry_free(e);
    if (r >= ARCHIVE_WARN && archive_write_data(a, body.data(), body.size()) == static_cast<la_ssize_t>(body.size()) &&
        archive_write_finish_entry(a) >= ARCHIVE_WARN && archive_write_close(a) == ARCHIVE_OK) {
        archive_write_free(a);
        // On a tape the label is a tape file of its own.
        if (where.device) {
            if (int err = tape_write_file_mark(fd)) return volume_fail_errno(err, volume_io, "cannot end the label on the tape");
        }
        return 0;
    }
    int code = write_failure(sink, a, where, "the volume label");
    drop_archive(a, &sink);
    return code;
}

int lock_volume(int fd, const VolumeLocation& where) {
    if (where.device) return 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EWOULDBLOCK) return volume_fail(volume_busy, "volume " + where.name + " is in use by another program");
    return volume_fail_errno(errno, volume_io, "cannot lock volume " + where.name);
}

// A volume file opened for writing and locked, or a device rewound.
int open_for_writing(const VolumeLocation& where, bool create, int* out) {
    int fd = -1;
    if (where.device || !create) {
        fd = open_volume_fd(where, true);
        if (fd < 0) return -fd;
    } else {
        fd = ::open(where.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return volume_fail_errno(errno, volume_io, "cannot open volume " + where.name + " (" + where.path + ")");
    }
    if (int r = lock_volume(fd, where)) {
        ::close(fd);
        return r;
    }
    if (where.device) {
        if (int err = tape_rewind(fd)) {
            ::close(fd);
            return volume_fail_errno(err, volume_io, "cannot rewind the tape in " + where.path);
        }
    }
    *out = fd;
    return 0;
}

// Makes everything written so far durable; the device has nothing to sync.
int sync_fd(int fd, const VolumeLocation& where) {
    if (where.device || ::fsync(fd) == 0) return 0;
    return volume_fail_errno(errno, volume_io, "cannot write volume " + where.name + " to disk");
}

}  // namespace

int format_volume(const VolumeLocation& where, const VolumeLabel& given) {
    VolumeLabel label = given;
    if (!valid_volume_name(label.name)) return volume_fail(volume_usage, "no volume name can be made of \"" + label.name + "\"");
    if (label.formatted == 0) label.formatted = std::time(nullptr);
    int fd = -1;
    if (int r = open_for_writing(where, true, &fd)) return r;
    int r = 0;
    if (!where.device && ::ftruncate(fd, 0) != 0)
        r = volume_fail_errno(errno, volume_io, "cannot erase volume " + where.name);
    if (r == 0) r = write_label(fd, where, label);
    if (r == 0) r = sync_fd(fd, where);
    if (r != 0 && !where.device && ::ftruncate(fd, 0) != 0) {
        // The failure is already told; a label cut short reads as a blank volume.
    }
    ::close(fd);
    return r;
}

int erase_volume(const VolumeLocation& where) {
    int fd = -1;
    if (int r = open_for_writing(where, false, &fd)) return r;
    int r = 0;
    if (where.device) {
        if (int err = tape_erase(fd)) r = volume_fail_errno(err, volume_io, "cannot erase the tape in " + where.path);
    } else if (::ftruncate(fd, 0) != 0) {
        r = volume_fail_errno(errno, volume_io, "cannot erase volume " + where.name);
    }
    if (r == 0) r = sync_fd(fd, where);
    ::close(fd);
    return r;
}

VolumeWriter::~VolumeWriter() {
    if (is_open()) close();
}

int VolumeWriter::open(const VolumeLocation& where, const Options& options) {
    if (is_open()) return volume_fail(volume_usage, "the volume writer is open already");
    if (options.format_if_blank && !valid_volume_name(options.blank_label.name))
        return volume_fail(volume_usage, "no volume name can be made of \"" + options.blank_label.name + "\"");
    where_ = where;
    copies_ = 0;
    data_bytes_ = 0;
    // A tape drive takes one opening at a time: its survey (and a label for
    // a blank tape) comes before the opening for writing. A file is locked
    // first, so no other writer comes in between.
    int fd = -1;
    VolumeSurvey survey;
    int r = 0;
    if (where.device) {
        r = survey_volume(where, &survey);
        if (r == volume_blank && options.format_if_blank) {
            r = format_volume(where, options.blank_label);
            if (r == 0) r = survey_volume(where, &survey);
        }
        if (r == 0 && survey.torn_tail)
            r = volume_fail(volume_damaged, "the tape in " + where.path + " ends in a member cut short; format it before writing");
        if (r == 0) r = open_for_writing(where, false, &fd);
        if (r != 0) return r;
    } else {
        if ((r = open_for_writing(where, options.format_if_blank, &fd)) != 0) return r;
        r = survey_volume(where, &survey);
        if (r == volume_blank && options.format_if_blank) {
            if (::ftruncate(fd, 0) != 0) r = volume_fail_errno(errno, volume_io, "cannot format volume " + where.name);
            else r = write_label(fd, where, options.blank_label.formatted ? options.blank_label : VolumeLabel{
                options.blank_label.name, options.blank_label.archive_id, std::time(nullptr)});
            if (r == 0) r = sync_fd(fd, where);
            if (r == 0) r = survey_volume(where, &survey);
        }
        if (r != 0) {
            ::close(fd);
            return r;
        }
    }
    label_ = survey.label;
    where_.name = label_.name;
    copies_ = survey.copies;
    if (where.device) {
        if (int err = tape_to_end_of_data(fd)) {
            ::close(fd);
            return volume_fail_errno(err, volume_io, "cannot wind the tape in " + where.path + " to its end");
        }
        end_ = 0;
    } else {
        // What follows the last complete member goes: the end blocks of the
        // last run, or a member a killed run left half-written.
        end_ = survey.end;
        if (::ftruncate(fd, static_cast<off_t>(end_)) != 0 || ::lseek(fd, static_cast<off_t>(end_), SEEK_SET) < 0 ||
            ::fsync(fd) != 0) {
            int err = errno;
            ::close(fd);
            return volume_fail_errno(err, volume_io, "cannot prepare volume " + where.name + " for writing");
        }
    }
    fd_ = fd;
    Sink* sink = new Sink;
    sink->fd = fd;
    sink->device = where.device;
    sink->offset = end_;
    sink_ = sink;
    archive_ = new_archive(sink);
    return 0;
}

int VolumeWriter::add(MemberHeader* header, int fd) { return add_member(header, fd, nullptr, 0); }

int VolumeWriter::add(MemberHeader* header, const void* data, std::size_t n) {
    header->size = n;
    return add_member(header, -1, data, n);
}

namespace {

// Reads up to n bytes; 0 at the end; -1 with errno.
ssize_t read_some(int fd, void* buffer, std::size_t n) {
    for (;;) {
        ssize_t r = ::read(fd, buffer, n);
        if (r >= 0 || errno != EINTR) return r;
    }
}

// The SHA-256 of the next size bytes of fd, read without moving it (a tape
// takes the checksum before the header, which cannot be written over there).
int checksum_ahead(int fd, std::uint64_t size, std::string* hex, std::vector<char>* buffer) {
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0) return errno;
    Sha256 sha;
    std::uint64_t done = 0;
    while (done < size) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer->size(), size - done));
        ssize_t r = ::pread(fd, buffer->data(), want, at + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return errno;
        if (r == 0) break;
        sha.update(buffer->data(), static_cast<std::size_t>(r));
        done += static_cast<std::uint64_t>(r);
    }
    *hex = sha.hex();
    return 0;
}

}  // namespace

int VolumeWriter::add_member(MemberHeader* header, int fd, const void* data, std::size_t n) {
    if (!is_open()) return volume_fail(volume_usage, "the volume is not open for writing");
    Sink* sink = static_cast<Sink*>(sink_);
    archive* a = static_cast<archive*>(archive_);
    if (header->member_name.empty()) header->member_name = member_name_for(header->dos_path);
    header->position = end_;
    const std::string what = header->dos_path.empty() ? header->member_name : header->dos_path;
    if (!sink->sha) {
        sink->sha = std::make_unique<Sha256Pipeline>();
        for (std::vector<char>& b : sink->buffers) b.resize(copy_buffer_size);
    }
    Sha256Pipeline& sha = *sink->sha;
    // Data in memory and a tape's member have their checksum compared at the
    // member's end, so nothing of theirs is left to the hasher afterwards.
    const bool at_once = data != nullptr || where_.device;
    if (at_once) sha.drain();
    std::vector<char>& buffer = sink->buffers[0];

    // The checksum: known beforehand for data in memory and on a tape; on a
    // file it is written over the place-holder once the data is out.
    header->sha256.clear();
    if (data) {
        header->sha256 = sha256_hex(data, n);
    } else if (where_.device) {
        if (int err = checksum_ahead(fd, header->size, &header->sha256, &buffer))
            return volume_fail_errno(err, volume_io, "cannot read " + what);
    }

    archive_entry* e = archive_entry_new();
    put_member_fields(*header, e);
    sink->capture = true;
    sink->captured.clear();
    int r = archive_write_header(a, e);
    sink->capture = false;
    archive_entry_free(e);

    int code = 0;
    std::uint64_t patch_at = 0;
    if (r < ARCHIVE_WARN) code = write_failure(*sink, a, where_, what);
    if (code == 0 && header->sha256.empty()) {
        const std::string marker = std::string(sha_key) + "=" + sha_placeholder;
        std::size_t at = sink->captured.find(marker);
        if (at == std::string::npos) code = volume_fail(volume_io, "the header of " + what + " was not written as expected");
        else patch_at = sink->captured_at + at + std::strlen(sha_key) + 1;
    }

    // A buffer is read into again only after the hash of what it holds is
    // done: the buffers take turns, so chunks are hashed while the next
    // ones are read and written, across the ends of members.
    std::uint64_t copied = 0;
    while (code == 0 && copied < header->size) {
        const char* chunk = nullptr;
        std::size_t got = 0;
        if (data) {
            chunk = static_cast<const char*>(data) + copied;
            got = static_cast<std::size_t>(std::min<std::uint64_t>(copy_buffer_size, header->size - copied));
        } else {
            const int which = sink->next_buffer;
            sink->next_buffer = (which + 1) % copy_buffers;
            sha.wait(sink->tickets[which]);
            std::vector<char>& into = sink->buffers[which];
            std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), header->size - copied));
            ssize_t got_now = read_some(fd, into.data(), want);
            if (got_now < 0) {
                code = volume_fail_errno(errno, volume_io, "cannot read " + what);
                if (code == volume_full) code = volume_io;  // a read never fills the volume
                break;
            }
            if (got_now == 0) {
                code = volume_fail(volume_changed, what + " became shorter while it was copied (" + std::to_string(copied) +
                                                       " of " + std::to_string(header->size) + " bytes)");
                break;
            }
            chunk = into.data();
            got = static_cast<std::size_t>(got_now);
        }
        const std::uint64_t ticket = sha.update(chunk, got);
        if (!data) sink->tickets[(sink->next_buffer + copy_buffers - 1) % copy_buffers] = ticket;
        if (archive_write_data(a, chunk, got) != static_cast<la_ssize_t>(got)) {
            code = write_failure(*sink, a, where_, what);
            break;
        }
        copied += got;
        data_bytes_ += got;
        if (progress_) progress_(got, progress_context_);
    }
    if (code == 0 && fd >= 0) {
        char extra = 0;
        ssize_t more = read_some(fd, &extra, 1);
        if (more > 0) code = volume_fail(volume_changed, what + " grew while it was copied");
    }
    if (code == 0 && archive_write_finish_entry(a) < ARCHIVE_WARN) code = write_failure(*sink, a, where_, what);

    if (code == 0 && at_once) {
        std::string digest;
        sha.finish([&digest](const std::string& hex) { digest = hex; });
        sha.drain();
        if (!header->sha256.empty() && header->sha256 != digest)
            code = volume_fail(volume_changed, what + " changed while it was copied");
        if (code == 0 && header->sha256.empty()) {
            if (::pwrite(fd_, digest.data(), digest.size(), static_cast<off_t>(patch_at)) != static_cast<ssize_t>(digest.size()))
                code = volume_fail_errno(errno, volume_io, "cannot write the checksum of " + what);
            else
                header->sha256 = digest;
        }
    } else if (code == 0) {
        // The checksum goes over its place-holder once the hasher is done;
        // sync() and close() wait for it.
        const int out = fd_;
        sha.finish([sink, out, patch_at, what](const std::string& hex) {
            if (::pwrite(out, hex.data(), hex.size(), static_cast<off_t>(patch_at)) == static_cast<ssize_t>(hex.size()))
                return;
            const int err = errno;
            std::lock_guard<std::mutex> lock(sink->patch_mutex);
            if (sink->patch_failure.empty()) {
                sink->patch_failure = "cannot write the checksum of " + what;
                sink->patch_errno = err ? err : EIO;
            }
        });
    }
    if (code == 0) {
        end_ = sink->offset;
        header->end = end_;
        header->ordinal = ++copies_;
        return 0;
    }

    sha.discard();
    // Nothing of the failed member stays: the archive object is dropped
    // without a further byte, the file cut back to where the member began,
    // and a fresh object writes the next one.
    drop_archive(a, sink);
    data_bytes_ -= copied;
    if (!where_.device) {
        if (::ftruncate(fd_, static_cast<off_t>(header->position)) != 0 ||
            ::lseek(fd_, static_cast<off_t>(header->position), SEEK_SET) < 0) {
            // The torn member is cut away by the next open instead.
        }
        sink->offset = header->position;
    }
    sink->error = 0;
    archive_ = new_archive(sink);
    return code;
}

int VolumeWriter::sync() {
    if (!is_open()) return volume_fail(volume_usage, "the volume is not open for writing");
    if (int r = settle_checksums(static_cast<Sink*>(sink_))) return r;
    return sync_fd(fd_, where_);
}

int VolumeWriter::close() {
    if (!is_open()) return 0;
    Sink* sink = static_cast<Sink*>(sink_);
    archive* a = static_cast<archive*>(archive_);
    int code = settle_checksums(sink);
    if (code == 0 && archive_write_close(a) != ARCHIVE_OK) code = write_failure(*sink, a, where_, "the end of the archive");
    drop_archive(a, sink);
    if (code == 0 && where_.device) {
        if (int err = tape_write_file_mark(fd_)) code = volume_fail_errno(err, volume_io, "cannot end the file set on the tape");
    }
    if (code == 0) code = sync_fd(fd_, where_);
    if (code != 0 && !where_.device && ::ftruncate(fd_, static_cast<off_t>(end_)) != 0) {
        // The end blocks are only a courtesy to tar; without them the volume
        // still reads to its last member.
    }
    ::close(fd_);
    fd_ = -1;
    delete sink;
    sink_ = nullptr;
    archive_ = nullptr;
    return code;
}
