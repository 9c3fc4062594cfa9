// Inserts into a data file and an index: opened unshared (way:0, changed in
// place, marked once for the whole opening), opened shared with the inserts
// in writes of 1,000 (way:1, each write locked, journaled and committed), and
// shared with each insert a write of its own (way:2, only the first 2,000
// inserts: every commit waits for the disk).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/isam/isam.h"

namespace {

constexpr int count = 1000000;
constexpr int key_length = 14;
constexpr int record_length = 28;

// Unique keys in random order: 8 random bytes, then the number itself.
const std::vector<unsigned char>& keys() {
    static std::vector<unsigned char> k = [] {
        std::vector<unsigned char> v(static_cast<std::size_t>(count) * key_length);
        std::mt19937_64 rng(11);
        for (int i = 0; i < count; ++i) {
            unsigned char* p = &v[static_cast<std::size_t>(i) * key_length];
            std::uint64_t h = rng();
            for (int j = 0; j < 8; ++j) p[j] = static_cast<unsigned char>(h >> (8 * j));
            for (int j = 0; j < 6; ++j) p[8 + j] = static_cast<unsigned char>(i >> (8 * j));
        }
        return v;
    }();
    return k;
}

void isam_insert_by_mode(benchmark::State& state) {
    char t[] = "/tmp/isam-mark-bench-XXXXXX";
    std::string dir = mkdtemp(t) ? t : "/tmp";
    std::string data = dir + "/mark.dat", index = dir + "/mark.idx";
    const int way = static_cast<int>(state.range(0));
    const int mode = way == 0 ? ISAM_PERMANENT : ISAM_SHARED;
    const int inserts = way == 2 ? 2000 : count;
    const int per_write = way == 1 ? 1000 : 1;
    const int files[] = {1, 2};
    const unsigned char* key = keys().data();
    for (auto _ : state) {
        unlink(data.c_str());
        unlink(index.c_str());
        isam_init(6, 32, 4);
        isam_create_data(1, data.c_str(), record_length, 1048, ISAM_PERMANENT);
        isam_create_index(2, index.c_str(), key_length, 0, 0, 0, 1048, ISAM_PERMANENT);
        isam_close(1, 0);
        isam_close(2, 0);
        isam_open(1, data.c_str(), mode);
        isam_open(2, index.c_str(), mode);
        unsigned char rec[record_length] = {};
        for (int i = 0; i < inserts; ++i) {
            if (way != 0 && i % per_write == 0) isam_begin_write(files, 2);
            const unsigned char* k = key + static_cast<std::size_t>(i) * key_length;
            IsamPos pos = isam_new_record(1);
            std::memcpy(rec, k, key_length);
            isam_write_record(1, pos, rec);
            if (isam_add_key(2, k, pos, 0) != 0) state.SkipWithError("add failed");
            if (way != 0 && (i + 1) % per_write == 0 && isam_end_write(1) != 0) state.SkipWithError("write failed");
        }
        isam_stop();
    }
    state.counters["inserts"] = inserts;
    unlink(data.c_str());
    unlink(index.c_str());
    rmdir(dir.c_str());
}

}  // namespace

BENCHMARK(isam_insert_by_mode)->ArgName("way")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
