// The Archive History statements of a workstation description.
#include <string>

#include "catalog_fixture_parser.h"

namespace {

// Like the other statements here, it writes through p.drive, so a drive section must be open
// before it is called. Without protect= the number stays 0; a given one lies in 1 to 32767.
bool parse_history(Parser& p, const Words& w) {
    if (p.drive->history) return p.fail("history given twice");
    p.drive->history = true;
    for (std::size_t i = 1; i < w.size(); ++i) {
        std::string key, value;
        long n = 0;
        if (!split_option(w[i], &key, &value) || key != "protect" || !number_of(value, 1, 32767, &n))
            return p.fail("bad history option \"" + w[i] + "\"");
        p.drive->protect = static_cast<int>(n);
    }
    return true;
}

bool parse_rule(Parser& p, const Words& w, bool own) {
    // The index of the first rule value, which follows one word of path for an own rule and two
    // words of directory and starname for a default rule. With the three values that makes 5 words
    // for ownrule and 6 for rule.
    const std::size_t values = own ? 2 : 3;
    if (w.size() != values + 3) return p.fail(own ? "ownrule needs PATH CKPT SAVE MIGRATE" : "rule needs DIR STARNAME CKPT SAVE MIGRATE");
    FxRule r;
    r.line = p.line;
    r.own = own;
    if (own) {
        // An own rule keeps the file's name in starname, so both kinds share one record and only
        // the own flag tells them apart.
        if (!split_dos_path(w[1], &r.dir, &r.starname)) return p.fail("bad path \"" + w[1] + "\"");
    } else {
        if (!dos_dir_of(w[1], &r.dir)) return p.fail("bad directory \"" + w[1] + "\"");
        r.starname = upper(w[2]);
        // Twelve characters is the longest 8.3 name: eight, the dot and three.
        if (r.starname.empty() || r.starname.size() > 12) return p.fail("bad starname \"" + w[2] + "\"");
    }
    // The same order as the words CKPT SAVE MIGRATE; changing one without the other would swap the
    // rules silently.
    std::int32_t* fields[] = {&r.checkpoint, &r.save, &r.migrate};
    for (int i = 0; i < 3; ++i)
        if (!rule_value_of(w[values + static_cast<std::size_t>(i)], fields[i]))
            return p.fail("bad rule value \"" + w[values + static_cast<std::size_t>(i)] + "\"");
    p.drive->rules.push_back(r);
    return true;
}

bool parse_fileset(Parser& p, const Words& w) {
    FxFileSet s;
    s.line = p.line;
    long n = 0;
    if (w.size() < 2 || !number_of(w[1], 1, 32767, &n)) return p.fail("fileset needs a number");
    s.number = static_cast<int>(n);
    for (std::size_t i = 2; i < w.size(); ++i) {
        std::string key, value;
        // In the chain below, the comma expressions store a value only after the tests to their
        // left have passed, and then yield true. The empty first branch leaves ok false for a word
        // without a usable "=".
        bool ok = split_option(w[i], &key, &value);
        if (!ok) {
        } else if (key == "name") ok = !value.empty() && value.size() <= 12 && (s.name = value, true);
        else if (key == "volume") ok = !value.empty() && (s.volume = value, true);
        else if (key == "type") ok = number_of(value, 0, 32767, &n) && (s.type = static_cast<int>(n), true);
        else if (key == "written") ok = when_of(value, &s.written);
        else ok = false;
        if (!ok) return p.fail("bad fileset option \"" + w[i] + "\"");
    }
    if (s.name.empty() || s.volume.empty()) return p.fail("fileset needs name= and volume=");
    // Only tapes parsed so far are searched, so the tape statement must come before the file set.
    // The name has to match exactly, case included.
    bool known = false;
    for (const FxTape& t : p.fx->tapes) known = known || t.name == s.volume;
    if (!known) return p.fail("fileset on unknown tape " + s.volume);
    // Numbers are unique within one drive only; two drives may each have a file set 1.
    for (const FxFileSet& other : p.drive->sets)
        if (other.number == s.number) return p.fail("fileset " + std::to_string(s.number) + " given twice");
    p.drive->sets.push_back(s);
    return true;
}

// The file dir\name on the drive's disk (the first entry of that path), or
// nullptr; entries added since the last call are indexed first.
const FixtureEntry* indexed_disk_entry(Parser& p, const std::string& dir, const std::string& name) {
    const DriveFixture& disk = p.drive->disk;
    // The index serves one drive at a time. It starts anew when the drive changes or when the
    // entry list has become shorter than the part already indexed, since the stored positions
    // would no longer fit.
    if (p.indexed_drive != p.drive->letter || p.indexed_count > disk.entries.size()) {
        p.indexed_drive = p.drive->letter;
        p.indexed_count = 0;
        p.disk_index.clear();
    }
    // Continues where the last call stopped: with 3 entries indexed and 5 present, only the last
    // two are added. emplace keeps an existing key, which is why the first entry of a path wins.
    for (; p.indexed_count < disk.entries.size(); ++p.indexed_count) {
        const FixtureEntry& e = disk.entries[p.indexed_count];
        if (e.kind != FixtureEntry::Dir) p.disk_index.emplace(entry_dos_path(e), p.indexed_count);
    }
    // The root directory is itself a backslash, so it is dropped here; otherwise a file in the
    // root would be sought with two of them.
    auto it = p.disk_index.find((dir == "\\" ? "" : dir) + "\\" + name);
    return it == p.disk_index.end() ? nullptr : &disk.entries[it->second];
}

// With create set, the path must be new and an existing record gives nullptr; without it, an
// existing record is returned and a missing one is still made. A bad path gives nullptr in both
// modes. The pointer goes into the records vector, so it holds only until the next record is
// added.
FxRecord* record_of(Parser& p, const std::string& path, bool create) {
    std::string dir, name;
    if (!split_dos_path(path, &dir, &name)) return nullptr;
    std::string key = std::string(1, p.drive->letter) + ":" + dir + "\\" + name;
    auto it = p.record_index.find(key);
    if (it != p.record_index.end()) return create ? nullptr : &p.drive->records[it->second];
    FxRecord r;
    r.dir = dir;
    r.name = name;
    r.line = p.line;
    // Taken before push_back, when the size is the position the new record is about to get.
    p.record_index[key] = p.drive->records.size();
    p.drive->records.push_back(r);
    return &p.drive->records.back();
}

bool parse_record(Parser& p, const Words& w) {
    if (w.size() < 2) return p.fail("record needs a path");
    std::string dir, name;
    // Checked here although record_of splits the path too, because its nullptr could not tell a
    // bad path from a repeated one.
    if (!split_dos_path(w[1], &dir, &name)) return p.fail("bad path \"" + w[1] + "\"");
    FxRecord* r = record_of(p, w[1], true);
    if (!r) return p.fail("record " + w[1] + " given twice, or after its copies");
    for (std::size_t i = 2; i < w.size(); ++i) {
        std::string key, value;
        long n = 0;
        bool ok = split_option(w[i], &key, &value);
        // The two named states are tried first; another value of state= must be a number from 0 to
        // 255.
        if (!ok) {
        } else if (key == "state" && value == "migrated") r->state = 4;
        else if (key == "state" && value == "excluded") r->state = 1;
        else if (key == "state") ok = number_of(value, 0, 255, &n) && (r->state = static_cast<std::uint8_t>(n), true);
        else if (key == "access") ok = when_of(value, &r->access) && (r->has_access = true);
        else ok = false;
        if (!ok) return p.fail("bad record option \"" + w[i] + "\"");
    }
    return true;
}

bool parse_copy(Parser& p, const Words& w) {
    if (w.size() < 3 || (w[2] != "save" && w[2] != "checkpoint")) return p.fail("copy needs PATH save|checkpoint");
    std::string dir, name;
    if (!split_dos_path(w[1], &dir, &name)) return p.fail("bad path \"" + w[1] + "\"");
    FxCopy c;
    c.line = p.line;
    c.save = w[2] == "save";
    // Flags and not zero values mark what was given, so that an explicit size=0 is kept and not
    // replaced by the size on disk.
    bool has_modified = false, has_size = false;
    for (std::size_t i = 3; i < w.size(); ++i) {
        std::string key, value;
        long n = 0;
        std::uint64_t size = 0;
        bool ok = split_option(w[i], &key, &value);
        if (!ok) {
        } else if (key == "set") ok = number_of(value, 1, 32767, &n) && (c.set = static_cast<int>(n), true);
        else if (key == "modified") ok = when_of(value, &c.modified) && (has_modified = true);
        else if (key == "size") ok = size_of(value, &size) && size <= 0xFFFFFFFFu && (c.size = static_cast<std::uint32_t>(size), has_size = true);
        else if (key == "attr") ok = attributes_of(value, &c.attributes);
        else ok = false;
        if (!ok) return p.fail("bad copy option \"" + w[i] + "\"");
    }
    // The file set must already be described in this drive's section. A copy without set= is
    // refused here too, as its number stays 0 and file sets start at 1.
    bool known = false;
    for (const FxFileSet& s : p.drive->sets) known = known || s.number == c.set;
    if (!known) return p.fail("copy in unknown fileset " + std::to_string(c.set));
    // Each missing value is filled in on its own, so a copy with only size= takes just the time
    // from the disk. Attributes are not taken from there: without attr= they stay 0.
    if (!has_modified || !has_size) {
        const FixtureEntry* e = indexed_disk_entry(p, dir, name);
        if (!e) return p.fail("copy of " + w[1] + " needs modified= and size= (no such file on the drive)");
        if (!has_modified) c.modified = static_cast<std::int32_t>(entry_time(*e));
        if (!has_size) {
            if (e->kind == FixtureEntry::Phantom) return p.fail("copy of the phantom " + w[1] + " needs size=");
            c.size = static_cast<std::uint32_t>(e->size);
        }
    }
    // Cannot be nullptr, since the path was split successfully above. It makes the record when the
    // file has none, which is why a record statement must stand before the copies of its file.
    FxRecord* r = record_of(p, w[1], false);
    r->copies.push_back(c);
    return true;
}

}  // namespace

bool history_statement(const std::string& word, Statement* out) {
    // The captureless lambdas convert to plain function pointers and fix the own argument, so that
    // both rule statements fit the common signature.
    static const struct {
        const char* word;
        Statement run;
    } table[] = {
        {"history", parse_history},
        {"rule", [](Parser& p, const Words& w) { return parse_rule(p, w, false); }},
        {"ownrule", [](Parser& p, const Words& w) { return parse_rule(p, w, true); }},
        {"fileset", parse_fileset},
        {"record", parse_record},
        {"copy", parse_copy},
    };
    for (const auto& t : table)
        if (word == t.word) {
            *out = t.run;
            return true;
        }
    // The out parameter is left untouched for a word that is not in the table.
    return false;
}

// The text of one drive's disk side: its own lines where they stand, every
// other line empty, so that the drive fixture counts lines as this file does.
