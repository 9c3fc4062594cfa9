// The grammar of a workstation description (catalog_fixture.h).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <sstream>

#include "catalog/catalog.h"
#include "catalog_fixture.h"
#include "catalog_fixture_words.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "rules/rule_values.h"

namespace {

struct Parser {
    CatalogFixture* fx = nullptr;
    std::string error;
    int line = 0;
    FxDrive* drive = nullptr;
    std::map<std::string, std::size_t> record_index;  // per drive: "D:\PATH" -> record

    bool fail(const std::string& reason) {
        error = "line " + std::to_string(line) + ": " + reason;
        return false;
    }
};

const char* const weekdays[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

bool yes_no(const std::string& v, char* out) {
    if (v != "y" && v != "n") return false;
    *out = v[0];
    return true;
}

bool text_setting(const std::string& v, char* out, int size) {
    if (v.size() < 3 || v.size() > 20) return false;
    std::snprintf(out, static_cast<std::size_t>(size), "%s", v.c_str());
    return true;
}

bool minutes_of(const std::string& v, std::int16_t* out) {
    int h = 0, m = 0;
    char tail = 0;
    if (std::sscanf(v.c_str(), "%2d:%2d%c", &h, &m, &tail) != 2 || h > 23 || m > 59) return false;
    *out = static_cast<std::int16_t>(h * 60 + m);
    return true;
}

bool config_setting(ConfigRecord* c, const std::string& key, const std::string& v) {
    long n = 0;
    if (key == "archive_id") {
        if (v.size() < 3 || v.size() > 6) return false;
        std::snprintf(c->archive_id, sizeof c->archive_id, "%s", v.c_str());
        return true;
    }
    if (key == "save_copies") return number_of(v, 1, 9, &n) && (c->save_copies = static_cast<std::int16_t>(n), true);
    if (key == "rotation") {
        if (v == "daily") {
            c->rotation_day = rotation_daily;
            c->rotation_period = 1;
            c->rotation_word = 3;
        } else {
            int day = -1;
            for (int i = 0; i < 7; ++i)
                if (v == weekdays[i]) day = i;
            if (day < 0) return false;
            c->rotation_day = static_cast<std::uint8_t>(day);
            c->rotation_period = 7;
            c->rotation_word = 1;
        }
        c->rotation_remainder = static_cast<std::int16_t>(c->rotation_base - c->rotation_word);
        return true;
    }
    if (key == "media") {
        if (v.size() != 2 || !std::strchr("qsh", v[0]) || !std::islower(static_cast<unsigned char>(v[1]))) return false;
        c->media_family = v[0];
        c->media_model = v[1];
        return true;
    }
    if (key == "overwrite") {
        if (v.size() != 1 || !std::strchr("pona", v[0])) return false;
        c->overwrite = v[0];
        return true;
    }
    if (key == "start") return minutes_of(v, &c->auto_start);
    if (key == "end") return minutes_of(v, &c->auto_end);
    if (key == "interval") return number_of(v, 0, 1440, &n) && (c->auto_interval = static_cast<std::int16_t>(n), true);
    if (key == "command") return text_setting(v, c->auto_command, sizeof c->auto_command);
    if (key == "error_log") return text_setting(v, c->error_log, sizeof c->error_log);
    const struct {
        const char* key;
        char* field;
    } flags[] = {{"dma", &c->concurrent_dma},  {"split", &c->split_saves},     {"verify", &c->verify_ecc},
                 {"format", &c->auto_format},  {"redirect", &c->allow_redirect}, {"migrate", &c->auto_migrate},
                 {"phantom", &c->leave_phantom}};
    for (const auto& f : flags)
        if (key == f.key) return yes_no(v, f.field);
    return false;
}

bool parse_config(Parser& p, const Words& w) {
    for (std::size_t i = 1; i < w.size(); ++i) {
        std::string key, value;
        if (!split_option(w[i], &key, &value) || !config_setting(&p.fx->config, key, value))
            return p.fail("bad configuration setting \"" + w[i] + "\"");
    }
    return true;
}

bool parse_tape(Parser& p, const Words& w) {
    FxTape t;
    t.line = p.line;
    if (w.size() < 2 || w[1].size() > 12 || w[1].find('=') != std::string::npos) return p.fail("tape needs a name of at most 12 characters");
    t.name = w[1];
    for (std::size_t i = 2; i < w.size(); ++i) {
        std::string key, value;
        long n = 0;
        std::uint64_t size = 0;
        bool ok = true;
        if (w[i] == "active") t.active = true;
        else if (!split_option(w[i], &key, &value)) ok = false;
        else if (key == "number") ok = number_of(value, 1, 32767, &n) && (t.number = static_cast<int>(n), true);
        else if (key == "slot") ok = number_of(value, 1, 16, &n) && (t.slot = static_cast<int>(n), true);
        else if (key == "capacity") ok = size_of(value, &size) && size <= 0xFFFFFFFFu && (t.capacity = static_cast<std::uint32_t>(size), true);
        else if (key == "format") ok = when_of(value, &t.format);
        else if (key == "update") ok = when_of(value, &t.update);
        else if (key == "retrieve") ok = when_of(value, &t.retrieve);
        else ok = false;
        if (!ok) return p.fail("bad tape option \"" + w[i] + "\"");
    }
    if (t.number == 0 || t.slot == 0) return p.fail("tape needs number= and slot=");
    for (const FxTape& other : p.fx->tapes)
        if (other.name == t.name || other.number == t.number) return p.fail("tape " + t.name + " given twice");
    p.fx->tapes.push_back(t);
    return true;
}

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
    const std::size_t values = own ? 2 : 3;
    if (w.size() != values + 3) return p.fail(own ? "ownrule needs PATH CKPT SAVE MIGRATE" : "rule needs DIR STARNAME CKPT SAVE MIGRATE");
    FxRule r;
    r.line = p.line;
    r.own = own;
    if (own) {
        if (!split_dos_path(w[1], &r.dir, &r.starname)) return p.fail("bad path \"" + w[1] + "\"");
    } else {
        if (!dos_dir_of(w[1], &r.dir)) return p.fail("bad directory \"" + w[1] + "\"");
        r.starname = upper(w[2]);
        if (r.starname.empty() || r.starname.size() > 12) return p.fail("bad starname \"" + w[2] + "\"");
    }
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
    bool known = false;
    for (const FxTape& t : p.fx->tapes) known = known || t.name == s.volume;
    if (!known) return p.fail("fileset on unknown tape " + s.volume);
    for (const FxFileSet& other : p.drive->sets)
        if (other.number == s.number) return p.fail("fileset " + std::to_string(s.number) + " given twice");
    p.drive->sets.push_back(s);
    return true;
}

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
    p.record_index[key] = p.drive->records.size();
    p.drive->records.push_back(r);
    return &p.drive->records.back();
}

bool parse_record(Parser& p, const Words& w) {
    if (w.size() < 2) return p.fail("record needs a path");
    std::string dir, name;
    if (!split_dos_path(w[1], &dir, &name)) return p.fail("bad path \"" + w[1] + "\"");
    FxRecord* r = record_of(p, w[1], true);
    if (!r) return p.fail("record " + w[1] + " given twice, or after its copies");
    for (std::size_t i = 2; i < w.size(); ++i) {
        std::string key, value;
        long n = 0;
        bool ok = split_option(w[i], &key, &value);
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
    bool known = false;
    for (const FxFileSet& s : p.drive->sets) known = known || s.number == c.set;
    if (!known) return p.fail("copy in unknown fileset " + std::to_string(c.set));
    if (!has_modified || !has_size) {
        const FixtureEntry* e = disk_entry(p.drive->disk, dir, name);
        if (!e) return p.fail("copy of " + w[1] + " needs modified= and size= (no such file on the drive)");
        if (!has_modified) c.modified = static_cast<std::int32_t>(entry_time(*e));
        if (!has_size) {
            if (e->kind == FixtureEntry::Phantom) return p.fail("copy of the phantom " + w[1] + " needs size=");
            c.size = static_cast<std::uint32_t>(e->size);
        }
    }
    FxRecord* r = record_of(p, w[1], false);
    r->copies.push_back(c);
    return true;
}

using Statement = bool (*)(Parser&, const Words&);

bool history_statement(const std::string& word, Statement* out) {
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
    return false;
}

// The text of one drive's disk side: its own lines where they stand, every
// other line empty, so that the drive fixture counts lines as this file does.
std::string disk_text(const std::vector<std::string>& lines, std::size_t first, std::size_t end) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Words w;
        bool mine = i >= first && i < end && split_words(lines[i], &w) && !w.empty();
        Statement ignored;
        if (mine && (i == first || !history_statement(w[0], &ignored))) text += lines[i];
        text += '\n';
    }
    return text;
}

}  // namespace

namespace {

bool parse_workstation_line(Parser& p, const Words& w) {
    if (w[0] == "workstation") {
        if (w.size() != 2 || w[1].size() != 1 || !std::isalpha(static_cast<unsigned char>(w[1][0])))
            return p.fail("workstation needs a drive letter");
        p.fx->workstation = static_cast<char>(std::toupper(static_cast<unsigned char>(w[1][0])));
        return true;
    }
    if (w[0] == "config") return parse_config(p, w);
    if (w[0] == "tape") return parse_tape(p, w);
    return p.fail("unknown statement \"" + w[0] + "\" before the first drive");
}

void add_dir(FxDrive* d, std::set<std::string>* known, const std::string& dir) {
    if (known->insert(dir).second) d->dirs.push_back(dir);
}

// Every directory the Archive History knows: those on the disk that the
// drive shows, and those of the rules and records.
void collect_dirs(FxDrive* d) {
    std::set<std::string> known;
    add_dir(d, &known, "\\");
    for (const FixtureEntry& e : d->disk.entries) {
        std::string path = entry_dos_path(e);
        if (path.empty()) continue;
        if (e.kind == FixtureEntry::Dir) {
            add_dir(d, &known, path);
        } else {
            std::size_t cut = path.rfind('\\');
            add_dir(d, &known, cut == 0 ? "\\" : path.substr(0, cut));
        }
    }
    for (const FxRule& r : d->rules) add_dir(d, &known, r.dir);
    for (const FxRecord& r : d->records) add_dir(d, &known, r.dir);
}

}  // namespace

int parse_catalog_fixture(const std::string& text, CatalogFixture* out, std::string* error) {
    CatalogFixture fx;
    fx.config = default_config_record("ARCH1");
    Parser p;
    p.fx = &fx;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);

    // Sections: the workstation's lines, then one per "drive" line.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Words w;
        p.line = static_cast<int>(i + 1);
        if (!split_words(lines[i], &w)) {
            *error = "line " + std::to_string(p.line) + ": unterminated quote";
            return 1;
        }
        if (!w.empty() && w[0] == "drive") starts.push_back(i);
        else if (!w.empty() && starts.empty() && !parse_workstation_line(p, w)) {
            *error = p.error;
            return 1;
        }
    }
    for (std::size_t s = 0; s < starts.size(); ++s) {
        std::size_t end = s + 1 < starts.size() ? starts[s + 1] : lines.size();
        FxDrive d;
        d.line = static_cast<int>(starts[s] + 1);
        if (fixture_parse(disk_text(lines, starts[s], end), &d.disk, error) != 0) return 1;
        d.letter = d.disk.letter;
        for (const FxDrive& other : fx.drives)
            if (other.letter == d.letter) {
                *error = "line " + std::to_string(d.line) + ": drive " + d.letter + " given twice";
                return 1;
            }
        fx.drives.push_back(d);
        p.drive = &fx.drives.back();
        p.record_index.clear();
        for (std::size_t i = starts[s] + 1; i < end; ++i) {
            Words w;
            split_words(lines[i], &w);
            Statement run;
            if (w.empty() || !history_statement(w[0], &run)) continue;
            p.line = static_cast<int>(i + 1);
            if (w[0] != "history" && !p.drive->history) {
                *error = "line " + std::to_string(p.line) + ": \"" + w[0] + "\" before \"history\"";
                return 1;
            }
            if (!run(p, w)) {
                *error = p.error;
                return 1;
            }
        }
        collect_dirs(p.drive);
    }
    if (fx.drives.empty()) {
        *error = "line " + std::to_string(lines.size()) + ": no drive described";
        return 1;
    }
    bool found = false;
    std::set<int> protections;
    for (const FxDrive& d : fx.drives) {
        found = found || d.letter == fx.workstation;
        if (d.protect && !protections.insert(d.protect).second) {
            *error = "line " + std::to_string(d.line) + ": protection number " + std::to_string(d.protect) +
                     " given to two drives";
            return 1;
        }
    }
    if (!found) {
        *error = "line 1: \"workstation\" must name one of the drives";
        return 1;
    }
    *out = fx;
    return 0;
}
