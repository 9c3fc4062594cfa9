// The ISAM kit against SQLite on the same work, in two modes (safe:0, safe:1):
//
//   safe:0  the kit's files opened unshared (changed in place, marked while
//           open, synced on close); SQLite with journal_mode=OFF and
//           synchronous=OFF. One transaction.
//   safe:1  the kit's files opened shared, the whole work one write (its
//           rollback journal beside each file, one commit at the end) and the
//           reads one read (isam_begin_read); SQLite with journal_mode=DELETE
//           and synchronous=NORMAL, one transaction committed at the end.
//
// Plain keys: 1,000,000 unique 14-byte keys in random order with 28-byte
// records (SQLite: a WITHOUT ROWID table keyed by the same key), inserted,
// looked up once each in another random order, and scanned (keys only, and
// with each record).
//
// Archive History: the file records (28 bytes), copy records (16 bytes) and
// key 20 (directory number, 12-byte name field) as the catalogs have them,
// first filled with 1,000,000 file records of 1,000 directories with two
// save copies each (history_fill), then 100,000 file records of 100 new
// directories added with one copy each (history_add, the engines' case), then
// key 20 walked in order with each file record and its whole copy chain
// (history_walk, the journals' and tagging's case). SQLite: files(key
// PRIMARY KEY, record) WITHOUT ROWID, copies(id INTEGER PRIMARY KEY, record),
// a chain linked by rowids.
//
// The benchmarks of one engine and mode run in order on one set of files in a
// scratch directory; counters give file sizes, peak memory (peak_rss, and at
// the end the resident bytes of the heap, rss_anon, and of mapped files,
// rss_file). Run each engine and mode in a process of its own, so that peak
// memory is its own (bench/isam_compare.sh runs each engine, mode and fixture
// apart, and adds the memory each process held with its files' page cache).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/isam/isam.h"

namespace {

// Times two storage engines over one million fixed keys and stops on a missing key or a short scan
// with an error. Both engines take keys, records and lookup order from the same helpers, so their
// work is identical. State passes from one benchmark to the next: the insert leaves files behind,
// the ISAM lookup opens them as 1 and 2 for the scans, and the SQLite connection stays open in db
// from insert to scan. A lookup or scan run without the benchmarks before it therefore has nothing
// to read.
constexpr int count = 1000000;
constexpr int key_length = 14;
constexpr int record_length = 28;

struct Key {
    unsigned char b[key_length];
};

// Each step can be undone (xor with a shifted copy, multiplication by an odd number), so different
// inputs give different results. Nothing is seeded, so a given i has the same key in every run.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Unique keys in random order: 8 scrambled bytes, then the number itself.
const std::vector<Key>& keys() {
    static std::vector<Key> k = [] {
        std::vector<Key> v(count);
        for (int i = 0; i < count; ++i) {
            std::uint64_t h = mix(static_cast<std::uint64_t>(i));
            for (int j = 0; j < 8; ++j) v[i].b[j] = static_cast<unsigned char>(h >> (8 * j));
            // The number goes in low byte first from offset 8: 258 puts 2 in b[8] and 1 in b[9].
            for (int j = 0; j < 6; ++j) v[i].b[8 + j] = static_cast<unsigned char>(i >> (8 * j));
        }
        return v;
    }();
    return k;
}

// The lookups visit every key once, in another random order.
const std::vector<int>& lookup_order() {
    static std::vector<int> order = [] {
        std::vector<int> o(count);
        for (int i = 0; i < count; ++i) o[i] = i;
        // The fixed seed gives both engines the same order.
        std::shuffle(o.begin(), o.end(), std::mt19937(7));
        return o;
    }();
    return order;
}

// Lays out 28 bytes: the key at 0 to 13, i at 14 to 17, zeros from 18 on. The caller's buffer must
// hold record_length bytes; clearing it first keeps stale bytes out of the tail.
void record_of(int i, unsigned char* rec) {
    std::memset(rec, 0, record_length);
    std::memcpy(rec, keys()[i].b, key_length);
    std::memcpy(rec + key_length, &i, sizeof i);
}

// Made at the first use, removed with everything in it when the run ends.
struct Scratch {
    std::string dir;
    Scratch() {
        char t[] = "/tmp/isam-bench-XXXXXX";
        if (mkdtemp(t)) dir = t;
    }
    ~Scratch() {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
};

const std::string& scratch() {
    static Scratch s;
    return s.dir;
}

std::string scratch_file(const char* name, benchmark::State& state) {
    return scratch() + "/" + name + (state.range(0) ? "-safe" : "-unsafe");
}

double file_size(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
}

double status_kib(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field));
    return 0;
}

void memory(benchmark::State& state) {
    state.counters["peak_rss_MiB"] = status_kib("VmHWM:") / 1024.0;
    state.counters["rss_anon_MiB"] = status_kib("RssAnon:") / 1024.0;
    state.counters["rss_file_MiB"] = status_kib("RssFile:") / 1024.0;
}

bool safe(benchmark::State& state) { return state.range(0) != 0; }

// ---- the kit

constexpr int kit_data = 1, kit_index = 2;
const int kit_files[] = {kit_data, kit_index};

int kit_mode(benchmark::State& state) { return ISAM_PERMANENT | (safe(state) ? ISAM_SHARED : 0); }

void kit_open(benchmark::State& state) {
    isam_open(kit_data, scratch_file("bench.dat", state).c_str(), kit_mode(state));
    isam_open(kit_index, scratch_file("bench.idx", state).c_str(), kit_mode(state));
}

void kit_close() {
    isam_close(kit_data, 0);
    isam_close(kit_index, 0);
}

void isam_insert(benchmark::State& state) {
    keys();
    const std::string data = scratch_file("bench.dat", state), index = scratch_file("bench.idx", state);
    for (auto _ : state) {
        state.PauseTiming();
        unlink(data.c_str());
        unlink(index.c_str());
        isam_init(6, 32, 4);
        isam_create_data(kit_data, data.c_str(), record_length, 1048, ISAM_PERMANENT);
        isam_create_index(kit_index, index.c_str(), key_length, 0, 0, 0, 1048, ISAM_PERMANENT);
        kit_close();
        state.ResumeTiming();
        kit_open(state);
        if (safe(state) && isam_begin_write(kit_files, 2) != 0) state.SkipWithError("begin failed");
        unsigned char rec[record_length];
        for (int i = 0; i < count; ++i) {
            IsamPos pos = isam_new_record(kit_data);
            record_of(i, rec);
            isam_write_record(kit_data, pos, rec);
            if (isam_add_key(kit_index, keys()[i].b, pos, 0) != 0) state.SkipWithError("add failed");
        }
        if (safe(state) && isam_end_write(1) != 0) state.SkipWithError("commit failed");
        kit_close();   // every file written synced
    }
    state.counters["data_MB"] = file_size(data) / 1e6;
    state.counters["index_MB"] = file_size(index) / 1e6;
    state.counters["files_MB"] = (file_size(data) + file_size(index)) / 1e6;
    memory(state);
    kit_open(state);
}

void isam_lookup(benchmark::State& state) {
    unsigned char rec[record_length];
    for (auto _ : state) {
        if (safe(state)) isam_begin_read(kit_files, 2);
        for (int i : lookup_order()) {
            IsamPos pos = isam_find_equal(kit_index, keys()[i].b);
            if (pos == 0 || isam_read_record(kit_data, pos, rec) != 0) state.SkipWithError("lookup failed");
            benchmark::DoNotOptimize(rec);
        }
        if (safe(state)) isam_end_read();
    }
    memory(state);
}

// records:0 reads the keys in order only; records:1 also each key's record,
// as the SQLite scan reads each row.
void isam_scan(benchmark::State& state) {
    unsigned char key[key_length], rec[record_length];
    int seen = 0;
    const bool records = state.range(1) != 0;
    for (auto _ : state) {
        seen = 0;
        if (safe(state)) isam_begin_read(kit_files, 2);
        for (IsamPos pos = isam_first_key(kit_index, key); pos != 0; pos = isam_next_key(kit_index, key)) {
            if (records) isam_read_record(kit_data, pos, rec);
            benchmark::DoNotOptimize(rec);
            ++seen;
        }
        if (safe(state)) isam_end_read();
    }
    if (seen != count) state.SkipWithError("scan missed keys");
    if (records) isam_stop();
    memory(state);
}

// ---- SQLite

sqlite3* db = nullptr;

void exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
    }
}

void sqlite_open(const std::string& file, benchmark::State& state) {
    if (db) sqlite3_close(db);
    sqlite3_open(file.c_str(), &db);
    if (safe(state)) {
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=NORMAL");
    } else {
        exec("PRAGMA journal_mode=OFF");
        exec("PRAGMA synchronous=OFF");
    }
}

void sqlite_insert(benchmark::State& state) {
    keys();
    const std::string file = scratch_file("bench.db", state);
    for (auto _ : state) {
        state.PauseTiming();
        if (db) sqlite3_close(db);
        db = nullptr;
        unlink(file.c_str());
        state.ResumeTiming();
        sqlite_open(file, state);
        exec("CREATE TABLE t(k BLOB PRIMARY KEY, v BLOB) WITHOUT ROWID");
        exec("BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &st, nullptr);
        unsigned char rec[record_length];
        for (int i = 0; i < count; ++i) {
            record_of(i, rec);
            sqlite3_bind_blob(st, 1, keys()[i].b, key_length, SQLITE_STATIC);
            sqlite3_bind_blob(st, 2, rec, record_length, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec("COMMIT");
    }
    state.counters["files_MB"] = file_size(file) / 1e6;
    memory(state);
}

void sqlite_lookup(benchmark::State& state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT v FROM t WHERE k = ?", -1, &st, nullptr);
    for (auto _ : state) {
        exec("BEGIN");
        for (int i : lookup_order()) {
            sqlite3_bind_blob(st, 1, keys()[i].b, key_length, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("lookup failed");
            benchmark::DoNotOptimize(sqlite3_column_blob(st, 0));
            sqlite3_reset(st);
        }
        exec("COMMIT");
    }
    sqlite3_finalize(st);
    memory(state);
}

// records:0 reads the keys only (a covering scan of the key column); records:1
// each row.
void sqlite_scan(benchmark::State& state) {
    sqlite3_stmt* st = nullptr;
    const bool records = state.range(1) != 0;
    sqlite3_prepare_v2(db, records ? "SELECT k, v FROM t" : "SELECT k FROM t", -1, &st, nullptr);
    int seen = 0;
    for (auto _ : state) {
        seen = 0;
        exec("BEGIN");
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_blob(st, 0));
            if (records) benchmark::DoNotOptimize(sqlite3_column_blob(st, 1));
            ++seen;
        }
        sqlite3_reset(st);
        exec("COMMIT");
    }
    if (seen != count) state.SkipWithError("scan missed rows");
    sqlite3_finalize(st);
    if (records) {
        sqlite3_close(db);
        db = nullptr;
    }
    memory(state);
}

// ---- Archive History

constexpr int base_dirs = 1000, new_dirs = 100, files_per_dir = 1000;
constexpr int file_record_size = 28, copy_record_size = 16, file_key_size = 14;
constexpr int fr_save_copies = 2, fr_last_save = 12, fr_save_chain = 20;
constexpr int cr_modified = 4, cr_size = 8, cr_next = 12;
// File numbers and key 20 as the catalogs have them.
constexpr int h_copies = 4, h_files = 5, h_index = 17, h_key = 20;
const int history_files[] = {h_copies, h_files, h_index};

void put16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t get32(const unsigned char* p) {
    return p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Directory d's number (scattered, as the path hash scatters them, and
// distinct: 40,503 is prime to 65,521) and the
// name field of its file f ("F0000123.DAT", the order of a disk's directory
// is not the key's order).
std::uint16_t dir_number(int d) { return static_cast<std::uint16_t>((d * 40503 + 12345) % 65521 + 1); }
void file_key_of(int d, int f, unsigned char* key) {
    put16(key, dir_number(d));
    char name[13];
    std::snprintf(name, sizeof name, "F%07d.DAT", static_cast<int>(mix(static_cast<std::uint64_t>(f) + 77) % 10000000));
    std::memcpy(key + 2, name, 12);
}
void file_record_of(int copies, std::uint32_t chain, unsigned char* rec) {
    std::memset(rec, 0, file_record_size);
    put16(rec + fr_save_copies, static_cast<unsigned>(copies));
    put32(rec + fr_last_save, 0x5A000000u);
    put32(rec + fr_save_chain, chain);
}
void copy_record_of(int i, std::uint32_t next, unsigned char* rec) {
    std::memset(rec, 0, copy_record_size);
    put32(rec + cr_modified, 0x59000000u + static_cast<std::uint32_t>(i));
    put32(rec + cr_size, static_cast<std::uint32_t>(i) * 37);
    put32(rec + cr_next, next);
}

// The files of the directories [from, to), each file with `copies` copies.
template <class AddCopy, class AddFile>
void history_work(int from, int to, int copies, AddCopy add_copy, AddFile add_file) {
    unsigned char key[file_key_size];
    for (int d = from; d < to; ++d)
        for (int f = 0; f < files_per_dir; ++f) {
            std::uint64_t chain = 0;
            for (int c = 0; c < copies; ++c) chain = add_copy(d * files_per_dir + f, chain);
            file_key_of(d, f, key);
            add_file(key, copies, chain);
        }
}

std::string history_name(const char* name, benchmark::State& state) { return scratch_file(name, state); }

void kit_history_open(benchmark::State& state) {
    int mode = kit_mode(state);
    isam_open(h_copies, history_name("AVFH.RVK", state).c_str(), mode);
    isam_open(h_files, history_name("AVFS.RVK", state).c_str(), mode);
    isam_open(h_index, history_name("AVNX.RVK", state).c_str(), mode);
}

void kit_history_close() {
    isam_close(h_copies, 0);
    isam_close(h_files, 0);
    isam_close(h_index, 0);
}

// Adds the directories [from, to) as one write (safe) or in place.
void kit_history_add(benchmark::State& state, int from, int to, int copies) {
    kit_history_open(state);
    if (safe(state) && isam_begin_write(history_files, 3) != 0) state.SkipWithError("begin failed");
    unsigned char rec[file_record_size];
    history_work(
        from, to, copies,
        [&](int i, std::uint64_t next) {
            IsamPos pos = isam_new_record(h_copies);
            copy_record_of(i, static_cast<std::uint32_t>(next), rec);
            isam_write_record(h_copies, pos, rec);
            return std::uint64_t{pos};
        },
        [&](const unsigned char* key, int n, std::uint64_t chain) {
            IsamPos pos = isam_new_record(h_files);
            file_record_of(n, static_cast<std::uint32_t>(chain), rec);
            isam_write_record(h_files, pos, rec);
            if (isam_add_key(h_key, key, pos, 0) != 0) state.SkipWithError("add failed");
        });
    if (safe(state) && isam_end_write(1) != 0) state.SkipWithError("commit failed");
    kit_history_close();
}

void history_sizes(benchmark::State& state) {
    double total = 0;
    for (const char* name : {"AVFH.RVK", "AVFS.RVK", "AVNX.RVK", "history.db"}) total += file_size(history_name(name, state));
    state.counters["files_MB"] = total / 1e6;
}

void isam_history_fill(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        isam_init(6, 32, 4);
        for (const char* name : {"AVFH.RVK", "AVFS.RVK", "AVNX.RVK"}) unlink(history_name(name, state).c_str());
        isam_create_data(h_copies, history_name("AVFH.RVK", state).c_str(), copy_record_size, 1048, ISAM_PERMANENT);
        isam_create_data(h_files, history_name("AVFS.RVK", state).c_str(), file_record_size, 1048, ISAM_PERMANENT);
        isam_create_index(h_index, history_name("AVNX.RVK", state).c_str(), 2, 0, 0, 9, 1048, ISAM_PERMANENT);
        isam_create_member(h_index, 16, 0, 0, 1);
        isam_create_member(h_index, 20, 0, 1, 2);
        isam_create_member(h_index, file_key_size, 0, 0, 3);
        isam_create_member(h_index, 2, 0, 0, 4);
        kit_history_close();
        state.ResumeTiming();
        kit_history_add(state, 0, base_dirs, 2);
    }
    history_sizes(state);
    memory(state);
}

void isam_history_add(benchmark::State& state) {
    for (auto _ : state) kit_history_add(state, base_dirs, base_dirs + new_dirs, 1);
    history_sizes(state);
    memory(state);
}

void isam_history_walk(benchmark::State& state) {
    kit_history_open(state);
    unsigned char key[file_key_size], rec[file_record_size], copy[copy_record_size];
    int files = 0, copies = 0;
    for (auto _ : state) {
        files = copies = 0;
        if (safe(state)) isam_begin_read(history_files, 3);
        for (IsamPos pos = isam_first_key(h_key, key); pos != 0; pos = isam_next_key(h_key, key)) {
            isam_read_record(h_files, pos, rec);
            ++files;
            for (std::uint32_t c = get32(rec + fr_save_chain); c != 0; c = get32(copy + cr_next)) {
                isam_read_record(h_copies, c, copy);
                ++copies;
            }
        }
        if (safe(state)) isam_end_read();
    }
    if (files != (base_dirs + new_dirs) * files_per_dir || copies != (2 * base_dirs + new_dirs) * files_per_dir)
        state.SkipWithError("walk missed records");
    state.counters["copies"] = copies;
    isam_stop();
    memory(state);
}

void sqlite_history_rows(benchmark::State& state, int from, int to, int copies) {
    sqlite_open(history_name("history.db", state), state);
    exec("BEGIN");
    sqlite3_stmt* add_copy = nullptr;
    sqlite3_stmt* add_file = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO copies(record) VALUES(?)", -1, &add_copy, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO files VALUES(?, ?)", -1, &add_file, nullptr);
    unsigned char rec[file_record_size];
    history_work(
        from, to, copies,
        [&](int i, std::uint64_t next) {
            copy_record_of(i, static_cast<std::uint32_t>(next), rec);
            sqlite3_bind_blob(add_copy, 1, rec, copy_record_size, SQLITE_STATIC);
            if (sqlite3_step(add_copy) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(add_copy);
            return static_cast<std::uint64_t>(sqlite3_last_insert_rowid(db));
        },
        [&](const unsigned char* key, int n, std::uint64_t chain) {
            file_record_of(n, static_cast<std::uint32_t>(chain), rec);
            sqlite3_bind_blob(add_file, 1, key, file_key_size, SQLITE_STATIC);
            sqlite3_bind_blob(add_file, 2, rec, file_record_size, SQLITE_STATIC);
            if (sqlite3_step(add_file) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(add_file);
        });
    sqlite3_finalize(add_copy);
    sqlite3_finalize(add_file);
    exec("COMMIT");
    sqlite3_close(db);
    db = nullptr;
}

void sqlite_history_fill(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        unlink(history_name("history.db", state).c_str());
        sqlite_open(history_name("history.db", state), state);
        exec("CREATE TABLE files(k BLOB PRIMARY KEY, record BLOB) WITHOUT ROWID");
        exec("CREATE TABLE copies(id INTEGER PRIMARY KEY, record BLOB)");
        sqlite3_close(db);
        db = nullptr;
        state.ResumeTiming();
        sqlite_history_rows(state, 0, base_dirs, 2);
    }
    history_sizes(state);
    memory(state);
}

void sqlite_history_add(benchmark::State& state) {
    for (auto _ : state) sqlite_history_rows(state, base_dirs, base_dirs + new_dirs, 1);
    history_sizes(state);
    memory(state);
}

void sqlite_history_walk(benchmark::State& state) {
    sqlite_open(history_name("history.db", state), state);
    sqlite3_stmt* walk = nullptr;
    sqlite3_stmt* copy = nullptr;
    sqlite3_prepare_v2(db, "SELECT k, record FROM files", -1, &walk, nullptr);
    sqlite3_prepare_v2(db, "SELECT record FROM copies WHERE id = ?", -1, &copy, nullptr);
    int files = 0, copies = 0;
    for (auto _ : state) {
        files = copies = 0;
        exec("BEGIN");
        while (sqlite3_step(walk) == SQLITE_ROW) {
            const auto* rec = static_cast<const unsigned char*>(sqlite3_column_blob(walk, 1));
            ++files;
            for (std::uint32_t c = get32(rec + fr_save_chain); c != 0;) {
                sqlite3_bind_int64(copy, 1, c);
                if (sqlite3_step(copy) != SQLITE_ROW) break;
                c = get32(static_cast<const unsigned char*>(sqlite3_column_blob(copy, 0)) + cr_next);
                sqlite3_reset(copy);
                ++copies;
            }
            sqlite3_reset(copy);
        }
        sqlite3_reset(walk);
        exec("COMMIT");
    }
    if (files != (base_dirs + new_dirs) * files_per_dir || copies != (2 * base_dirs + new_dirs) * files_per_dir)
        state.SkipWithError("walk missed records");
    state.counters["copies"] = copies;
    sqlite3_finalize(walk);
    sqlite3_finalize(copy);
    sqlite3_close(db);
    db = nullptr;
    memory(state);
}

void modes(benchmark::internal::Benchmark* b) {
    b->ArgName("safe")->Iterations(1)->Unit(benchmark::kMillisecond);
}
void scan_modes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"safe", "records"})->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace

// Each engine and mode in order: its plain keys, then its Archive History.
#define OVX_ENGINE_MODE(engine, mode)                                                      \
    BENCHMARK(engine##_insert)->Apply(modes)->Arg(mode);                                   \
    BENCHMARK(engine##_lookup)->Apply(modes)->Arg(mode);                                   \
    BENCHMARK(engine##_scan)->Apply(scan_modes)->Args({mode, 0})->Args({mode, 1});         \
    BENCHMARK(engine##_history_fill)->Apply(modes)->Arg(mode);                             \
    BENCHMARK(engine##_history_add)->Apply(modes)->Arg(mode);                              \
    BENCHMARK(engine##_history_walk)->Apply(modes)->Arg(mode)

OVX_ENGINE_MODE(isam, 0);
OVX_ENGINE_MODE(isam, 1);
OVX_ENGINE_MODE(sqlite, 0);
OVX_ENGINE_MODE(sqlite, 1);

BENCHMARK_MAIN();
