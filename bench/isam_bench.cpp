// The ISAM kit against SQLite (WITHOUT ROWID table keyed by the same key,
// synchronous=OFF, journal_mode=OFF, one transaction) on the same work: the
// benchmarks of one engine run in order (insert, lookup, scan) on one set of
// files in a scratch directory; counters give file sizes and peak memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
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

// Made on the first call, which comes from the file name constants below, before main runs. Later
// calls return the same directory, so both engines write side by side.
const std::string& scratch() {
    static std::string dir = [] {
        char t[] = "/tmp/isam-bench-XXXXXX";
        return std::string(mkdtemp(t));
    }();
    return dir;
}

double file_size(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
}

// Linux gives ru_maxrss in KiB, hence the division by 1024. It is the high-water mark of the whole
// process and never falls, so a later benchmark's figure includes the peaks of those before it.
void peak_memory(benchmark::State& state) {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MiB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}

// ---- the kit

const std::string isam_data = scratch() + "/bench.dat";
const std::string isam_index = scratch() + "/bench.idx";

void isam_insert(benchmark::State& state) {
    // Builds the keys before the loop, so that making them is not timed as inserting.
    keys();
    for (auto _ : state) {
        unlink(isam_data.c_str());
        unlink(isam_index.c_str());
        isam_init(6, 32, 4);
        isam_create_data(1, isam_data.c_str(), record_length, 1048, 2);
        isam_create_index(2, isam_index.c_str(), key_length, 0, 0, 0, 1048, 2);
        unsigned char rec[record_length];
        for (int i = 0; i < count; ++i) {
            // The position comes first because both files need it: the record is written there,
            // and the index stores it beside the key for the lookup to follow.
            IsamPos pos = isam_new_record(1);
            record_of(i, rec);
            isam_write_record(1, pos, rec);
            if (isam_add_key(2, keys()[i].b, pos, 0) != 0) state.SkipWithError("add failed");
        }
        isam_close(1, 0);   // commits: fsync of every file written
        isam_close(2, 0);
    }
    state.counters["data_MB"] = file_size(isam_data) / 1e6;
    state.counters["index_MB"] = file_size(isam_index) / 1e6;
    peak_memory(state);
}

void isam_lookup(benchmark::State& state) {
    // Both files stay open at the end, since the scans use the same numbers without opening
    // anything.
    isam_open(1, isam_data.c_str(), 2);
    isam_open(2, isam_index.c_str(), 2);
    unsigned char rec[record_length];
    for (auto _ : state) {
        for (int i : lookup_order()) {
            // Position 0 means that the key was not found, so it must be tested before the record
            // is read.
            IsamPos pos = isam_find_equal(2, keys()[i].b);
            if (pos == 0 || isam_read_record(1, pos, rec) != 0) state.SkipWithError("lookup failed");
            benchmark::DoNotOptimize(rec);
        }
    }
    peak_memory(state);
}

// records:0 reads the keys in order only; records:1 also each key's record,
// as the SQLite scan reads each row.
void isam_scan(benchmark::State& state) {
    unsigned char key[key_length], rec[record_length];
    int seen = 0;
    for (auto _ : state) {
        // Reset for each pass, so the check after the loop compares one pass with count, not a sum
        // of passes.
        seen = 0;
        for (IsamPos pos = isam_first_key(2, key); pos != 0; pos = isam_next_key(2, key)) {
            if (state.range(0)) isam_read_record(1, pos, rec);
            benchmark::DoNotOptimize(rec);
            ++seen;
        }
    }
    if (seen != count) state.SkipWithError("scan missed keys");
    // Only the records:1 run, registered last, stops the kit; records:0 has to leave the files
    // open for it.
    if (state.range(0)) isam_stop();
    peak_memory(state);
}

// ---- SQLite

const std::string sqlite_file = scratch() + "/bench.db";
sqlite3* db = nullptr;

void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void sqlite_insert(benchmark::State& state) {
    keys();
    for (auto _ : state) {
        // A connection left by an earlier pass is closed before its file is removed.
        if (db) sqlite3_close(db);
        unlink(sqlite_file.c_str());
        sqlite3_open(sqlite_file.c_str(), &db);
        exec("PRAGMA synchronous=OFF");
        exec("PRAGMA journal_mode=OFF");
        exec("CREATE TABLE t(k BLOB PRIMARY KEY, v BLOB) WITHOUT ROWID");
        exec("BEGIN");
        sqlite3_stmt* st = nullptr;
        // Prepared after CREATE TABLE, as SQLite resolves table names when it compiles a
        // statement.
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &st, nullptr);
        unsigned char rec[record_length];
        for (int i = 0; i < count; ++i) {
            record_of(i, rec);
            // SQLITE_STATIC makes SQLite use the buffers without copying them, so rec may change
            // only once the step is done.
            sqlite3_bind_blob(st, 1, keys()[i].b, key_length, SQLITE_STATIC);
            sqlite3_bind_blob(st, 2, rec, record_length, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec("COMMIT");
    }
    state.counters["db_MB"] = file_size(sqlite_file) / 1e6;
    peak_memory(state);
}

void sqlite_lookup(benchmark::State& state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT v FROM t WHERE k = ?", -1, &st, nullptr);
    // One transaction around all lookups spares SQLite taking and releasing its file lock for each
    // SELECT.
    exec("BEGIN");
    for (auto _ : state) {
        for (int i : lookup_order()) {
            sqlite3_bind_blob(st, 1, keys()[i].b, key_length, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("lookup failed");
            // The blob pointer is valid only until the reset, so it is used before that.
            benchmark::DoNotOptimize(sqlite3_column_blob(st, 0));
            sqlite3_reset(st);
        }
    }
    exec("COMMIT");
    sqlite3_finalize(st);
    peak_memory(state);
}

void sqlite_scan(benchmark::State& state) {
    sqlite3_stmt* st = nullptr;
    // No ORDER BY is needed: a WITHOUT ROWID table is stored in primary key order, so this walks
    // the keys as the ISAM scan does.
    sqlite3_prepare_v2(db, "SELECT k, v FROM t", -1, &st, nullptr);
    int seen = 0;
    for (auto _ : state) {
        seen = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_blob(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_blob(st, 1));
            ++seen;
        }
        sqlite3_reset(st);
    }
    if (seen != count) state.SkipWithError("scan missed rows");
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Cleared so that a later insert does not close the same connection again.
    db = nullptr;
    peak_memory(state);
}

}  // namespace

// Registration order is run order, which the shared files depend on. One iteration is a full pass
// over the keys, so 500 ms would mean 0.5 microseconds per key.
BENCHMARK(isam_insert)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(isam_lookup)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(isam_scan)->ArgName("records")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(sqlite_insert)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(sqlite_lookup)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(sqlite_scan)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
