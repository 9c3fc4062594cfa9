// The user.ovx.* values of a member's pax extended header, both ways.
#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engines/common/sha256.h"
#include "engines/common/volume_error.h"
#include "engines/common/volume_internal.h"

namespace {

constexpr const char* kind_key = "user.ovx.kind";
constexpr const char* path_key = "user.ovx.path";
constexpr const char* attr_key = "user.ovx.attr";
constexpr const char* dostime_key = "user.ovx.dostime";
constexpr const char* fileset_key = "user.ovx.fileset";
constexpr const char* drive_key = "user.ovx.drive";
constexpr const char* volume_key = "user.ovx.volume";
constexpr const char* archive_key = "user.ovx.archive";
constexpr const char* formatted_key = "user.ovx.formatted";
constexpr const char* extra_prefix = "user.ovx.x.";

struct KindWord {
    CopyKind kind;
    const char* word;
};
// Both directions of the conversion search this table, so a new kind needs one row. The words are
// stored on volumes: renaming one makes get_member_fields report members already written with it
// as damaged.
constexpr KindWord kind_words[] = {
    {CopyKind::label, "label"},   {CopyKind::checkpoint, "checkpoint"}, {CopyKind::save, "save"},
    {CopyKind::migrate, "migrate"}, {CopyKind::export_copy, "export"},  {CopyKind::other, "other"},
};

// The value is stored by length, without a closing zero byte, so it must be read back by its size
// as well.
void put(archive_entry* e, const char* key, const std::string& value) {
    archive_entry_xattr_add_entry(e, key, value.data(), value.size());
}

// A decimal value of at most 20 digits, with an optional minus sign.
bool number_of(const std::string& text, long long lo, long long hi, long long* out) {
    // Twenty characters are enough for the longest 64-bit value with its sign,
    // -9223372036854775808.
    if (text.empty() || text.size() > 20) return false;
    // strtoll sets errno on overflow but never clears it, so a value left by an earlier call would
    // make a good number fail.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // A character left over after the digits, as in "12x", fails the whole value; out is written
    // only on success.
    if (errno || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace

const char* copy_kind_word(CopyKind kind) {
    for (const KindWord& k : kind_words)
        if (k.kind == kind) return k.word;
    return "other";
}

// The match is exact, including case; for an unknown word kind is left untouched.
bool copy_kind_from_word(const std::string& word, CopyKind* kind) {
    for (const KindWord& k : kind_words)
        if (word == k.word) {
            *kind = k.kind;
            return true;
        }
    return false;
}

// With duplicate names the first one wins. The pointer leads into extra itself, so it holds only
// while extra is not changed.
const std::string* MemberHeader::extra_value(const std::string& name) const {
    for (const auto& [key, value] : extra)
        if (key == name) return &value;
    return nullptr;
}

// Works in two passes: the first turns the drive into a leading directory and maps characters, the
// second drops unwanted parts. "C:\DATA\..\A.TXT" becomes "C/DATA/../A.TXT" and then
// "C/DATA/A.TXT": ".." is removed, not resolved against the part before it.
std::string member_name_for(const std::string& dos_path) {
    std::string name;
    std::size_t i = 0;
    if (dos_path.size() >= 2 && dos_path[1] == ':') {
        name += dos_path[0];
        i = 2;
    }
    for (; i < dos_path.size(); ++i) {
        char c = dos_path[i] == '\\' ? '/' : dos_path[i];
        // The member name is for tar alone and kept to printable ASCII; the
        // DOS path itself, in its own code page, is in user.ovx.path.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) c = '_';
        // No empty, "." or ".." parts: a member never leaves the directory
        // tar extracts into.
        if (c == '/' && (name.empty() || name.back() == '/')) continue;
        name += c;
    }
    std::string clean;
    std::size_t start = 0;
    // The last part has no slash, so slash becomes name.size() and start moves one past it, which
    // ends the loop. An empty name makes one pass with an empty part.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        std::string part = name.substr(start, slash - start);
        if (!part.empty() && part != "." && part != "..") clean += (clean.empty() ? "" : "/") + part;
        start = slash + 1;
    }
    // A path with no usable part, such as "\" or "..", still needs a name in the archive.
    return clean.empty() ? "UNNAMED" : clean;
}

void put_member_fields(const MemberHeader& h, archive_entry* e) {
    archive_entry_set_pathname(e, h.member_name.empty() ? member_name_for(h.dos_path).c_str() : h.member_name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    // Bit 0 of the attributes is the DOS read-only flag; with it set, the member's mode has no
    // write permission.
    archive_entry_set_perm(e, (h.attributes & 0x01) ? 0444 : 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(h.size));
    archive_entry_set_mtime(e, h.modified, 0);
    put(e, kind_key, copy_kind_word(h.kind));
    if (!h.dos_path.empty()) put(e, path_key, h.dos_path);
    put(e, attr_key, std::to_string(h.attributes));
    put(e, dostime_key, std::to_string(h.packed));
    put(e, fileset_key, std::to_string(h.file_set));
    put(e, drive_key, std::to_string(h.drive));
    // A plain key is stored under the extra prefix, "owner" as "user.ovx.x.owner", and
    // get_member_fields strips it again. Keys already in full form, such as those label_member
    // sets, go in unchanged.
    for (const auto& [key, value] : h.extra)
        put(e, (key.rfind("user.ovx.", 0) == 0 ? key : extra_prefix + key).c_str(), value);
    // The place-holder is exactly as long as a hex digest, so the value takes the same room
    // whether or not the checksum is known yet.
    put(e, sha_key, h.sha256.empty() ? std::string(sha_placeholder) : h.sha256);
}

// The name is filled in before the values are parsed, so that error messages, and next_header
// after a failure, can tell which member it was. Unknown keys are ignored.
int get_member_fields(archive_entry* e, MemberHeader* out) {
    *out = MemberHeader();
    const char* path = archive_entry_pathname(e);
    out->member_name = path ? path : "";
    out->size = archive_entry_size_is_set(e) ? static_cast<std::uint64_t>(archive_entry_size(e)) : 0;
    out->modified = archive_entry_mtime(e);
    bool has_kind = false;
    // The entry keeps its own cursor over the attributes; the walk must start from the first one.
    archive_entry_xattr_reset(e);
    const char* name = nullptr;
    const void* value = nullptr;
    size_t size = 0;
    while (archive_entry_xattr_next(e, &name, &value, &size) == ARCHIVE_OK) {
        const std::string key = name ? name : "";
        const std::string text(static_cast<const char*>(value), size);
        long long n = 0;
        auto bad = [&] { return volume_fail(volume_damaged, "member " + out->member_name + ": bad value of " + key); };
        if (key == kind_key) {
            if (!copy_kind_from_word(text, &out->kind)) return bad();
            has_kind = true;
        } else if (key == path_key) {
            out->dos_path = text;
        } else if (key == attr_key) {
            // The range check comes before the narrowing cast: 256 is refused here and would
            // otherwise be stored as 0.
            if (!number_of(text, 0, 255, &n)) return bad();
            out->attributes = static_cast<std::uint8_t>(n);
        } else if (key == dostime_key) {
            if (!number_of(text, 0, 0xFFFFFFFFLL, &n)) return bad();
            out->packed = static_cast<std::uint32_t>(n);
        } else if (key == fileset_key) {
            if (!number_of(text, INT32_MIN, INT32_MAX, &n)) return bad();
            out->file_set = static_cast<std::int32_t>(n);
        } else if (key == drive_key) {
            if (!number_of(text, INT32_MIN, INT32_MAX, &n)) return bad();
            out->drive = static_cast<std::int32_t>(n);
        } else if (key == sha_key) {
            // Kept unchecked, since a place-holder is legitimate here; the reader and the survey
            // test it with is_sha256_hex.
            out->sha256 = text;
        } else if (key.rfind(extra_prefix, 0) == 0) {
            out->extra.emplace_back(key.substr(std::strlen(extra_prefix)), text);
        } else if (key == volume_key || key == archive_key || key == formatted_key) {
            // The label's keys keep their full names because label_from_member looks them up that
            // way.
            out->extra.emplace_back(key, text);
        }
    }
    // A missing kind cannot be told from the default in out, hence the separate flag. A bad value
    // returns earlier, so damage is reported ahead of a foreign member.
    if (!has_kind) return volume_fail(volume_foreign, "member " + out->member_name + " was not written by this suite");
    return 0;
}

MemberHeader label_member(const VolumeLabel& label, std::string* body) {
    *body = "OVX tape volume\nvolume " + label.name + "\narchive " + label.archive_id + "\nformatted " +
            std::to_string(static_cast<long long>(label.formatted)) + "\n";
    MemberHeader h;
    h.kind = CopyKind::label;
    h.member_name = volume_label_member;
    h.modified = label.formatted;
    h.size = body->size();
    // Size and checksum come from the finished body, so the label is complete from the start and
    // never carries the place-holder.
    h.sha256 = sha256_hex(body->data(), body->size());
    h.extra = {{volume_key, label.name}, {archive_key, label.archive_id},
               {formatted_key, std::to_string(static_cast<long long>(label.formatted))}};
    return h;
}

int label_from_member(const MemberHeader& h, VolumeLabel* out) {
    if (h.kind != CopyKind::label)
        return volume_fail(volume_foreign, "its first member " + h.member_name + " is no volume label");
    *out = VolumeLabel();
    const std::string* name = h.extra_value(volume_key);
    const std::string* id = h.extra_value(archive_key);
    const std::string* formatted = h.extra_value(formatted_key);
    long long t = 0;
    // The null tests must stand before the dereferences they guard. The archive id only has to be
    // present, and a time before 1970 is refused; on failure out stays an empty label.
    if (!name || !valid_volume_name(*name) || !id || !formatted || !number_of(*formatted, 0, INT64_MAX, &t))
        return volume_fail(volume_damaged, "its volume label cannot be read");
    out->name = *name;
    out->archive_id = *id;
    out->formatted = static_cast<std::time_t>(t);
    return 0;
}
