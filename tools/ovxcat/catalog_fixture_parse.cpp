// The grammar of a workstation description (catalog_fixture.h).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "catalog_fixture_parser.h"

namespace {

// The position in this list is the value stored in rotation_day, so Sunday must stay first as 0.
const char* const weekdays[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

// Only the lower-case letters y and n are taken, and the letter itself is stored, not a truth
// value.
bool yes_no(const std::string& v, char* out) {
    if (v != "y" && v != "n") return false;
    *out = v[0];
    return true;
}

// The text must have 3 to 20 characters; snprintf ends it with a zero and never writes more than
// size bytes.
bool text_setting(const std::string& v, char* out, int size) {
    if (v.size() < 3 || v.size() > 20) return false;
    std::snprintf(out, static_cast<std::size_t>(size), "%s", v.c_str());
    return true;
}

// Turns HH:MM into minutes after midnight, so 07:30 becomes 7 * 60 + 30 = 450. The extra %c
// catches trailing text: 07:30x converts three items instead of two and is refused, as is 24:00.
bool minutes_of(const std::string& v, std::int16_t* out) {
    int h = 0, m = 0;
    char tail = 0;
    if (std::sscanf(v.c_str(), "%2d:%2d%c", &h, &m, &tail) != 2 || h > 23 || m > 59) return false;
    *out = static_cast<std::int16_t>(h * 60 + m);
    return true;
}

// Applies one NAME=VALUE to the record, which already holds the defaults, so settings that are not
// named keep them. A false return covers an unknown name as well as a bad value; parse_config
// reports both with the same message.
bool config_setting(ConfigRecord* c, const std::string& key, const std::string& v) {
    long n = 0;
    if (key == "archive_id") {
        if (v.size() < 3 || v.size() > 6) return false;
        std::snprintf(c->archive_id, sizeof c->archive_id, "%s", v.c_str());
        return true;
    }
    if (key == "save_copies") return number_of(v, 1, 9, &n) && (c->save_copies = static_cast<std::int16_t>(n), true);
    // A weekday sets a period of 7 and its number, so rotation=wednesday stores day 3; daily sets
    // a period of 1. Names are compared in lower case.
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
        // Derived from rotation_word, so it must be worked out after either branch has set that
        // field.
        c->rotation_remainder = static_cast<std::int16_t>(c->rotation_base - c->rotation_word);
        return true;
    }
    if (key == "media") {
        // The length is tested first, which makes v[0] and v[1] valid to read. The first letter
        // must be q, s or h, the second any lower-case letter.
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
    // The table pairs each y/n setting with its field in this very record, so it has to be built
    // on each call and cannot be static.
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

// Settings are applied from left to right, and several config lines add up; a name given again
// overrides the earlier value.
bool parse_config(Parser& p, const Words& w) {
    for (std::size_t i = 1; i < w.size(); ++i) {
        std::string key, value;
        if (!split_option(w[i], &key, &value) || !config_setting(&p.fx->config, key, value))
            return p.fail("bad configuration setting \"" + w[i] + "\"");
    }
    return true;
}

// An "=" in the second word means the name was left out, as in "tape number=3 slot=1", which would
// otherwise make a tape called "number=3".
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
    // 0 can only mean that the option was not given, since both ranges start at 1.
    if (t.number == 0 || t.slot == 0) return p.fail("tape needs number= and slot=");
    for (const FxTape& other : p.fx->tapes)
        if (other.name == t.name || other.number == t.number) return p.fail("tape " + t.name + " given twice");
    p.fx->tapes.push_back(t);
    return true;
}

// Exactly four words are required, so one option given twice leaves the other missing and is
// caught by the last check. The tape must be declared above this line. Whether a drive letter has
// an Archive History cannot be known yet; parse_catalog_fixture checks that after all drives are
// read.
bool parse_contents(Parser& p, const Words& w) {
    FxContents c;
    c.line = p.line;
    if (w.size() != 4) return p.fail("contents needs a tape, set= and drive=");
    c.volume = w[1];
    bool known = false;
    for (const FxTape& t : p.fx->tapes) known = known || t.name == c.volume;
    if (!known) return p.fail("contents names tape " + c.volume + ", which no tape statement before it made");
    for (std::size_t i = 2; i < w.size(); ++i) {
        std::string key, value;
        long n = 0;
        bool ok = split_option(w[i], &key, &value);
        // A single letter is taken as a drive letter and anything else as a number, so drive=D
        // sets letter and drive=5 sets drive_number.
        if (ok && key == "set") ok = number_of(value, 1, 32767, &n) && (c.set = static_cast<int>(n), true);
        else if (ok && key == "drive" && value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0])))
            c.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
        else if (ok && key == "drive") ok = number_of(value, 1, 32767, &n) && (c.drive_number = static_cast<int>(n), true);
        else ok = false;
        if (!ok) return p.fail("bad contents option \"" + w[i] + "\"");
    }
    if (c.set == 0 || (c.letter == 0 && c.drive_number == 0)) return p.fail("contents needs set= and drive=");
    p.fx->contents.push_back(c);
    return true;
}

// Lines outside first to end, and history statements inside, become empty lines rather than being
// dropped, so line numbers in the drive parser's messages match the whole description. A word
// unknown to the history side is passed on for the drive parser to judge.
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


// Reached only for lines above the first drive statement; w has at least one word.
bool parse_workstation_line(Parser& p, const Words& w) {
    if (w[0] == "workstation") {
        if (w.size() != 2 || w[1].size() != 1 || !std::isalpha(static_cast<unsigned char>(w[1][0])))
            return p.fail("workstation needs a drive letter");
        p.fx->workstation = static_cast<char>(std::toupper(static_cast<unsigned char>(w[1][0])));
        return true;
    }
    if (w[0] == "config") return parse_config(p, w);
    if (w[0] == "tape") return parse_tape(p, w);
    if (w[0] == "contents") return parse_contents(p, w);
    return p.fail("unknown statement \"" + w[0] + "\" before the first drive");
}

// The set answers whether the directory was seen, while the vector keeps the order of first
// appearance.
void add_dir(FxDrive* d, std::set<std::string>* known, const std::string& dir) {
    if (known->insert(dir).second) d->dirs.push_back(dir);
}

// Every directory the Archive History knows: those on the disk that the
// drive shows, and those of the rules and records.
void collect_dirs(FxDrive* d) {
    // The root always comes first, even for an empty drive. Entries whose path has no DOS form
    // give an empty string and are passed over. A file adds its parent: \A\B.TXT gives \A, and for
    // \B.TXT the only backslash is at 0, so the root is added instead of an empty string.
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

// Everything is built in a local fixture and copied to out only at the end, so a failed parse
// leaves out as it was. Workstation lines are read first, then the drives one by one, and last
// come the checks that need the whole description.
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
    // This pass splits every line, drive sections included, so a missing end quote is found here
    // and later calls to split_words need not test the result. Lines after the first drive are
    // only searched for further drive statements.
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
        // The disk side is parsed in full before any history statement of the drive, because
        // parse_copy looks files up in it. A failure leaves the drive parser's own message in
        // error.
        if (fixture_parse(disk_text(lines, starts[s], end), &d.disk, error) != 0) return 1;
        d.letter = d.disk.letter;
        for (const FxDrive& other : fx.drives)
            if (other.letter == d.letter) {
                *error = "line " + std::to_string(d.line) + ": drive " + d.letter + " given twice";
                return 1;
            }
        fx.drives.push_back(d);
        // Taken after push_back and again for each drive, since adding a drive may move the
        // earlier ones. The record index is emptied with it because its positions refer to this
        // drive's records.
        p.drive = &fx.drives.back();
        p.record_index.clear();
        for (std::size_t i = starts[s] + 1; i < end; ++i) {
            Words w;
            split_words(lines[i], &w);
            Statement run;
            // Lines of the disk side were handled above and are skipped here.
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
        // Has to wait until the section's rules and records are read, as their directories are
        // collected too.
        collect_dirs(p.drive);
    }
    if (fx.drives.empty()) {
        *error = "line " + std::to_string(lines.size()) + ": no drive described";
        return 1;
    }
    bool found = false;
    std::set<int> protections;
    // A missing workstation statement leaves the letter at 0, which matches no drive letter and so
    // ends in the message below. Drives without a protection number hold 0 and are left out of the
    // duplicate check.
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
    for (const FxContents& c : fx.contents) {
        // An entry that gives a drive number instead of a letter starts out as true: it need not
        // match any drive described here.
        bool with_history = c.letter == 0;
        for (const FxDrive& d : fx.drives) with_history = with_history || (d.letter == c.letter && d.history);
        if (!with_history) {
            *error = "line " + std::to_string(c.line) + ": contents names drive " + c.letter +
                     ", which has no Archive History";
            return 1;
        }
    }
    *out = fx;
    return 0;
}
