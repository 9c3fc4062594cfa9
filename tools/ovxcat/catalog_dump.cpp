// ovxcat dump: catalog records and keys by their meaning.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "catalog/catalog_files.h"
#include "catalog/config_record.h"
#include "catalog/drive_record.h"
#include "catalog/history_records.h"
#include "catalog/name_field.h"
#include "catalog/record_text.h"
#include "catalog/rule_record.h"
#include "catalog/volume_records.h"
#include "rules/rule_values.h"
#include "catalog_meaning.h"

namespace {

// Upper case, because the callers choose the record layout by comparing this with the catalog
// names.
std::string base_name(const char* path) {
    std::string name = std::filesystem::path(path).filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Shows a stored time in the host's local time zone, so the same record can read differently on
// another machine. 0 means the event never took place; a time that cannot be converted gives "?".
std::string when(std::int32_t t) {
    if (t == 0) return "none";
    std::time_t host = t;
    std::tm tm{};
    char text[32];
    if (!localtime_r(&host, &tm) || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm)) return "?";
    return text;
}

// rule_value_text fills a column of fixed width. The column starts as blanks with a terminator, so
// whatever is left unwritten is still valid text, and the padding on both sides is then trimmed.
std::string value_text(std::int32_t v) {
    char column[rule_text_width + 1];
    std::memset(column, ' ', rule_text_width);
    column[rule_text_width] = '\0';
    rule_value_text(v, column);
    std::string s = column;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    // Text beyond 511 characters is cut off. Output of open length, such as the copy chains, is
    // therefore joined as strings outside this function.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

std::string config_text(const std::uint8_t* b) {
    ConfigRecord c;
    decode_config_record(b, &c);
    // Passwords are shown only as set or none. A zero media letter is replaced by "-", because a
    // zero byte printed with %c would end the text at that point.
    return format("configuration: status %04X, archive ID \"%s\", save copies %d, tapes in rotation %d,"
                  " rotation day %d period %d word %d base %d remainder %d, media %c%c, automatic %d-%d every %d"
                  " \"%s\", error log \"%s\", dma %c split %c verify %c overwrite %c format %c redirect %c"
                  " migrate %c phantom %c, passwords %s/%s",
                  c.status, c.archive_id, c.save_copies, c.active_tapes, c.rotation_day, c.rotation_period,
                  c.rotation_word, c.rotation_base, c.rotation_remainder, c.media_family ? c.media_family : '-',
                  c.media_model ? c.media_model : '-', c.auto_start, c.auto_end, c.auto_interval, c.auto_command,
                  c.error_log, c.concurrent_dma, c.split_saves, c.verify_ecc, c.overwrite, c.auto_format,
                  c.allow_redirect, c.auto_migrate, c.leave_phantom, c.checkpoint_password[0] ? "set" : "none",
                  c.save_password[0] ? "set" : "none");
}

std::string workstation_text(const IsamRecord& r) {
    // A record is recognised by its size alone, except the configuration record, which must also
    // lie at its fixed position. A further kind of record would need a size of its own to be told
    // apart.
    if (r.pos == static_cast<IsamPos>(config_record_position) && r.length == config_record_size)
        return config_text(r.data);
    if (r.length == drive_record_size) {
        DriveRecord d;
        decode_drive_record(r.data, &d);
        char root[128];
        drive_root_name(d, root, sizeof root);
        // A zero letter becomes "?" because a zero byte would cut the line short there.
        return format("drive %d: kind %d, letter %c, protection %d, archive ID \"%s\", label \"%s\", server \"%s\","
                      " root name %s",
                      d.number, d.kind, d.letter ? d.letter : '?', d.protection, d.archive_id, d.label, d.server, root);
    }
    if (r.length == volume_record_size) {
        VolumeRecord v;
        decode_volume_record(r.data, &v);
        return format("volume %d \"%s\": formatted %s, updated %s, retrieved %s, capacity %u, saves %u,"
                      " checkpoints %u, available %u",
                      v.number, from_name_field(v.name), when(v.last_format).c_str(), when(v.last_update).c_str(),
                      when(v.last_retrieve).c_str(), v.capacity, v.permanent_saves, v.checkpoints, v.available);
    }
    if (r.length == rotation_record_size) {
        RotationRecord rot;
        decode_rotation_record(r.data, &rot);
        return format("rotation: slot %u, saves %u, checkpoints %u", rot.slot, rot.permanent_saves, rot.checkpoints);
    }
    // A record of any other size gets no text, and this is not treated as an error.
    return "";
}

// The copies of one chain, read from AVFH.RVK beside the file records.
std::string chain_text(const std::string& copies_path, IsamPos pos) {
    // Reads the copy file directly, so a chain can be shown without opening the catalog through
    // the kit. Record positions are byte offsets, which is why they go straight to fseek.
    if (pos == 0) return " none";
    std::FILE* f = std::fopen(copies_path.c_str(), "rb");
    if (!f) return " (no AVFH.RVK)";
    std::string text;
    for (int steps = 0; pos != 0; ++steps) {
        std::uint8_t b[copy_record_size];
        // The step count ends a chain that loops: after 100001 copies the next one is shown as
        // unreadable and the walk stops. A failed seek or a short read ends it the same way,
        // keeping the copies found so far.
        if (steps > 100000 || std::fseek(f, static_cast<long>(pos), SEEK_SET) != 0 ||
            std::fread(b, 1, sizeof b, f) != sizeof b) {
            text += format(" [%u unreadable]", pos);
            break;
        }
        CopyRecord c;
        decode_copy_record(b, &c);
        text += format(" [%u: set %d, %s, %u bytes, attributes %u]", pos, c.file_set, when(c.modified).c_str(), c.size,
                       c.attributes);
        pos = c.next;
    }
    std::fclose(f);
    return text;
}

// Chooses the layout by file name and then by exact record length; a record that does not fit gets
// an empty text. The name must already be in upper case.
std::string history_text(const std::string& name, const char* path, const IsamRecord& r) {
    if (name == "AVPA.RVK") {
        DirNameRecord d;
        // Directory name records vary in length, so the decoder judges the length here instead of
        // a comparison with a fixed size.
        if (decode_dir_name_record(r.data, r.length, &d) != 0) return "not a directory name record";
        return format("directory \"%s\", flags %02X", d.path, d.flags);
    }
    if (name == "AVFC.RVK" && r.length == rule_record_size) {
        RuleRecord rule;
        decode_rule_record(r.data, &rule);
        return format("rule: directory %u, starname \"%s\", specificity %d, Check Point %s, Save %s, Migrate %s",
                      rule.dir, from_name_field(rule.starname), rule.specificity, value_text(rule.checkpoint).c_str(),
                      value_text(rule.save).c_str(), value_text(rule.migrate).c_str());
    }
    if (name == "AVFH.RVK" && r.length == copy_record_size) {
        CopyRecord c;
        decode_copy_record(r.data, &c);
        return format("copy: set %d, modified %s, %u bytes, attributes %u, next %u", c.file_set, when(c.modified).c_str(),
                      c.size, c.attributes, c.next);
    }
    if (name == "AVFS.RVK" && r.length == file_record_size) {
        FileRecord f;
        decode_file_record(r.data, &f);
        // The chains of a file record lie in the copy file of the same directory, so its path is
        // built from that of the file being dumped.
        std::string copies = (std::filesystem::path(path).parent_path() / "AVFH.RVK").string();
        // The access mark is the upper half of a 32-bit time and is shifted back by 16 bits: a
        // mark of 1 stands for 65536 seconds. The time shown is therefore exact only to about 18
        // hours.
        return format("file: state %u, save copies %d, save slots %04X, checkpoint slots %04X, access %s,"
                      " last save %s, last checkpoint %s; save chain",
                      f.state, f.save_copies, f.save_slots, f.checkpoint_slots,
                      when(static_cast<std::int32_t>(std::uint32_t(f.access_mark) << 16)).c_str(),
                      when(f.last_save).c_str(), when(f.last_checkpoint).c_str()) +
               chain_text(copies, f.save_chain) + "; checkpoint chain" + chain_text(copies, f.checkpoint_chain);
    }
    if (name == "AVFT.RVK" && r.length == file_set_record_size) {
        FileSetRecord s;
        decode_file_set_record(r.data, &s);
        return format("file set %d \"%s\": %s, %d files, %u bytes, written %s, on \"%s\"", s.number, s.name,
                      file_set_type_text(s.type), s.files, s.size, when(s.written).c_str(), s.volume);
    }
    return "";
}

}  // namespace

std::string catalog_record_text(const char* path, const IsamRecord& r) {
    // A free slot has no meaning to show, even if old bytes are still in it.
    if (r.free || !r.data) return "";
    std::string name = base_name(path);
    if (name == "ASDB.RVK") return workstation_text(r);
    return history_text(name, path, r);
}

std::string catalog_key_text(const char* path, int block, const std::uint8_t* k, int length) {
    // The numbered keys begin with a 16-bit number, so two bytes are the least that can be read.
    // Cases that read further test the length themselves.
    if (length < 2) return "";
    std::string name = base_name(path);
    if (name == "ASNX.RVK") {
        // Keys are numbered on from the file's own number, so adding the block gives the catalog's
        // key number. The same rule serves the history index below.
        switch (block + file_workstation_index) {
        case key_drive: return format("drive %d", get_i16(k));
        case key_protected: return format("protected drive %d", get_i16(k));
        case key_active_rotation: return format("active tape %d", get_i16(k));
        case key_volume: return format("volume %d", get_i16(k));
        case key_volume_contents:
            // Three 16-bit numbers, at bytes 0, 2 and 4, make the six bytes needed.
            return length >= 6 ? format("volume %d holds file set %d of drive %d", get_i16(k), get_i16(k + 2), get_i16(k + 4)) : "";
        case key_volume_name: return length >= 12 ? format("volume \"%s\"", from_name_field(k)) : "";
        default: return "";
        }
    }
    if (name != "AVNX.RVK") return "";
    switch (block + file_history_index) {
    case key_dir: return format("directory %u", get_u16(k));
    case key_dir_child:
        // Needs 2 bytes of parent number, 12 of name and 2 of the directory's own number, 16 in
        // all. The own number comes last in the key but first in the text.
        return length >= 16 ? format("directory %u is \"%s\" in %u", get_u16(k + 14), from_name_field(k + 2), get_u16(k)) : "";
    case key_rule:
        // The 20 bytes are the directory, a 12-byte starname, the specificity at byte 14 and the
        // record's position from byte 16, which is not shown. A default rule has 0 as the first
        // byte of its name.
        return length >= 20 ? format("rule of directory %u, %s \"%s\", specificity %d", get_u16(k),
                                     k[2] ? "own rule" : "default", from_name_field(k + 2), get_i16(k + 14))
                            : "";
    // A 2-byte directory number and a 12-byte name, 14 in all.
    case key_file: return length >= 14 ? format("file \"%s\" in directory %u", from_name_field(k + 2), get_u16(k)) : "";
    case key_file_set: return format("file set %d", get_i16(k));
    default: return "";
    }
}
