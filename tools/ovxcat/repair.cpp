// ovxcat repair DIR: the recovery tool the catalog messages point to. It
// repairs the catalogs in DIR (an Archive History, a Workstation Catalog, or
// both) when no other program has any of their files open:
//
// 1. copies every file, with any journal beside it, into DIR/REPAIR-<time>/work;
// 2. settles a write cut short in the copies, as the next opening would;
// 3. checks them: the container format and the catalogs' own invariants;
// 4. rebuilds what is damaged: a data file around the records it holds (its
//    header, delete chain or space index), an index from its data files and
//    the entries its leaves still hold;
// 5. checks the result again; only when it is sound are the changed files put
//    in place of the old ones, whose copies stay in DIR/REPAIR-<time>.
//
// One line per finding and change. Exit 0 when the catalogs are sound (as
// found or repaired), 1 when they cannot be repaired (nothing changed), 2 on a
// wrong call, 3 when another program holds a file.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "catalog/catalog_files.h"
#include "platform/isam/format.h"
#include "platform/isam/isam.h"
#include "platform/isam/isam_walk.h"
#include "platform/isam/journal.h"
#include "catalog_meaning.h"
#include "repair.h"
#include "repair_keys.h"
#include "verbs.h"

namespace fs = std::filesystem;

namespace {

constexpr int settling_file = 9;

struct Catalog {
    const CatalogFileShape* index;
    std::vector<const CatalogFileShape*> files;   // data files, then the index
};

// The catalogs whose files are all in dir.
std::vector<Catalog> catalogs_in(const std::string& dir) {
    std::vector<Catalog> out;
    for (int workstation = 0; workstation < 2; ++workstation) {
        Catalog c{nullptr, {}};
        bool whole = true;
        for (const CatalogFileShape& s : catalog_file_shapes()) {
            bool ours = (s.number == file_workstation || s.number == file_workstation_index) == (workstation == 1);
            if (!ours) continue;
            whole = whole && fs::exists(dir + "/" + s.name);
            c.files.push_back(&s);
            if (s.kind == isam_kind_index) c.index = &s;
        }
        if (whole) out.push_back(c);
    }
    return out;
}

// The faults of each file: the container's, then the catalog's own (under the
// index's name, as rebuilding the index is what mends them).
std::map<std::string, std::vector<std::string>> faults_of(const std::string& dir, const std::vector<Catalog>& cats) {
    std::map<std::string, std::vector<std::string>> out;
    for (const Catalog& c : cats) {
        std::vector<std::string> paths;
        for (const CatalogFileShape* s : c.files) {
            const std::string path = dir + "/" + s->name;
            paths.push_back(path);
            IsamWalker w;
            w.fault = [&](const char* text) { out[s->name].push_back(text); };
            isam_walk(path.c_str(), w);
        }
        std::vector<char*> argv;
        for (std::string& p : paths) argv.push_back(p.data());
        catalog_check(static_cast<int>(argv.size()), argv.data(),
                      [&](const std::string& text) { out[c.index->name].push_back(text.substr(text.find(": ") + 2)); });
    }
    return out;
}

bool copy(const std::string& from, const std::string& to) {
    std::error_code e;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, e);
}

// What an unfinished write left in a copy, settled as an opening settles it.
void settle(RepairState& r, const CatalogFileShape& s) {
    const std::string path = r.dir + "/" + s.name;
    if (!fs::exists(journal_path(path))) return;
    isam_init(6, 32, 4);
    if (isam_open(settling_file, path.c_str(), ISAM_PERMANENT) == 0) {
        r.say(s.name, isam_rolled_back(settling_file) ? "an unfinished write undone"
                                                      : "the journal of a finished write cleared");
        isam_close(settling_file, 0);
    }
    isam_stop();
    std::remove(journal_path(path).c_str());
    r.changed.insert(s.name);
}

int key10_length(const std::string& dir) {
    const std::string path = dir + "/ASNX.RVK";
    FILE* f = std::fopen(path.c_str(), "rb");
    std::uint8_t block[isam_header_block] = {};
    const int member = key_rotation - file_workstation_index;
    bool read = f && std::fseek(f, isam_header_block * member, SEEK_SET) == 0 &&
                std::fread(block, 1, sizeof block, f) == sizeof block;
    if (f) std::fclose(f);
    IsamHeader h;
    decode_header(block, &h);
    return read && h.key_length > 0 && h.key_length <= isam_max_key ? h.key_length : rotation_reference_size;
}

bool repair_catalog(RepairState& r, const Catalog& c, const std::map<std::string, std::vector<std::string>>& faults) {
    const int k10 = key10_length(r.dir);
    const KeyEntries salvaged = salvage_index(r.dir + "/" + c.index->name, *c.index, k10);
    auto named = named_positions(r.dir, *c.index, salvaged);
    bool index_faulty = false, data_rebuilt = false;
    for (const CatalogFileShape* s : c.files) {
        if (!faults.count(s->name)) continue;
        if (s->kind == isam_kind_index) {
            index_faulty = true;
        } else {
            if (!rebuild_data_file(r, *s, named[s->name])) return false;
            data_rebuilt = true;
        }
    }
    if (!index_faulty && !data_rebuilt) return true;
    KeyEntries entries = c.index->number == file_history_index ? history_keys(r, salvaged)
                                                               : workstation_keys(r, salvaged, k10);
    return !r.refused && rebuild_index_file(r, *c.index, k10, entries);
}

std::string stamp() {
    char text[32];
    std::time_t now = std::time(nullptr);
    std::strftime(text, sizeof text, "REPAIR-%Y%m%d-%H%M%S", std::localtime(&now));
    return text;
}

// Every file of the catalogs locked against any other opening, for as long as
// the repair lasts; false (with the file named) when one is held.
bool hold_files(const std::string& dir, const std::vector<Catalog>& cats, std::vector<int>* fds, std::string* held) {
    for (const Catalog& c : cats)
        for (const CatalogFileShape* s : c.files) {
            const std::string path = dir + "/" + s->name;
            int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
                *held = path + (fd < 0 ? std::string(": ") + std::strerror(errno) : ": in use by another program");
                if (fd >= 0) close(fd);
                return false;
            }
            fds->push_back(fd);
        }
    return true;
}

}  // namespace

int verb_repair(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: ovxcat repair DIR\n");
        return 2;
    }
    const std::string dir = argv[0];
    const std::vector<Catalog> cats = catalogs_in(dir);
    if (cats.empty()) {
        std::fprintf(stderr, "ovxcat repair: %s holds no whole catalog\n", dir.c_str());
        return 2;
    }
    std::vector<int> fds;
    std::string held;
    struct Release {
        std::vector<int>& fds;
        ~Release() {
            for (int fd : fds) close(fd);
        }
    } release{fds};
    if (!hold_files(dir, cats, &fds, &held)) {
        std::printf("%s; nothing changed\n", held.c_str());
        return 3;
    }
    const std::string first = dir + "/" + stamp();
    std::string backup = first;
    for (int n = 2; fs::exists(backup); ++n) backup = first + "-" + std::to_string(n);
    const std::string work = backup + "/work";
    std::error_code e;
    fs::create_directories(work, e);
    RepairState r;
    r.dir = work;
    for (const Catalog& c : cats)
        for (const CatalogFileShape* s : c.files) {
            const std::string from = dir + "/" + s->name;
            bool ok = copy(from, work + "/" + s->name) && copy(from, backup + "/" + s->name);
            if (fs::exists(journal_path(from)))
                ok = ok && copy(journal_path(from), journal_path(work + "/" + s->name)) &&
                     copy(journal_path(from), journal_path(backup + "/" + s->name));
            if (!ok) {
                fs::remove_all(backup, e);
                std::printf("%s: cannot be copied; nothing changed\n", from.c_str());
                return 2;
            }
        }
    for (const Catalog& c : cats)
        for (const CatalogFileShape* s : c.files) settle(r, *s);
    auto faults = faults_of(work, cats);
    for (const auto& [file, lines] : faults)
        for (const std::string& line : lines) std::printf("%s: found: %s\n", file.c_str(), line.c_str());
    bool repaired = true;
    for (const Catalog& c : cats) {
        bool any = false;
        for (const CatalogFileShape* s : c.files) any = any || faults.count(s->name);
        if (any) repaired = repaired && repair_catalog(r, c, faults);
    }
    auto left = repaired ? faults_of(work, cats) : faults;
    for (const std::string& line : r.said) std::printf("%s\n", line.c_str());
    if (!repaired || !left.empty()) {
        for (const auto& [file, lines] : left)
            for (const std::string& line : lines) std::printf("%s: still: %s\n", file.c_str(), line.c_str());
        std::printf("%s: not repaired; nothing changed\n", dir.c_str());
        fs::remove_all(backup, e);
        return 1;
    }
    if (r.changed.empty()) {
        fs::remove_all(backup, e);
        std::printf("%s: sound; nothing changed\n", dir.c_str());
        return 0;
    }
    // In place, each file at once; the copies of what changed stay.
    for (const Catalog& c : cats)
        for (const CatalogFileShape* s : c.files) {
            const std::string name = s->name, path = dir + "/" + name;
            if (!r.changed.count(name)) {
                fs::remove(backup + "/" + name, e);
                continue;
            }
            if (std::rename((work + "/" + name).c_str(), path.c_str()) != 0) {
                std::printf("%s: cannot be put in place (%s); the repaired file is in %s\n", path.c_str(),
                            std::strerror(errno), work.c_str());
                return 1;
            }
            std::remove(journal_path(path).c_str());
        }
    // A super-journal of a write cut short goes with the journals that named it.
    for (const auto& entry : fs::directory_iterator(dir, e)) {
        const std::string path = entry.path().string();
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> journals;
        if (path.find("-super-") == std::string::npos || read_whole_file(path, &bytes) != 0) continue;
        bool orphan = decode_super_journal(bytes, &journals);
        for (const std::string& j : journals) orphan = orphan && !fs::exists(j);
        if (orphan || journals.empty()) fs::remove(path, e);
    }
    sync_directory_of(dir + "/.");
    fs::remove_all(work, e);
    std::printf("%s: repaired; the files as they were are in %s\n", dir.c_str(), backup.c_str());
    return 0;
}
