// The container format to the byte: where records and nodes land, header
// fields, the delete chain, spaces cut and merged, key order, the update mark.
#include <cstring>
#include <functional>

#include "platform/le.h"
#include "isam_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The lambdas return void so that ASSERT_ can be used in them. A failed ASSERT_ leaves only the
// lambda, so Holds still stops the kit and runs the checker.
struct FormatCase {
    const char* name;
    std::function<void(IsamTest&, const std::string& file)> run;
    // Empty by default, which means the checker must find nothing. A case that damages its file on
    // purpose lists the exact messages here.
    std::vector<std::string> faults = {};   // what the checker finds after it
};

// Neither reader checks the offset, so the file must be known to reach past it.
std::uint16_t u16(const Bytes& b, std::size_t at) { return get_u16(b.data() + at); }
std::uint32_t u32(const Bytes& b, std::size_t at) { return get_u32(b.data() + at); }

// The space index of a variable-length file as (length, position) pairs.
std::vector<std::pair<int, IsamPos>> space_index(const std::string& file) {
    // The walk reads the file by its path, so the cases close the file first. Pairs come in key
    // order: by length, then by position.
    std::vector<std::pair<int, IsamPos>> out;
    IsamWalker w;
    w.space_key = [&](std::uint16_t length, IsamPos pos) { out.emplace_back(length, pos); };
    isam_walk(file.c_str(), w);
    return out;
}

// Fills the whole space, so nothing is cut off behind the record and the next one made can be its
// direct neighbour. EXPECT_ is used because ASSERT_ cannot stand in a function that returns a
// value.
IsamPos vrecord_of(int length, const char* fill = "x") {
    IsamPos pos = isam_new_vrecord(1, length);
    std::string data(static_cast<std::size_t>(length), fill[0]);
    EXPECT_EQ(isam_write_vrecord(1, pos, data.data(), length), 0);
    return pos;
}

const FormatCase cases[] = {
    {"FirstRecordOf36ByteFileAt144",
     [](IsamTest&, const std::string& f) {
         // Records start at the first multiple of their length that clears the 128-byte header: 3
         // x 36 = 108 is still inside it, 4 x 36 = 144 is not.
         ASSERT_EQ(isam_create_data(1, f.c_str(), 36, 1048, 2), 0);
         EXPECT_EQ(isam_new_record(1), 144u);
         EXPECT_EQ(isam_new_record(1), 180u);
         ASSERT_EQ(isam_close(1, 0), 0);
         Bytes b = file_bytes(f);
         // version, node size, record length, growth step, mode, kind
         EXPECT_EQ(u16(b, 0), 97);
         EXPECT_EQ(u16(b, 2), 0);
         EXPECT_EQ(u16(b, 4), 36);
         EXPECT_EQ(u16(b, 6), 1048);
         EXPECT_EQ(u16(b, 8), 2);
         EXPECT_EQ(u16(b, 10), 0);
         EXPECT_EQ(b[16], 0);   // update mark cleared on close
         EXPECT_EQ(b[18], 1);
         EXPECT_EQ(u32(b, 20), 2u);     // record count
         // Both ends name the last byte, not the one after it: the second record covers 180 to
         // 215. For the same reason a physical end of 1047 goes with a file size of 1048.
         EXPECT_EQ(u32(b, 28), 215u);   // logical end
         // First growth: the physical end becomes growth step - 1, every slot of
         // the stretch and the physical end are marked 0xFF.
         EXPECT_EQ(u32(b, 32), 1047u);
         ASSERT_EQ(b.size(), 1048u);
         EXPECT_EQ(b[1047], 0xFF);
         // The last slot checked starts at 1044. It is marked although a whole record there would
         // run on to 1079, past the physical end. The two records handed out at 144 and 180 also
         // still carry 0xFF, since nothing was written to them.
         for (std::size_t s = 144; s <= 1047; s += 36) EXPECT_EQ(b[s], 0xFF) << s;
     }},
    {"FirstRecordOf16ByteFileAt128",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 16, 1048, 2), 0);
         EXPECT_EQ(isam_new_record(1), 128u);
     }},
    {"PhysicalEndGrowsByTheStep",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 100, 1048, 2), 0);
         // Eight records fill 200 to 999. The ninth, 1000 to 1099, crosses the physical end at
         // 1047 and brings the second growth step; the tenth ends at 1199.
         for (int i = 0; i < 10; ++i) isam_new_record(1);   // from 200 (2 x 100 >= 128)
         ASSERT_EQ(isam_close(1, 0), 0);
         Bytes b = file_bytes(f);
         EXPECT_EQ(u32(b, 28), 1199u);
         EXPECT_EQ(u32(b, 32), 1047u + 1048u);
     }},
    {"FreedRecordsComeBackLastFirst",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 16, 1048, 2), 0);
         IsamPos a = isam_new_record(1), b = isam_new_record(1);
         ASSERT_EQ(isam_free_record(1, a), 0);
         ASSERT_EQ(isam_free_record(1, b), 0);
         // Freeing twice must be refused: a record linked in a second time would close the chain
         // into a ring or be handed out to two callers.
         EXPECT_EQ(isam_free_record(1, b), ISAM_FREED_TWICE);
         EXPECT_EQ(isam_free_record(1, a), ISAM_FREED_TWICE);   // below the top too
         ASSERT_EQ(isam_close(1, 0), 0);
         Bytes bytes = file_bytes(f);
         EXPECT_EQ(u32(bytes, 24), b);               // chain top
         EXPECT_EQ(bytes[b], 0xFF);
         // A freed record keeps 0xFF in its first byte and the position of the next freed one in
         // the four bytes after it. Here the chain runs from b = 144 to a = 128 and then to 0,
         // which ends it.
         EXPECT_EQ(u32(bytes, b + 1), a);            // next freed
         EXPECT_EQ(u32(bytes, a + 1), 0u);
         EXPECT_EQ(u32(bytes, 20), 0u);              // record count
         // The chain is read back from the file here, so the order of reuse does not depend on
         // anything kept in memory.
         ASSERT_EQ(isam_open(1, f.c_str(), 2), 0);
         EXPECT_EQ(isam_new_record(1), b);
         EXPECT_EQ(isam_new_record(1), a);
     }},
    {"DamagedDeleteChainIsRefused",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 16, 1048, 2), 0);
         IsamPos a = isam_new_record(1);
         ASSERT_EQ(isam_free_record(1, a), 0);
         unsigned char live[16] = {1};
         // Writing to a freed position is accepted and overwrites both the mark and the link. The
         // damage shows only when isam_new_record takes the top of the chain and finds no 0xFF
         // there. It then returns 0, and the reason has to be fetched with isam_error.
         ASSERT_EQ(isam_write_record(1, a, live), 0);   // the freed record's mark is gone
         EXPECT_EQ(isam_new_record(1), 0u);
         EXPECT_EQ(isam_error(), ISAM_CHAIN_DAMAGED);
     },
     {"delete chain: record 128 is not marked free"}},
    {"RecordPositionsOutsideTheFileAreRefused",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 16, 1048, 2), 0);
         unsigned char buf[16] = {};
         EXPECT_EQ(isam_read_record(1, 0, buf), ISAM_ZERO_POSITION);
         EXPECT_EQ(isam_read_record(1, 128, buf), ISAM_PAST_END);   // not carved yet
         IsamPos p = isam_new_record(1);
         // The only record covers 128 to 143. Sixteen bytes from 131 would end at 146, past the
         // logical end.
         EXPECT_EQ(isam_read_record(1, p + 3, buf), ISAM_PAST_END);
         EXPECT_EQ(isam_new_vrecord(1, 10), 0u);
         EXPECT_EQ(isam_error(), ISAM_WRONG_KIND);
     }},
    {"VariableFileHeaderAndFirstRecordAt518",
     [](IsamTest&, const std::string& f) {
         // The first space begins at 512, after one whole node. Its six-byte head (mark, length,
         // bytes used) puts the data at 518, and positions of variable records name the data, not
         // the head.
         ASSERT_EQ(isam_create_data(1, f.c_str(), 2, 1048, 2 | ISAM_VARIABLE), 0);
         EXPECT_EQ(isam_new_vrecord(1, 78), 518u);
         ASSERT_EQ(isam_close(1, 0), 0);
         Bytes b = file_bytes(f);
         EXPECT_EQ(u16(b, 2), 512);
         EXPECT_EQ(u16(b, 8), 6);
         EXPECT_EQ(u16(b, 10), 2);
         // These fields describe the space index. A 512-byte node less its 14-byte head leaves 498
         // bytes. Leaf entries of 6 bytes fit 83 times, and inner entries, with a 4-byte child
         // position added, fit 49 times. The leaf limit is one entry short of full: 498 - 6 = 492.
         EXPECT_EQ(u16(b, 50), 83 * 6 - 6);
         EXPECT_EQ(u16(b, 52), 498);
         EXPECT_EQ(u16(b, 54), 83);
         EXPECT_EQ(u16(b, 56), 49);
         EXPECT_EQ(u16(b, 58), 6);
         EXPECT_EQ(u16(b, 512), 0xFAFA);
         EXPECT_EQ(u16(b, 514), 78);
     }},
    {"WritingTenBytesCutsA200ByteSpace",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 2, 1048, 2 | ISAM_VARIABLE), 0);
         IsamPos p = isam_new_vrecord(1, 200);
         // The write leaves 190 bytes over. Six become the head of a new free space, so its length
         // is 184 and its position is p + 10 + 6 = p + 16. The cut space goes into the space index
         // at once.
         ASSERT_EQ(isam_write_vrecord(1, p, "0123456789", 10), 0);
         ASSERT_EQ(isam_close(1, 0), 0);
         Bytes b = file_bytes(f);
         EXPECT_EQ(u16(b, p - 6), 0xFAFA);
         EXPECT_EQ(u16(b, p - 4), 10);
         EXPECT_EQ(u16(b, p - 2), 10);
         EXPECT_EQ(u16(b, p + 10), 0xFDFD);
         EXPECT_EQ(u16(b, p + 12), 184);
         EXPECT_EQ(space_index(f), (std::vector<std::pair<int, IsamPos>>{{184, p + 16}}));
     }},
    {"Writing150BytesLeavesA200ByteSpaceWhole",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 2, 1048, 2 | ISAM_VARIABLE), 0);
         IsamPos p = isam_new_vrecord(1, 200);
         std::string data(150, 'd');
         ASSERT_EQ(isam_write_vrecord(1, p, data.data(), 150), 0);
         // The refused write must not touch the record: the bytes-used field read below still says
         // 150. The 50 bytes left over by the first write stay part of the space and get no entry
         // in the space index.
         EXPECT_EQ(isam_write_vrecord(1, p, std::string(201, 'd').data(), 201), ISAM_SPACE_TOO_SMALL);
         ASSERT_EQ(isam_close(1, 0), 0);
         Bytes b = file_bytes(f);
         EXPECT_EQ(u16(b, p - 4), 200);
         EXPECT_EQ(u16(b, p - 2), 150);
         EXPECT_TRUE(space_index(f).empty());
     }},
    {"SmallestFreeSpaceIsReusedAndNeighboursMerge",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 2, 1048, 2 | ISAM_VARIABLE), 0);
         // The order matters: `keep` stands between the two spaces freed first so that they cannot
         // merge, and `last` is the neighbour behind `small`.
         IsamPos big = vrecord_of(300), keep = vrecord_of(20), small = vrecord_of(100), last = vrecord_of(20);
         ASSERT_EQ(isam_free_vrecord(1, big), 0);
         ASSERT_EQ(isam_free_vrecord(1, small), 0);
         EXPECT_EQ(isam_free_vrecord(1, small), ISAM_SPACE_NOT_IN_USE);
         EXPECT_EQ(isam_new_vrecord(1, 80), small);   // 100 fits better than 300
         // The 100-byte space is taken by now, so the 300-byte one serves. A request alone does
         // not cut a space; only a write does.
         EXPECT_EQ(isam_new_vrecord(1, 80), big);
         ASSERT_EQ(isam_free_vrecord(1, last), 0);
         ASSERT_EQ(isam_free_vrecord(1, keep), 0);    // takes in nothing: small is in use
         ASSERT_EQ(isam_free_vrecord(1, small), 0);   // takes in `last` behind it
         ASSERT_EQ(isam_close(1, 0), 0);
         // Merging gains the head of the space taken in: 100 + 6 + 20 = 126. `keep` is free and
         // directly before `small`, yet it remains an entry of its own, because freeing a space
         // looks only at the one behind it.
         EXPECT_EQ(space_index(f), (std::vector<std::pair<int, IsamPos>>{{20, keep}, {126, small}}));
     }},
    {"VariableRecordErrors",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 2, 1048, 2 | ISAM_VARIABLE), 0);
         char buf[8];
         IsamPos p = isam_new_vrecord(1, 20);
         // A new space has zero bytes used until its first write, and reading it is an error, not
         // an empty result.
         EXPECT_EQ(isam_read_vrecord(1, p, buf, 8), ISAM_ZERO_LENGTH);
         ASSERT_EQ(isam_write_vrecord(1, p, "twelve bytes", 12), 0);
         EXPECT_EQ(isam_read_vrecord(1, p, buf, 8), ISAM_BUFFER_TOO_SMALL);
         EXPECT_EQ(isam_vrecord_length(1, p), 12);
         EXPECT_EQ(isam_read_vrecord(1, 0, buf, 8), ISAM_ZERO_VPOSITION);
         // The mark is looked for six bytes before the position given, here at p + 2, where the
         // text of the record stands.
         EXPECT_EQ(isam_read_vrecord(1, p + 8, buf, 8), ISAM_BAD_SPACE_MARK);   // inside the data
         EXPECT_EQ(isam_read_vrecord(1, p + 4000, buf, 8), ISAM_PAST_END);
         ASSERT_EQ(isam_free_vrecord(1, p), 0);
         EXPECT_EQ(isam_read_vrecord(1, p, buf, 8), ISAM_SPACE_NOT_IN_USE);
         EXPECT_EQ(isam_write_vrecord(1, p, "x", 1), ISAM_SPACE_NOT_IN_USE);
     }},
    {"IndexHeaderAreaHoldsEveryMemberSlot",
     [](IsamTest&, const std::string& f) {
         // Member n of an index answers to the host's file number plus n. With host 17, member 3
         // is key number 20, member 2 is 19, and the undefined slot 5 is 22. Nine slots reserve
         // the numbers up to 26.
         ASSERT_EQ(isam_create_index(17, f.c_str(), 2, 0, 0, 9, 1048, 2), 0);
         ASSERT_EQ(isam_create_member(17, 14, 0, 0, 3), 0);
         ASSERT_EQ(isam_create_member(17, 20, 0, 1, 2), 0);
         unsigned char key[14] = {'A'};
         ASSERT_EQ(isam_add_key(20, key, 777, 0), 0);
         EXPECT_EQ(isam_add_key(20, key, 778, 0), ISAM_KEY_EXISTS);
         EXPECT_EQ(isam_add_key(22, key, 1, 0), ISAM_WRONG_KIND);   // slot 5 never defined
         ASSERT_EQ(isam_close(17, 0), 0);
         Bytes b = file_bytes(f);
         EXPECT_EQ(u16(b, 60), 9);       // member slots
         // The host and nine slots take 10 x 64 = 640 bytes, rounded up to whole nodes: 1024. The
         // root leaf then fills 1024 to 1535.
         EXPECT_EQ(u32(b, 28), 1535u);   // ten blocks take two nodes, then the root leaf
         const std::size_t m3 = 64 * 3, m2 = 64 * 2;
         // Growth step, mode, logical end and slot count belong to the whole file and stand in the
         // host's block. A member's block has all ones in those places.
         EXPECT_EQ(u16(b, m3 + 6), 0xFFFF);
         EXPECT_EQ(u16(b, m3 + 8), 0xFFFF);
         EXPECT_EQ(u32(b, m3 + 28), 0xFFFFFFFFu);
         EXPECT_EQ(u16(b, m3 + 60), 0xFFFF);
         EXPECT_EQ(u16(b, m3 + 62), 3);
         // unique 14: node capacity 27, leaf capacity 27, leaf limit 18 * 27 - 14
         EXPECT_EQ(u16(b, m3 + 56), 27);
         // A unique key is stored with a 4-byte record position, 18 bytes per entry, and 498 / 18
         // gives 27.
         EXPECT_EQ(u16(b, m3 + 54), 27);
         EXPECT_EQ(u16(b, m3 + 50), 472);
         // duplicates 20: leaf capacity 24, leaf limit 20 * 23, node capacity 20
         EXPECT_EQ(u16(b, m2 + 54), 24);
         EXPECT_EQ(u16(b, m2 + 50), 460);
         EXPECT_EQ(u16(b, m2 + 56), 20);
         EXPECT_EQ(b[m2 + 18], 1);
         // The first key made a root leaf at 1024 with its high key in slot 27.
         EXPECT_EQ(u32(b, m3 + 40), 1024u);
         // Leaf entries begin after the 14-byte node head. The position comes first and the key
         // follows it, four bytes later.
         EXPECT_EQ(u32(b, 1024 + 14), 777u);
         EXPECT_EQ(b[1024 + 18], 'A');
         EXPECT_EQ(b[1024 + 12], 1);
         EXPECT_EQ(b[1024 + 13], 3);
         // The high key is all ones, so no key of this length compares above it. It occupies the
         // key part of the 27th entry, bytes 1510 to 1523.
         for (int i = 0; i < 14; ++i) EXPECT_EQ(b[1024 + 14 + 26 * 18 + 4 + i], 0xFF);
     }},
    {"DuplicatesOrderByRecordPosition",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_index(5, f.c_str(), 8, 0, 1, 0, 1048, 2), 0);
         // The last four of the eight key bytes belong to the record position, which the kit fills
         // in when adding. Left at zero in a search, they sort before every real position, so
         // isam_find_ge lands on the first duplicate.
         unsigned char key[8] = {'S', 'A', 'M', 'E', 0, 0, 0, 0}, out[8];
         for (IsamPos p : {0x900u, 0x100u, 0x50000u}) ASSERT_EQ(isam_add_key(5, key, p, 0), 0);
         EXPECT_EQ(isam_find_ge(5, key, out), 0x100u);
         EXPECT_EQ(get_u32_high_first(out + 4), 0x100u);
         EXPECT_EQ(isam_next_key(5, out), 0x900u);
         EXPECT_EQ(isam_next_key(5, out), 0x50000u);
         // High byte first makes a comparison byte by byte agree with the order of the numbers.
         // Low byte first, 0x50000 would be 00 00 05 00 and sort ahead of 0x100, which would be 00
         // 01 00 00.
         EXPECT_EQ(out[5], 0x05);   // high byte first
         EXPECT_EQ(isam_next_key(5, out), 0u);
         // With duplicates the position decides which entry goes. The same call again finds
         // nothing, though 0x100 and 0x50000 are still there under the same text.
         ASSERT_EQ(isam_delete_key(5, key, 0x900u), 0);
         EXPECT_EQ(isam_delete_key(5, key, 0x900u), ISAM_KEY_MISSING);
     }},
    {"SequentialReadingPassesEmptyLeaves",
     [](IsamTest&, const std::string& f) {
         // 64-byte unique keys: six to a leaf, so 40 keys make several leaves.
         ASSERT_EQ(isam_create_index(5, f.c_str(), 64, 0, 0, 0, 1048, 2), 0);
         unsigned char key[64] = {}, out[64];
         for (IsamPos i = 1; i <= 40; ++i) {
             key[0] = static_cast<unsigned char>(i);
             ASSERT_EQ(isam_add_key(5, key, i, 0), 0);
         }
         // Taking out 26 keys in a row empties whole leaves between key 4 and key 31. Reading must
         // step over them in both directions and not take an empty leaf for the end.
         for (IsamPos i = 5; i <= 30; ++i) {
             key[0] = static_cast<unsigned char>(i);
             ASSERT_EQ(isam_delete_key(5, key, i), 0);
         }
         std::vector<IsamPos> forward, backward;
         for (IsamPos p = isam_first_key(5, out); p != 0; p = isam_next_key(5, out)) forward.push_back(p);
         // Each key goes in at the front, so the list read backwards can be compared with the same
         // expected order.
         for (IsamPos p = isam_last_key(5, out); p != 0; p = isam_prev_key(5, out)) backward.insert(backward.begin(), p);
         std::vector<IsamPos> want{1, 2, 3, 4};
         for (IsamPos i = 31; i <= 40; ++i) want.push_back(i);
         EXPECT_EQ(forward, want);
         EXPECT_EQ(backward, want);
         key[0] = 12;
         EXPECT_EQ(isam_find_ge(5, key, out), 31u);
         // Continues from the place isam_find_ge left, key 31, and so crosses the gap the other
         // way.
         EXPECT_EQ(isam_prev_key(5, out), 4u);
         EXPECT_EQ(isam_find_gt(5, key, out), 31u);
         key[0] = 41;
         EXPECT_EQ(isam_find_ge(5, key, out), 0u);
         // Running off the end also returns 0, so only isam_error tells it from a failure.
         EXPECT_EQ(isam_error(), 0);
     }},
    {"UpdateMarkIsSetWhileWritingAndClearedOnClose",
     [](IsamTest& t, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 16, 1048, ISAM_SHARED), 0);
         ASSERT_EQ(isam_close(1, 0), 0);
         ASSERT_EQ(isam_open(1, f.c_str(), ISAM_PERMANENT), 0);
         EXPECT_EQ(file_bytes(f)[16], 0);   // reading alone leaves it
         isam_new_record(1);
         // A permanent opening keeps the mark set between changes until the close, so this copy
         // looks like a file whose program died while it was open.
         Bytes midway = file_bytes(f);
         EXPECT_EQ(midway[16], 99);
         std::string copy = t.path("copy.dat");
         write_file_bytes(copy, midway);
         EXPECT_EQ(isam_open(2, copy.c_str(), ISAM_SHARED), ISAM_DAMAGED);
         // 99 is the mark the kit itself sets. Another non-zero value gets its own error.
         midway[16] = 7;
         write_file_bytes(copy, midway);
         EXPECT_EQ(isam_open(2, copy.c_str(), ISAM_SHARED), ISAM_BAD_MARK);
         ASSERT_EQ(isam_close(1, 0), 0);
         EXPECT_EQ(file_bytes(f)[16], 0);
         // Others may open a shared file meanwhile: a shared opening clears it
         // again at the end of each change.
         ASSERT_EQ(isam_open(1, f.c_str(), ISAM_SHARED), 0);
         isam_new_record(1);
         EXPECT_EQ(file_bytes(f)[16], 0);
         ASSERT_EQ(isam_close(1, 0), 0);
     }},
    {"EachChangeOfASharedOpeningEndsWithTheMarkCleared",
     [](IsamTest& t, const std::string& f) {
         // One file of each kind, opened shared; after every change (splits,
         // chain updates and merges among them) another opening must succeed.
         // The index is the case's file, which the checker reads at the end.
         const std::string& index = f;
         std::string data = t.path("shared.dat"), spaces = t.path("shared.var");
         ASSERT_EQ(isam_create_data(1, data.c_str(), 16, 1048, ISAM_SHARED), 0);
         // The index takes file number 2 and its one member takes 3, which is why the next file is
         // number 4.
         ASSERT_EQ(isam_create_index(2, index.c_str(), 8, 0, 0, 1, 1048, ISAM_SHARED), 0);
         ASSERT_EQ(isam_create_data(4, spaces.c_str(), 2, 1048, ISAM_SHARED | ISAM_VARIABLE), 0);
         ASSERT_EQ(isam_create_member(2, 12, 0, 1, 1), 0);
         // Opens the file under the spare number 20 while the first opening is still there. A mark
         // left at 99 would make this fail with ISAM_DAMAGED.
         auto second_opening_succeeds = [](const std::string& file) {
             EXPECT_EQ(file_bytes(file)[16], 0);
             EXPECT_EQ(isam_open(20, file.c_str(), ISAM_SHARED), 0);
             EXPECT_EQ(isam_close(20, 0), 0);
         };
         second_opening_succeeds(index);
         unsigned char rec[16] = {'r'}, key[12] = {};
         std::vector<IsamPos> records, vrecords;
         for (IsamPos i = 1; i <= 300; ++i) {
             IsamPos pos = isam_new_record(1);
             ASSERT_EQ(isam_write_record(1, pos, rec), 0);
             // The multiplier is odd, so the products modulo 2^32 are all different, and they
             // arrive far out of order. Keys therefore go in all over the tree and not just at its
             // end.
             put_u32_high_first(key, i * 2654435761u);
             ASSERT_EQ(isam_add_key(2, key, pos, 0), 0);
             ASSERT_EQ(isam_add_key(3, key, pos, 0), 0);
             IsamPos v = isam_new_vrecord(4, 200);
             // 184 bytes are left over, which become a free space of 178. That is too small for
             // the next request of 200, so each round takes fresh room.
             ASSERT_EQ(isam_write_vrecord(4, v, rec, 16), 0);   // cuts the rest off and frees it
             records.push_back(pos);
             vrecords.push_back(v);
             if (i % 60 == 0)
                 for (const std::string& file : {data, index, spaces}) second_opening_succeeds(file);
         }
         for (std::size_t i = 0; i < records.size(); i += 2) {
             ASSERT_EQ(isam_free_record(1, records[i]), 0);
             ASSERT_EQ(isam_free_vrecord(4, vrecords[i]), 0);   // merges with the cut space after it
             // records[i] was stored under the key made from i + 1, because the first loop counted
             // from 1.
             put_u32_high_first(key, static_cast<IsamPos>(i + 1) * 2654435761u);
             // A unique key needs no position to be deleted; the call returns the one it was
             // stored with. The member with duplicates must be told which entry is meant.
             ASSERT_EQ(isam_delete_unique_key(2, key), records[i]);
             ASSERT_EQ(isam_delete_key(3, key, records[i]), 0);
         }
         for (const std::string& file : {data, index, spaces}) second_opening_succeeds(file);
         // The index stays open here and is closed by isam_stop in Holds, before the checker reads
         // it.
         EXPECT_EQ(isam_close(1, 0), 0);
         EXPECT_EQ(isam_close(4, 0), 0);
         EXPECT_EQ(file_bytes(spaces)[16], 0);
     }},
    {"OpeningInAnotherModeRewritesIt",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 2, 1048, 6), 0);
         ASSERT_EQ(isam_close(1, 0), 0);
         ASSERT_EQ(isam_open(1, f.c_str(), ISAM_SHARED), 0);
         ASSERT_EQ(isam_close(1, 0), 0);
         // Created with 2 | 4 = 6 and opened shared, the header ends at 1 | 4 = 5. The kind comes
         // from the file, so the caller need not pass ISAM_VARIABLE when opening.
         EXPECT_EQ(u16(file_bytes(f), 8), 5);   // always with 4 in a variable file
     }},
    {"CreatingOverAnExistingFileIsRefused",
     [](IsamTest&, const std::string& f) {
         ASSERT_EQ(isam_create_data(1, f.c_str(), 16, 1048, 2), 0);
         EXPECT_EQ(isam_create_data(2, f.c_str(), 16, 1048, 2), ISAM_DATA_EXISTS);
         EXPECT_EQ(isam_create_index(3, f.c_str(), 4, 0, 0, 0, 1048, 2), ISAM_INDEX_EXISTS);
         EXPECT_EQ(isam_create_index(3, "/nonexistent/dir/x.idx", 4, 0, 0, 0, 1048, 2), ISAM_CANNOT_CREATE_INDEX);
         EXPECT_EQ(isam_create_data(3, "/nonexistent/dir/x.dat", 16, 1048, 2), ISAM_CANNOT_CREATE_DATA);
         // A freed record needs one byte for the mark and four for the link, so four bytes are too
         // few.
         EXPECT_EQ(isam_create_data(4, "/tmp/never.dat", 4, 1048, 2), ISAM_RECORD_TOO_SHORT);
         EXPECT_EQ(isam_create_index(4, "/tmp/never.idx", 65, 0, 0, 0, 1048, 2), ISAM_KEY_TOO_LONG);
         EXPECT_EQ(isam_create_index(4, "/tmp/never.idx", 8, 1, 0, 0, 1048, 2), ISAM_BAD_KEY_TYPE);
         EXPECT_EQ(isam_open(1, f.c_str(), 2), ISAM_BAD_FILE_NUMBER);   // number in use
         EXPECT_EQ(isam_open(5, (f + ".none").c_str(), 2), ISAM_CANNOT_OPEN);
     }},
};

class FormatTest : public IsamTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatTest, Holds) {
    std::string f = path("case.dat");
    GetParam().run(*this, f);
    // Has to come before the checker: it closes what the case left open, so that the header and
    // nodes on disk are complete and the update mark is cleared.
    isam_stop();
    EXPECT_EQ(faults(f), GetParam().faults);
    // Even the case with a damaged chain must get along with ordinary error returns and never
    // reach the fatal handler.
    EXPECT_EQ(last_fatal(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
