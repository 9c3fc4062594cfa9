#include "platform/isam_interop/catalog_reading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/isam_interop/le.h"

namespace fs = std::filesystem;

namespace {

// The bytes of the record at a key's position, from whichever data file holds it.
const Bytes* record_at(const std::map<std::uint32_t, Bytes>& records, std::uint32_t pos) {
  auto it = records.find(pos);
  return it == records.end() ? nullptr : &it->second;
}

// Key bytes that repeat a stretch of the record: (offset in key, offset in record, length).
struct Repeat {
  int key_at, record_at, length;
};
struct KeyRule {
  const char* index;
  int member;
  const char* data;
  std::vector<Repeat> repeats;
};
const KeyRule key_rules[] = {
    {"ASNX.RVK", 0, "ASDB.RVK", {{0, 4, 2}}},             // key 7: drive number
    {"ASNX.RVK", 1, "ASDB.RVK", {{0, 2, 2}}},             // key 8: protection number
    {"ASNX.RVK", 4, "ASDB.RVK", {{0, 2, 2}}},             // key 11: volume number
    {"ASNX.RVK", 6, "ASDB.RVK", {{0, 42, 12}}},           // key 13: volume name
    {"AVNX.RVK", 0, "AVPA.RVK", {}},                      // key 17: directory number
    {"AVNX.RVK", 1, "AVPA.RVK", {}},                      // key 18: parent, name, number
    {"AVNX.RVK", 2, "AVFC.RVK", {{0, 0, 2}, {14, 14, 2}}},  // key 19: rule record, starname zeroed
    {"AVNX.RVK", 3, "AVFS.RVK", {}},                      // key 20: directory, file name
    {"AVNX.RVK", 4, "AVFT.RVK", {{0, 0, 2}}},             // key 21: file set number
};

}  // namespace

// Builds the fixture with the catalog tool into a scratch directory; empty when
// the tool is not there.
fs::path build_fixture() {
  const char* build = std::getenv("OVX_BUILD");
  const char* source = std::getenv("OVX_SOURCE");
  if (!build || !source || !fs::exists(fs::path(build) / "ovxcat")) return {};
  char pattern[] = "/tmp/isam_interop_ws_XXXXXX";
  if (!mkdtemp(pattern)) return {};
  const fs::path ws = fs::path(pattern) / "ws";
  const std::string command = std::string(build) + "/ovxcat build " + source +
                              "/tests/fixtures/workstation.fixture " + ws.string() + " > /dev/null";
  if (std::system(command.c_str()) != 0) return {};
  return ws;
}

Catalog read_catalog(const fs::path& dir, Findings& f) {
  Catalog c;
  for (const char* name : {"AVFC.RVK", "AVFH.RVK", "AVFS.RVK", "AVFT.RVK"})
    if (fs::exists(dir / name)) c.fixed[name] = read_fixed(read_file(dir / name), f);
  for (const char* name : {"ASDB.RVK", "AVPA.RVK"})
    if (fs::exists(dir / name)) c.var[name] = read_var(read_file(dir / name), f);
  for (const char* name : {"ASNX.RVK", "AVNX.RVK"})
    if (fs::exists(dir / name)) c.index[name] = read_index(read_file(dir / name), f);
  return c;
}

void check_keys(const Catalog& c, const std::string& where) {
  for (const KeyRule& r : key_rules) {
    auto ix = c.index.find(r.index);
    if (ix == c.index.end()) continue;
    const auto keys = ix->second.keys.find(r.member);
    ASSERT_NE(keys, ix->second.keys.end()) << where << r.index << " member " << r.member;
    const auto& records = c.fixed.count(r.data) ? c.fixed.at(r.data).records : c.var.at(r.data).records;
    for (const KeyEntry& e : keys->second) {
      const Bytes* rec = record_at(records, e.pos);
      ASSERT_NE(rec, nullptr) << where << r.index << " member " << r.member << ": no record at " << e.pos;
      for (const Repeat& p : r.repeats) {
        ASSERT_LE(std::size_t(p.record_at + p.length), rec->size());
        EXPECT_EQ(std::memcmp(e.key.data() + p.key_at, rec->data() + p.record_at, p.length), 0)
            << where << r.index << " member " << r.member << " at " << e.pos;
      }
    }
  }
  // Key 18 names a directory by its number: the same record as its key 17 entry.
  if (!c.index.count("AVNX.RVK")) return;
  const IndexView& avnx = c.index.at("AVNX.RVK");
  std::map<std::uint16_t, std::uint32_t> by_number;
  for (const KeyEntry& e : avnx.keys.at(0)) by_number[get16(e.key.data())] = e.pos;
  for (const KeyEntry& e : avnx.keys.at(1)) EXPECT_EQ(by_number[get16(e.key.data() + 14)], e.pos) << where;
  // Both copy chains of every file record run through active copy records.
  const auto& copies = c.fixed.at("AVFH.RVK").records;
  for (const auto& [pos, rec] : c.fixed.at("AVFS.RVK").records)
    for (int chain : {20, 24}) {
      std::set<std::uint32_t> seen;
      for (std::uint32_t at = get32(rec.data() + chain); at != 0; at = get32(copies.at(at).data() + 12)) {
        ASSERT_TRUE(copies.count(at)) << where << "file record " << pos << ": copy " << at;
        ASSERT_TRUE(seen.insert(at).second) << where << "file record " << pos << ": chain loops";
      }
    }
}

