// Tape volumes: POSIX pax archives, one member per file copy.
//
// A volume is an ordinary pax archive (written and read with libarchive), so
// `tar -tvf VOLUME` lists it and `tar -xf VOLUME` restores from it without
// this suite. Its layout:
//
//   member 0      the volume label "VOLUME.LBL": a short text naming the volume,
//                 its archive ID and its format time; kind "label"
//   member 1 ...  one per file copy, in the order written; the member path is
//                 the DOS path with the drive as first directory and forward
//                 slashes ("C/DATA/REPORT.TXT" for C:\DATA\REPORT.TXT; a byte
//                 outside printable ASCII becomes "_"); mtime,
//                 size and mode as the file had them
//   end           two zero blocks, written when a writer closes; a run that was
//                 killed leaves none, and tar reads such a volume to its end
//
// What the catalogs need travels in each member's pax extended header, as
// "SCHILY.xattr." records (the one pax extension that both libarchive and GNU
// tar read back; plain `tar -xf` ignores them, `tar --xattrs -xf` puts them on
// the files as harmless user attributes):
//
//   KEY                   VALUE
//   user.ovx.kind         "label", "checkpoint", "save", "migrate", "export",
//                         or "other" (a member an engine writes for itself)
//   user.ovx.path         the DOS path, drive letter first: "C:\DATA\REPORT.TXT"
//   user.ovx.attr         DOS attribute bits (DA_*), decimal
//   user.ovx.dostime      the packed DOS date and time (date high word), decimal
//   user.ovx.fileset      the file set number, decimal (0 for the label)
//   user.ovx.drive        the drive number of the drive record, decimal
//   user.ovx.sha256       the SHA-256 of the member's data, 64 lower case hex digits
//   user.ovx.volume       (label) the volume name, at most 12 characters
//   user.ovx.archive      (label) the archive ID of the workstation that formatted it
//   user.ovx.formatted    (label) the format time, seconds since 1970
//   user.ovx.x.NAME       a value an engine adds for itself (MemberHeader::extra)
//
// Writing a member: its header goes out with a place-holder checksum, then its
// data, then the true checksum is written over the place-holder (from a
// file, by the hasher, behind the copying of the next members). A member is
// complete when its data is whole and its checksum is no longer the
// place-holder; only complete members are ever counted. Opening a volume for
// appending finds the end of its last complete member, cuts away what follows
// (a torn member of a killed run, the last whole members whose checksums it
// never wrote, the old end blocks) and writes from there.
// Damage before the end (a member tar cannot read) is never cut away: such a
// volume is refused for appending (volume_damaged) and left as it is.
//
// On a tape device (tape_library.h) the label is the first tape file and each
// writer's run one more tape file, each ended by a file mark; reads and writes
// are strictly sequential and in whole records of volume_block_size bytes.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engines/common/tape_library.h"

constexpr const char* volume_label_member = "VOLUME.LBL";
// Tape record size (tar's usual 20 blocks of 512 bytes).
constexpr int volume_block_size = 10240;

enum class CopyKind : char {
    label = 'L',
    checkpoint = 'C',
    save = 'S',
    migrate = 'M',
    export_copy = 'X',
    other = 'O',
};
// "label", "checkpoint", ...; and back (false for an unknown word).
const char* copy_kind_word(CopyKind kind);
bool copy_kind_from_word(const std::string& word, CopyKind* kind);

struct VolumeLabel {
    std::string name;         // volume name, at most volume_name_size characters
    std::string archive_id;   // archive ID of the workstation that formatted it
    std::time_t formatted = 0;
};

struct MemberHeader {
    CopyKind kind = CopyKind::save;
    std::string dos_path;        // "C:\DATA\REPORT.TXT"
    std::uint8_t attributes = 0; // DA_* bits of the file when copied
    std::uint32_t packed = 0;    // packed DOS date and time (dos_time.h)
    std::time_t modified = 0;    // host modification time: the member's mtime
    std::uint64_t size = 0;      // bytes of data
    std::int32_t file_set = 0;   // file set number in the drive's Archive History
    std::int32_t drive = 0;      // drive number of the drive record
    std::string sha256;          // 64 hex digits; see VolumeWriter::add
    // Further values an engine carries ("user.ovx.x." + first = second); names
    // of letters, digits, '.', '_' and '-'.
    std::vector<std::pair<std::string, std::string>> extra;

    // Filled in by the writer (add) and the reader (next):
    std::string member_name;     // path inside the archive: "C/DATA/REPORT.TXT"
    std::uint64_t position = 0;  // byte offset of the member's first header block
    std::uint64_t end = 0;       // byte offset just past its data and padding
    int ordinal = 0;             // 0 the label, 1 the first copy, ...; -1 when read after open_at

    // The value of an extra entry, nullptr when there is none.
    const std::string* extra_value(const std::string& name) const;
};

// The member path for a DOS path: "C:\DATA\X.TXT" -> "C/DATA/X.TXT".
std::string member_name_for(const std::string& dos_path);

// Writing a label on a blank or erased volume (or over a whole one: its
// members are gone afterwards). The label's format time is now when 0.
int format_volume(const VolumeLocation& where, const VolumeLabel& label);
// Makes the volume blank: no label, no members (a library file of size 0; a
// tape rewound and erased).
int erase_volume(const VolumeLocation& where);

// What a volume holds, from one pass over its headers (no data is read on a
// library file; a tape is read through).
struct VolumeSurvey {
    VolumeLabel label;
    int copies = 0;               // complete members after the label
    std::uint64_t bytes = 0;      // data bytes of those members
    std::uint64_t end = 0;        // end of the last complete member
    std::uint64_t file_size = 0;  // bytes in the volume file (0 on a tape)
    bool torn_tail = false;       // a member of a killed run follows the last complete one
};
// 0, volume_blank (nothing on it), volume_foreign, volume_damaged, volume_io.
int survey_volume(const VolumeLocation& where, VolumeSurvey* out);

class VolumeWriter {
public:
    struct Options {
        // Label a blank volume first with this label instead of failing
        // with volume_blank (the name and archive ID must be set).
        bool format_if_blank = false;
        VolumeLabel blank_label;
    };

    VolumeWriter() = default;
    ~VolumeWriter();  // close() when still open; the volume keeps every complete member
    VolumeWriter(const VolumeWriter&) = delete;
    VolumeWriter& operator=(const VolumeWriter&) = delete;

    // Opens the volume for appending: reads its label, finds the end of the
    // last complete member, cuts what follows and takes an exclusive lock on
    // the volume file (volume_busy when another writer holds it). 0, or
    // volume_blank, volume_foreign, volume_damaged, volume_missing,
    // volume_busy, volume_read_only, volume_io.
    int open(const VolumeLocation& where, const Options& options);
    int open(const VolumeLocation& where) { return open(where, Options()); }
    bool is_open() const { return fd_ >= 0; }

    const VolumeLabel& label() const { return label_; }
    // Complete members after the label, so far (the ordinal of the last one).
    int copies() const { return copies_; }
    // Where the next member begins: the bytes used on the volume.
    std::uint64_t end_position() const { return end_; }

    // Appends one member whose data is the next header->size bytes of fd
    // (read from where fd stands). header->member_name, position, end and
    // ordinal are filled in, and sha256 on a tape; on a library file the
    // checksum is written over its place-holder behind the copying of the
    // next members (sync() and close() wait for it) and header->sha256 stays
    // empty. On any failure nothing of the member
    // stays on the volume (a library file is cut back to where the member
    // began) and the member is not counted: volume_full (the library's disk
    // or the tape is full), volume_changed (fd ended before size bytes, or
    // had more), volume_io. After a failure the writer stays open and the
    // next add may be tried.
    int add(MemberHeader* header, int fd);
    // The same with the data in memory (size taken from n; sha256 filled in).
    int add(MemberHeader* header, const void* data, std::size_t n);

    // Makes every complete member durable, its checksum written (fsync of
    // the volume file; on a tape the buffered record is written). 0 or
    // volume_io / volume_full.
    int sync();
    // Ends the archive (two zero blocks; on a tape a file mark), syncs and
    // releases the volume. 0 or the failure; the writer is closed either way.
    int close();

    // Bytes of data copied since open, for progress and rates.
    std::uint64_t data_bytes() const { return data_bytes_; }
    // Called with each chunk of data as it is copied (bytes in the chunk);
    // for progress bars. Empty: nothing is called.
    void on_progress(void (*callback)(std::uint64_t bytes, void* context), void* context) {
        progress_ = callback;
        progress_context_ = context;
    }

private:
    friend struct VolumeWriterAccess;
    int add_member(MemberHeader* header, int fd, const void* data, std::size_t n);
    VolumeLocation where_;
    VolumeLabel label_;
    int fd_ = -1;
    void* archive_ = nullptr;  // struct archive*
    void* sink_ = nullptr;     // the output state of volume_writer.cpp
    int copies_ = 0;
    std::uint64_t end_ = 0;
    std::uint64_t data_bytes_ = 0;
    void (*progress_)(std::uint64_t, void*) = nullptr;
    void* progress_context_ = nullptr;
};

class VolumeReader {
public:
    VolumeReader() = default;
    ~VolumeReader();
    VolumeReader(const VolumeReader&) = delete;
    VolumeReader& operator=(const VolumeReader&) = delete;

    // Opens the volume and reads its label (the first member). 0, or
    // volume_blank, volume_foreign (another format, or a tar archive without
    // the label), volume_missing, volume_io.
    int open(const VolumeLocation& where);
    // Opens the volume and goes straight to the member that begins at
    // position (a MemberHeader::position of an earlier pass) on a library
    // file; on a tape it reads forward to it. The next call of next()
    // returns that member.
    int open_at(const VolumeLocation& where, std::uint64_t position);
    void close();

    const VolumeLabel& label() const { return label_; }

    // The next member's header: 0, 1 after the last complete member (a torn
    // member of a killed run ends the volume quietly), else volume_damaged,
    // volume_foreign or volume_io. The label is not returned again.
    int next(MemberHeader* out);
    // The current member's data, in order: bytes read, 0 at its end, -1 on
    // failure (volume_error_text says why; volume_damaged for a volume that
    // ends inside the data). The SHA-256 of what was read is kept.
    long long read(void* buffer, std::size_t n);
    // Reads the rest of the current member's data into fd (-1: reads and
    // discards) and compares its SHA-256 with the header's: 0,
    // volume_checksum, volume_damaged, volume_io (writing to fd, errno kept).
    // *sha (optional) gets the digest of the data read.
    int copy_to(int fd, std::string* sha = nullptr);
    int verify(std::string* sha = nullptr) { return copy_to(-1, sha); }

    // Whether the pass ended at a member that a killed run left unfinished
    // (next() returned 1 there).
    bool torn() const { return torn_; }
    // Where the label member ends: the first copy's position.
    std::uint64_t label_end() const { return label_end_; }

    // Data bytes read since open.
    std::uint64_t data_bytes() const { return data_bytes_; }
    void on_progress(void (*callback)(std::uint64_t bytes, void* context), void* context) {
        progress_ = callback;
        progress_context_ = context;
    }

private:
    int start(const VolumeLocation& where, std::uint64_t position);
    int next_header(MemberHeader* out);
    std::uint64_t state_base_ = 0;  // volume offset where the current archive object began
    int ordinal_ = 0;               // of the next member; -1 after a seek
    bool torn_ = false;
    std::uint64_t label_end_ = 0;
    MemberHeader pending_;          // found by open_at on a tape, returned by the next next()
    bool has_pending_ = false;
    VolumeLocation where_;
    VolumeLabel label_;
    int fd_ = -1;
    void* archive_ = nullptr;   // struct archive*
    void* source_ = nullptr;    // the input state of volume_reader.cpp
    MemberHeader current_;
    bool in_member_ = false;
    std::uint64_t read_in_member_ = 0;
    std::uint64_t data_bytes_ = 0;
    void* sha_ = nullptr;       // Sha256 of the current member
    void (*progress_)(std::uint64_t, void*) = nullptr;
    void* progress_context_ = nullptr;
};
