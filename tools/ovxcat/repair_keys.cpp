// ovxcat repair: what an index must hold. Keys whose values stand in the
// records (18 from the directory paths, 19 rules, 21 file sets, 7, 8, 11 and
// 13 of the Workstation Catalog) are made from the records; keys whose values
// nothing else holds (17's directory numbers, also kept in 18's entries; 20
// of the file records; 9, 10 and 12) are taken from what the old index still
// has, where they name a record of the right kind.
#include <cstring>
#include <fstream>
#include <iterator>

#include "catalog/catalog_keys.h"
#include "catalog/history_records.h"
#include "catalog/name_field.h"
#include "catalog/rule_record.h"
#include "catalog/unrecorded_dirs.h"
#include "platform/isam/isam_walk.h"
#include "platform/le.h"
#include "repair_keys.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Record {
    Bytes data;
};
using Records = std::map<std::uint32_t, Record>;   // records in use by position

Records records_of(const std::string& path) {
    Records out;
    IsamWalker w;
    w.record = [&](const IsamRecord& r) {
        if (!r.free && r.length > 0) out[r.pos].data.assign(r.data, r.data + r.length);
    };
    isam_walk(path.c_str(), w);
    return out;
}

std::string key_text(const std::uint8_t* key, int length) {
    return std::string(reinterpret_cast<const char*>(key), static_cast<std::size_t>(length));
}

std::uint16_t number_in(const std::string& key, std::size_t at) {
    return get_u16(reinterpret_cast<const std::uint8_t*>(key.data() + at));
}

bool own_rule(const RuleRecord& rule) {
    if (rule.specificity != 0) return false;
    for (std::uint8_t c : rule.starname)
        if (c == '*' || c == '?') return false;
    return true;
}

// Adds an entry to a unique key: false when the key already names another
// position (told).
bool add_unique(RepairState& r, const char* file, KeyEntries& out, int keyno, const std::string& key,
                std::uint32_t pos) {
    for (const auto& [k, p] : out[keyno])
        if (k == key) {
            if (p != pos) r.say(file, "key " + std::to_string(keyno) + " names two records; the one at " +
                                          std::to_string(pos) + " is left out");
            return false;
        }
    out[keyno].insert({key, pos});
    return true;
}

const std::set<std::pair<std::string, std::uint32_t>>& entries_of(const KeyEntries& k, int keyno) {
    static const std::set<std::pair<std::string, std::uint32_t>> none;
    auto it = k.find(keyno);
    return it == k.end() ? none : it->second;
}

}  // namespace

std::map<std::string, std::set<std::uint32_t>> named_positions(const std::string& dir, const CatalogFileShape& index,
                                                               const KeyEntries& salvaged) {
    std::map<std::string, std::set<std::uint32_t>> named;
    auto name = [&](const char* file, int keyno) {
        for (const auto& [key, pos] : entries_of(salvaged, keyno)) named[file].insert(pos);
    };
    if (index.number == file_history_index) {
        name("AVPA.RVK", key_dir);
        name("AVPA.RVK", key_dir_child);
        name("AVFC.RVK", key_rule);
        name("AVFS.RVK", key_file);
        name("AVFT.RVK", key_file_set);
        // The copy records, along the chains of the file records named.
        std::ifstream fs(dir + "/AVFS.RVK", std::ios::binary), fh(dir + "/AVFH.RVK", std::ios::binary);
        const Bytes records(std::istreambuf_iterator<char>(fs), {}), copies(std::istreambuf_iterator<char>(fh), {});
        for (std::uint32_t pos : named["AVFS.RVK"]) {
            if (std::uint64_t{pos} + file_record_size > records.size()) continue;
            for (std::uint32_t at : {get_u32(&records[pos + 20]), get_u32(&records[pos + 24])})
                for (int steps = 0; at != 0 && std::uint64_t{at} + copy_record_size <= copies.size() && steps < 1 << 20;
                     ++steps) {
                    if (!named["AVFH.RVK"].insert(at).second) break;
                    at = get_u32(&copies[at + 12]);
                }
        }
    } else {
        for (int keyno : {key_drive, key_protected, key_rotation, key_volume, key_volume_name}) name("ASDB.RVK", keyno);
        named["ASDB.RVK"].insert(config_record_position);
    }
    return named;
}

KeyEntries history_keys(RepairState& r, const KeyEntries& salvaged) {
    const char* index = "AVNX.RVK";
    KeyEntries out;
    std::map<std::uint32_t, std::string> paths;
    for (const auto& [pos, rec] : records_of(r.dir + "/AVPA.RVK")) {
        DirNameRecord d;
        if (decode_dir_name_record(rec.data.data(), static_cast<int>(rec.data.size()), &d) == 0) paths[pos] = d.path;
    }
    // Directory numbers: key 17's, then the own numbers of key 18's entries.
    std::map<std::uint32_t, std::uint16_t> number_at;
    std::map<std::uint16_t, std::uint32_t> position_of;
    std::map<std::string, std::uint16_t> number_of;
    auto learn = [&](std::uint16_t n, std::uint32_t pos) {
        if (!paths.count(pos) || number_at.count(pos) || position_of.count(n) || number_of.count(paths[pos])) return;
        number_at[pos] = n;
        position_of[n] = pos;
        number_of[paths[pos]] = n;
    };
    for (const auto& [key, pos] : entries_of(salvaged, key_dir)) learn(number_in(key, 0), pos);
    for (const auto& [key, pos] : entries_of(salvaged, key_dir_child)) learn(number_in(key, 14), pos);
    // A parent's number also stands in each of its children's key 18 entries
    // (the root and the first letter of the root names have no entry of
    // their own).
    std::map<std::string, std::uint32_t> position_of_path;
    for (const auto& [pos, path] : paths) position_of_path.emplace(path, pos);
    for (bool learned = true; learned;) {
        learned = false;
        for (const auto& [key, pos] : entries_of(salvaged, key_dir_child)) {
            auto child = number_at.find(pos);
            if (child == number_at.end() || child->second != number_in(key, 14) || paths[pos].size() <= 1) continue;
            char parent[dir_path_max + 1];
            dir_parent(paths[pos].c_str(), parent, sizeof parent);
            auto up = position_of_path.find(parent);
            if (up == position_of_path.end() || number_at.count(up->second)) continue;
            learn(number_in(key, 0), up->second);
            learned = number_at.count(up->second) != 0;
        }
    }
    for (const auto& [pos, path] : paths)
        if (!number_at.count(pos)) r.say("AVPA.RVK", "directory \"" + path + "\" has no number left; not keyed");
    // A directory keeps its number only when its parent has one.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (auto it = number_of.begin(); it != number_of.end();) {
            char parent[dir_path_max + 1];
            if (it->first.size() > 1) dir_parent(it->first.c_str(), parent, sizeof parent);
            if (it->first.size() > 1 && !number_of.count(parent)) {
                r.say("AVPA.RVK", "directory \"" + it->first + "\" has no parent left; not keyed");
                number_at.erase(position_of[it->second]);
                position_of.erase(it->second);
                it = number_of.erase(it);
                dropped = true;
            } else {
                ++it;
            }
        }
    }
    std::uint8_t key[64];
    for (const auto& [path, n] : number_of) {
        const std::uint32_t pos = position_of[n];
        number_key(n, key);
        out[key_dir].insert({key_text(key, key_dir_size), pos});
        if (path.size() <= 1) continue;
        char parent[dir_path_max + 1];
        const char* leaf = dir_parent(path.c_str(), parent, sizeof parent);
        dir_child_key(number_of[parent], leaf, n, key);
        out[key_dir_child].insert({key_text(key, key_dir_child_size), pos});
    }
    // Rules of known directories, each under its key.
    std::set<std::uint32_t> keyed_rules;
    for (const auto& [k, pos] : entries_of(salvaged, key_rule)) keyed_rules.insert(pos);
    for (const auto& [pos, rec] : records_of(r.dir + "/AVFC.RVK")) {
        RuleRecord rule;
        decode_rule_record(rec.data.data(), &rule);
        if (!position_of.count(rule.dir)) {
            r.say("AVFC.RVK", "rule at " + std::to_string(pos) + " is of no directory left; not keyed");
            continue;
        }
        rule_key(rule, own_rule(rule), key);
        put_u32_high_first(key + key_rule_size - 4, pos);
        out[key_rule].insert({key_text(key, key_rule_size), pos});
        if (!keyed_rules.count(pos)) r.say("AVFC.RVK", "rule at " + std::to_string(pos) + " had no key; keyed again");
    }
    // File records: only the old index knows their directory and name.
    const Records files = records_of(r.dir + "/AVFS.RVK");
    int lost = static_cast<int>(files.size());
    for (const auto& [k, pos] : entries_of(salvaged, key_file))
        if (files.count(pos) && position_of.count(number_in(k, 0)) && add_unique(r, index, out, key_file, k, pos)) --lost;
    if (lost > 0) r.say(index, std::to_string(lost) + " file records have no key 20 left and are not keyed");
    for (const auto& [pos, rec] : records_of(r.dir + "/AVFT.RVK")) {
        number_key(get_u16(rec.data.data()), key);
        add_unique(r, "AVFT.RVK", out, key_file_set, key_text(key, key_file_set_size), pos);
    }
    // A directory that rules, file records or other directories still name
    // must keep its number: losing it would lose them all.
    std::set<std::uint16_t> named;
    for (const auto& [pos, rec] : records_of(r.dir + "/AVFC.RVK")) named.insert(get_u16(rec.data.data()));
    for (const auto& [k, pos] : entries_of(salvaged, key_file)) named.insert(number_in(k, 0));
    for (const auto& [k, pos] : entries_of(salvaged, key_dir_child)) named.insert(number_in(k, 0));
    for (std::uint16_t n : named)
        if (!position_of.count(n)) {
            r.say(index, "directory " + std::to_string(n) + " is named but cannot be found again");
            r.refused = true;
        }
    return out;
}

KeyEntries workstation_keys(RepairState& r, const KeyEntries& salvaged, int key10_length) {
    const char* index = "ASNX.RVK";
    KeyEntries out;
    const Records records = records_of(r.dir + "/ASDB.RVK");
    std::uint8_t key[64];
    for (const auto& [pos, rec] : records) {
        const std::uint8_t* b = rec.data.data();
        if (rec.data.size() == drive_record_size) {
            number_key(get_u16(b + 4), key);
            add_unique(r, index, out, key_drive, key_text(key, key_drive_size), pos);
            if (get_u16(b + 2) != 0) {
                number_key(get_u16(b + 2), key);
                add_unique(r, index, out, key_protected, key_text(key, key_protected_size), pos);
            }
        } else if (rec.data.size() == volume_record_size) {
            number_key(get_u16(b + 2), key);
            add_unique(r, index, out, key_volume, key_text(key, key_volume_size), pos);
            add_unique(r, index, out, key_volume_name, key_text(b + 42, key_volume_name_size), pos);
        }
    }
    // Values held by the index alone, where they name a record of their kind.
    for (const auto& [k, pos] : entries_of(salvaged, key_rotation)) {
        auto it = records.find(pos);
        if (it != records.end() && it->second.data.size() == rotation_record_size &&
            static_cast<int>(k.size()) == key10_length)
            add_unique(r, index, out, key_rotation, k, pos);
    }
    for (int keyno : {key_active_rotation, key_volume_contents})
        for (const auto& [k, pos] : entries_of(salvaged, keyno)) add_unique(r, index, out, keyno, k, pos);
    return out;
}
