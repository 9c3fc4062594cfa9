// Files built by the second writer, opened and searched by the kit; and the
// headers the kit must refuse.
#include <cstring>

#include "platform/isam_interop/hand_writer.h"
#include "platform/isam_interop/kit_fixture.h"
#include "platform/isam_interop/le.h"

namespace {

using HandMade = KitFiles;

Bytes text_record(const char* text, int length) {
  Bytes r(length, 0);
  std::memcpy(r.data(), text, std::strlen(text));
  return r;
}

// Member 1 holds 8-byte keys with duplicates: a 4-byte value, then the position.
KeyEntry dup_entry(const char* value, std::uint32_t pos) {
  KeyEntry e{Bytes(value, value + 4), pos};
  e.key.resize(8);
  put32_high_first(e.key.data() + 4, pos);
  return e;
}

// Two 36-byte records at 144 and 180; a unique 4-byte host key and a member
// whose two entries share one value.
struct HandFiles {
  Bytes data = hand_fixed_file(36, 1048, ISAM_PERMANENT, {text_record("FIRST", 36), text_record("SECOND", 36)});
  Bytes index = hand_index_file(1048, ISAM_PERMANENT, 3,
                                {{4, false, {{{{Bytes{'A', 'A', 'A', 'A'}, 144}, {Bytes{'B', 'B', 'B', 'B'}, 180}}, {}}}},
                                 {8, true, {{{dup_entry("SAME", 144), dup_entry("SAME", 180)}, {}}}}});
};

TEST_F(HandMade, TheKitOpensAndSearchesAHandMadeFile) {
  HandFiles h;
  const std::string data = path("HAND.DAT"), index = path("HAND.IDX");
  {
    Findings f;  // the second reader agrees with its own writer
    read_fixed(h.data, f);
    read_index(h.index, f);
    ASSERT_TRUE(f.problems.empty()) << f.text();
  }
  ASSERT_TRUE(write_bytes(data, h.data));
  ASSERT_TRUE(write_bytes(index, h.index));
  ASSERT_EQ(isam_open(1, data.c_str(), ISAM_PERMANENT), 0) << isam_error();
  ASSERT_EQ(isam_open(10, index.c_str(), ISAM_PERMANENT), 0) << isam_error();
  EXPECT_EQ(isam_record_length(1), 36);
  EXPECT_EQ(isam_key_length(10), 4);
  EXPECT_EQ(isam_key_length(11), 8);

  EXPECT_EQ(isam_find_equal(10, "BBBB"), 180u);
  EXPECT_EQ(isam_find_equal(10, "BBBC"), 0u);
  Bytes r(36);
  ASSERT_EQ(isam_read_record(1, 180, r.data()), 0);
  EXPECT_EQ(r, text_record("SECOND", 36));
  std::uint8_t out[8];
  EXPECT_EQ(isam_find_ge(10, "AAAB", out), 180u);
  EXPECT_EQ(isam_first_key(11, out), 144u);
  EXPECT_EQ(isam_next_key(11, out), 180u);
  EXPECT_EQ(Bytes(out, out + 8), dup_entry("SAME", 180).key);
  EXPECT_EQ(isam_next_key(11, out), 0u);

  // What the kit adds to a hand-made file, the second reader reads back.
  IsamPos third = isam_new_record(1);
  EXPECT_EQ(third, 216u);
  Bytes t = text_record("THIRD", 36);
  ASSERT_EQ(isam_write_record(1, third, t.data()), 0);
  ASSERT_EQ(isam_add_key(10, "AAAC", third, 0), 0);
  std::uint8_t dup[8] = {'S', 'A', 'M', 'E'};
  ASSERT_EQ(isam_add_key(11, dup, third, 0), 0);
  ASSERT_EQ(isam_free_record(1, 144), 0);
  ASSERT_EQ(isam_close(10, 0), 0);
  ASSERT_EQ(isam_close(1, 0), 0);
  FixedView fv = reread_fixed(data);
  EXPECT_EQ(fv.records, (std::map<std::uint32_t, Bytes>{{180, text_record("SECOND", 36)}, {216, t}}));
  EXPECT_EQ(fv.chain, std::vector<std::uint32_t>{144});
  IndexView iv = reread_index(index);
  EXPECT_EQ(iv.keys[0], (std::vector<KeyEntry>{{Bytes{'A', 'A', 'A', 'A'}, 144},
                                               {Bytes{'A', 'A', 'A', 'C'}, 216},
                                               {Bytes{'B', 'B', 'B', 'B'}, 180}}));
  EXPECT_EQ(iv.keys[1], (std::vector<KeyEntry>{dup_entry("SAME", 144), dup_entry("SAME", 180), dup_entry("SAME", 216)}));
}

// A tree shaped as another writer may leave it: an inner root over three
// leaves, the middle one emptied by deletes, and a run of equal values of a key
// with duplicates cut across two leaves.
TEST_F(HandMade, TheKitWalksATreeOfAnotherShape) {
  const Bytes a{'A', 'A', 'A', 'A'}, b{'A', 'A', 'A', 'B'}, m{'M', 'M', 'M', 'M'}, z{'Z', 'Z', 'Z', 'A'};
  HandKey host{4, false, {{{{a, 144}, {b, 180}}, b}, {{}, m}, {{{z, 216}}, {}}}};
  HandKey dup{8, true, {{{dup_entry("SAME", 144), dup_entry("SAME", 180)}, dup_entry("SAME", 180).key},
                        {{dup_entry("SAME", 216)}, {}}}};
  const Bytes file = hand_index_file(1048, ISAM_PERMANENT, 1, {host, dup});
  Findings f;
  IndexView mine = read_index(file, f);
  ASSERT_TRUE(f.problems.empty()) << f.text();
  ASSERT_EQ(mine.depth[0], 2);
  const std::string p = path("SHAPE.IDX");
  ASSERT_TRUE(write_bytes(p, file));
  ASSERT_EQ(isam_open(10, p.c_str(), ISAM_PERMANENT), 0) << isam_error();

  std::uint8_t out[8];
  EXPECT_EQ(isam_find_equal(10, z.data()), 216u);
  EXPECT_EQ(isam_find_ge(10, "AAAC", out), 216u) << "past the empty leaf";
  EXPECT_EQ(isam_find_ge(10, "MMMN", out), 216u);
  EXPECT_EQ(isam_find_gt(10, b.data(), out), 216u);
  EXPECT_EQ(isam_last_key(10, out), 216u);
  EXPECT_EQ(isam_prev_key(10, out), 180u) << "back over the empty leaf";
  EXPECT_EQ(isam_prev_key(10, out), 144u);
  EXPECT_EQ(isam_prev_key(10, out), 0u);
  std::uint8_t from[8] = {'S', 'A', 'M', 'E', 0, 0, 0, 0};
  EXPECT_EQ(isam_find_ge(11, from, out), 144u);
  EXPECT_EQ(isam_next_key(11, out), 180u);
  EXPECT_EQ(isam_next_key(11, out), 216u) << "the run goes on in the next leaf";
  put32_high_first(from + 4, 181);
  EXPECT_EQ(isam_find_ge(11, from, out), 216u);

  // A key that belongs in the empty leaf goes there; the file stays sound.
  ASSERT_EQ(isam_add_key(10, "MMMA", 300, 0), 0);
  ASSERT_EQ(isam_close(10, 0), 0);
  IndexView v = reread_index(p);
  EXPECT_EQ(v.keys[0], (std::vector<KeyEntry>{{a, 144}, {b, 180}, {Bytes{'M', 'M', 'M', 'A'}, 300}, {z, 216}}));
  EXPECT_EQ(v.depth[0], 2);
}

// A variable file of another writer: a record, a free space in its space index,
// another record. The kit reads, reuses the free space and frees beside it.
TEST_F(HandMade, TheKitUsesAHandMadeVariableFile) {
  const Bytes root{'\\', 0}, ovx{'\\', 'O', 'V', 'X', 0};
  const Bytes file = hand_var_file(2, 1048, ISAM_SHARED | ISAM_VARIABLE,
                                   {{false, 20, root}, {true, 100, {}}, {false, 30, ovx}});
  {
    Findings f;
    VarView mine = read_var(file, f);
    ASSERT_TRUE(f.problems.empty()) << f.text();
    ASSERT_EQ(mine.space_keys.size(), 1u);
  }
  const std::uint32_t first = 518, spare = first + 20 + 6, third = spare + 100 + 6;
  const std::string p = path("HAND.VAR");
  ASSERT_TRUE(write_bytes(p, file));
  ASSERT_EQ(isam_open(2, p.c_str(), ISAM_SHARED), 0) << isam_error();
  std::uint8_t buffer[130];
  ASSERT_EQ(isam_read_vrecord(2, third, buffer, sizeof buffer), 0);
  EXPECT_EQ(Bytes(buffer, buffer + 5), ovx);
  EXPECT_EQ(isam_vrecord_length(2, first), 2);
  EXPECT_EQ(isam_new_vrecord(2, 90), spare);
  ASSERT_EQ(isam_write_vrecord(2, spare, "\\A", 3), 0);  // rest 97: cut
  ASSERT_EQ(isam_free_vrecord(2, first), 0);
  ASSERT_EQ(isam_close(2, 0), 0);
  VarView v = reread_var(p);
  EXPECT_EQ(v.records, (std::map<std::uint32_t, Bytes>{{spare, Bytes{'\\', 'A', 0}}, {third, ovx}}));
  EXPECT_EQ(v.space_keys.size(), 2u) << "the freed first space and the rest cut from the spare";
}

// One field of a hand-made header changed, and the error the kit's open gives.
TEST_F(HandMade, OpeningRefusesHeadersOutsideTheFormat) {
  struct Case {
    const char* what;
    bool index;
    int offset, size;
    std::uint32_t value;
    int error;
  } cases[] = {
      {"version", false, 0, 2, 96, ISAM_BAD_VERSION},
      {"version", true, 0, 2, 98, ISAM_BAD_VERSION},
      {"node size", true, 2, 2, 1024, ISAM_NODE_TOO_LARGE},
      {"update mark 99", false, 16, 1, 99, ISAM_DAMAGED},
      {"update mark 1", true, 16, 1, 1, ISAM_BAD_MARK},
      {"member update mark", true, 64 + 16, 1, 99, ISAM_DAMAGED},
      {"kind", false, 10, 2, 3, ISAM_DAMAGED},
      {"key type", true, 17, 1, 1, ISAM_BAD_KEY_TYPE},
      {"key length", true, 58, 2, 65, ISAM_KEY_TOO_LONG},
      {"members", true, 60, 2, 32, ISAM_BAD_MEMBER},
      {"host claims to be a member", true, 62, 2, 1, ISAM_BAD_MEMBER},
      {"member block with another number", true, 64 + 62, 2, 2, ISAM_BAD_MEMBER},
      {"record length", false, 4, 2, 4, ISAM_RECORD_TOO_SHORT},
  };
  for (const Case& c : cases) {
    HandFiles h;
    Bytes& file = c.index ? h.index : h.data;
    if (c.size == 1) file[c.offset] = std::uint8_t(c.value);
    else put16(file.data() + c.offset, c.value);
    const std::string p = path(c.index ? "BAD.IDX" : "BAD.DAT");
    ASSERT_TRUE(write_bytes(p, file));
    EXPECT_NE(isam_open(5, p.c_str(), ISAM_PERMANENT), 0) << c.what;
    EXPECT_EQ(isam_error(), c.error) << c.what;
    isam_close(5, 0);
  }
}

}  // namespace
