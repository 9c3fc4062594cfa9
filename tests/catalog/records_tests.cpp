// The record codecs and key builders against the shared byte layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_keys.h"
#include "catalog/config_record.h"
#include "catalog/drive_record.h"
#include "catalog/history_records.h"
#include "catalog/rule_record.h"
#include "catalog/volume_records.h"

namespace {

// Holds the record codecs and key builders to exact bytes. Codecs are tested in two ways:
// patterned bytes are decoded and encoded again through round_trip and compared, or known values
// are encoded and then read at fixed offsets with le16 and le32, which do not depend on the code
// under test. Key builders are compared with byte arrays written out by hand, and the helper
// functions with tables of inputs and results.
std::vector<std::uint8_t> pattern(int size) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(size));
    // Gives 11, 48, 85, 122 and so on, modulo 256. As 37 is odd, no value comes twice within 256
    // bytes, so a field written to the wrong place shows up.
    for (int i = 0; i < size; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 37 + 11);
    return b;
}

// Record is deduced from the two function pointers, so a decoder and an encoder of different
// records do not compile together.
template <class Record>
std::vector<std::uint8_t> round_trip(const std::vector<std::uint8_t>& in, void (*decode)(const std::uint8_t*, Record*),
                                     void (*encode)(const Record&, std::uint8_t*)) {
    Record r;
    decode(in.data(), &r);
    // A byte the encoder skips stays 0xEE and so differs from the input, except at an index such
    // as 103, where the pattern itself is 0xEE.
    std::vector<std::uint8_t> out(in.size(), 0xEE);
    encode(r, out.data());
    return out;
}

// The top byte is made unsigned before the shift, because as a promoted int a value of 128 or more
// would be shifted into the sign bit.
std::uint32_t le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
int le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

}  // namespace

// Records without text fields: every byte, also those the engines own, comes
// back exactly as read.
TEST(Records, BinaryRecordsKeepEveryByte) {
    auto file = pattern(file_record_size);
    EXPECT_EQ(round_trip(file, decode_file_record, encode_file_record), file);
    auto copy = pattern(copy_record_size);
    EXPECT_EQ(round_trip(copy, decode_copy_record, encode_copy_record), copy);
    auto rule = pattern(rule_record_size);
    EXPECT_EQ(round_trip(rule, decode_rule_record, encode_rule_record), rule);
    auto volume = pattern(volume_record_size);
    EXPECT_EQ(round_trip(volume, decode_volume_record, encode_volume_record), volume);
    auto rotation = pattern(rotation_record_size);
    EXPECT_EQ(round_trip(rotation, decode_rotation_record, encode_rotation_record), rotation);
}

// The configuration record keeps the bytes it does not name, and its texts
// and numbers sit at their offsets.
TEST(Records, ConfigurationRecordLayout) {
    auto bytes = pattern(config_record_size);
    ConfigRecord c;
    decode_config_record(bytes.data(), &c);
    c.status = 0xBAD8;
    c.save_copies = 3;
    std::strcpy(c.archive_id, "ARCH1");
    std::strcpy(c.auto_command, "GO");
    // The buffer starts as zeros and the pattern is not zero at any of the offsets compared below,
    // so a matching byte there must have travelled through the ConfigRecord.
    std::vector<std::uint8_t> out(config_record_size);
    encode_config_record(c, out.data());
    EXPECT_EQ(le16(&out[4]), 0xBAD8);
    EXPECT_EQ(le16(&out[142]), 3);
    // Nine bytes are compared, five letters and four zeros: the encoder must clear the rest of the
    // field and not leave pattern bytes behind the text.
    EXPECT_EQ(std::memcmp(&out[222], "ARCH1\0\0\0\0", 9), 0);
    EXPECT_EQ(std::memcmp(&out[27], "GO\0", 3), 0);
    for (int off : {0, 1, 2, 3, 6, 12, 14, 22, 23, 24, 25, 26, 109, 110, 113, 117, 141, 150, 207, 210, 221, 270, 271})
        EXPECT_EQ(out[static_cast<std::size_t>(off)], bytes[static_cast<std::size_t>(off)]) << "offset " << off;

    // A text field without a terminator is cut to its field, never read past it.
    std::memset(&bytes[222], 'X', 9);
    decode_config_record(bytes.data(), &c);
    // Eight of the nine X's remain, as the ninth place is needed for the terminator.
    EXPECT_STREQ(c.archive_id, "XXXXXXXX");
}

// The defaults are judged after encoding and decoding, so a value that does not fit its field in
// the record would fail here too.
TEST(Records, NewConfigurationIsSound) {
    ConfigRecord c = default_config_record("ARCH1");
    std::vector<std::uint8_t> b(config_record_size);
    encode_config_record(c, b.data());
    ConfigRecord back;
    decode_config_record(b.data(), &back);
    EXPECT_EQ(back.status, status_done);
    EXPECT_STREQ(back.archive_id, "ARCH1");
    EXPECT_GE(back.save_copies, 1);
    EXPECT_LE(back.save_copies, 9);
    // The three rotation numbers depend on each other: code that changes the base or the word must
    // set the remainder again.
    EXPECT_EQ(back.rotation_remainder, back.rotation_base - back.rotation_word);
    for (char yn : {back.concurrent_dma, back.split_saves, back.verify_ecc, back.auto_format, back.allow_redirect,
                    back.auto_migrate, back.leave_phantom})
        EXPECT_TRUE(yn == 'y' || yn == 'n');
    for (const char* text : {back.auto_command, back.error_log}) {
        // The limits count characters without the terminator, so 3 and 20 are both still allowed.
        EXPECT_GE(std::strlen(text), 3u);
        EXPECT_LE(std::strlen(text), 20u);
    }
    EXPECT_STREQ(back.checkpoint_password, "");
    EXPECT_STREQ(back.save_password, "");
}

TEST(Records, DriveRecordLayoutAndRootName) {
    DriveRecord d;
    d.kind = drive_kind_server;
    d.protection = 3;
    d.number = 2;
    d.letter = 'F';
    std::strcpy(d.archive_id, "ARCH1");
    std::strcpy(d.label, "LABEL1");
    std::strcpy(d.server, "SERVER1");
    std::uint8_t b[drive_record_size];
    encode_drive_record(d, b);
    // The kind is compared as the plain number 20, which ties the named constant to the value
    // stored on disk.
    EXPECT_EQ(le16(b), 20);
    EXPECT_EQ(le16(b + 2), 3);
    EXPECT_EQ(le16(b + 4), 2);
    EXPECT_EQ(b[6], 'F');
    // The texts start at 7, 16 and 29, which leaves 9 bytes for the archive ID and 13 for the
    // label, terminators included.
    EXPECT_STREQ(reinterpret_cast<char*>(b + 7), "ARCH1");
    EXPECT_STREQ(reinterpret_cast<char*>(b + 16), "LABEL1");
    EXPECT_STREQ(reinterpret_cast<char*>(b + 29), "SERVER1");

    char root[64];
    drive_root_name(d, root, sizeof root);
    EXPECT_STREQ(root, "ARCH1:SERVER1\\LABEL1");
    // An empty server name drops the server and the backslash from the root name, leaving archive
    // ID, colon and label.
    d.server[0] = '\0';
    std::strcpy(d.label, "DATADISK");
    drive_root_name(d, root, sizeof root);
    EXPECT_STREQ(root, "ARCH1:DATADISK");
}

TEST(Records, FileSetRecordLayoutAndTypes) {
    FileSetRecord f;
    f.number = 7;
    f.files = 12;
    f.type = 8;
    f.size = 3000000000u;  // over 2 GiB stays a byte count
    f.written = 0x12345678;
    std::strcpy(f.volume, "TAPE01");
    std::strcpy(f.name, "CKPT0001");
    std::uint8_t b[file_set_record_size];
    encode_file_set_record(f, b);
    // 3000000000 is above 2147483647, the largest signed 32-bit number, so a signed size anywhere
    // on the way would come back negative.
    EXPECT_EQ(le32(b + 6), 3000000000u);
    EXPECT_EQ(le32(b + 10), 0x12345678u);
    EXPECT_STREQ(reinterpret_cast<char*>(b + 18), "TAPE01");
    EXPECT_STREQ(reinterpret_cast<char*>(b + 31), "CKPT0001");
    FileSetRecord back;
    decode_file_set_record(b, &back);
    EXPECT_EQ(back.size, 3000000000u);
    EXPECT_STREQ(back.name, "CKPT0001");

    // The numbers 0 and 11 have no name of their own and stand for the fallback, "Demand".
    const struct {
        int type;
        const char* text;
    } types[] = {{4, "F.Ckpt"}, {5, "I.Ckpt"}, {6, "M.Ckpt"}, {7, "S.Ckpt"}, {8, "F.Save"},
                 {9, "I.Save"}, {10, "S.Save"}, {13, "S.Mgrt"}, {0, "Demand"}, {11, "Demand"}};
    for (const auto& t : types) EXPECT_STREQ(file_set_type_text(t.type), t.text) << t.type;
}

TEST(Records, DirectoryNameRecordIsBounded) {
    DirNameRecord r;
    std::strcpy(r.path, "\\A\\B");
    r.engine1 = 0x5A;
    std::uint8_t b[dir_name_buffer_size];
    int length = encode_dir_name_record(r, b);
    // Two bytes in front of the path and its terminator make 3, and \A\B has 4 characters. Only
    // this length is stored, not the whole buffer.
    EXPECT_EQ(length, 3 + 4);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 0x5A);
    DirNameRecord back;
    ASSERT_EQ(decode_dir_name_record(b, length, &back), 0);
    EXPECT_STREQ(back.path, "\\A\\B");

    // The smallest good record is the first case, with two leading bytes, one path character and
    // the terminator. The last has length 0, so the decoder must test the length before it looks
    // at a byte.
    const struct {
        std::vector<std::uint8_t> bytes;
        int result;
    } cases[] = {
        {{0, 0, '\\', 0}, 0},
        {{0, 0}, -1},               // no path at all
        {{0, 0, 'A', 'B'}, -1},     // no terminator inside the stored length
        {{}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode_dir_name_record(c.bytes.data(), static_cast<int>(c.bytes.size()), &back), c.result);
    // A path of 128 characters with a proper terminator: nothing but its length is wrong, so this
    // tests the upper bound alone.
    std::vector<std::uint8_t> longest(2 + 128 + 1, 'A');
    longest.back() = 0;
    EXPECT_EQ(decode_dir_name_record(longest.data(), static_cast<int>(longest.size()), &back), -1);
}

TEST(Keys, BytesOfEachKey) {
    std::uint8_t k[20];
    // Parent number, a name field of 12 bytes filled up with zeros, then the child's own number: 2
    // + 12 + 2 = 16 bytes, numbers low byte first.
    dir_child_key(0x1234, "NAME", 0xABCD, k);
    const std::uint8_t child[16] = {0x34, 0x12, 'N', 'A', 'M', 'E', 0, 0, 0, 0, 0, 0, 0, 0, 0xCD, 0xAB};
    EXPECT_EQ(std::memcmp(k, child, 16), 0);

    // A 12-character name fills the field with no terminator; a longer one is cut.
    file_key(5, "ABCDEFGH.TXT", k);
    EXPECT_EQ(std::memcmp(k + 2, "ABCDEFGH.TXT", 12), 0);
    file_key(5, "ABCDEFGHIJKLMNOP", k);
    EXPECT_EQ(std::memcmp(k + 2, "ABCDEFGHIJKL", 12), 0);
    EXPECT_EQ(le16(k), 5);

    volume_contents_key(3, 0x102, 1, k);
    const std::uint8_t contents[6] = {3, 0, 2, 1, 1, 0};
    EXPECT_EQ(std::memcmp(k, contents, 6), 0);
    VolumeContents v;
    // The key alone is enough to recover the entry: 0x102 was stored as 2, 1 in the middle and is
    // read back from there.
    decode_volume_contents(k, &v);
    EXPECT_EQ(v.file_set, 0x102);

    const std::uint8_t ref[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // ref supplies ten bytes, and the last two of the twelve must come out as zeros rather than as
    // leftovers in k from the keys built before.
    rotation_key(ref, 12, k);
    const std::uint8_t rot[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0};
    EXPECT_EQ(std::memcmp(k, rot, 12), 0);
}

TEST(Keys, RuleKeyZeroesTheStarnameOfDefaultRules) {
    RuleRecord rule;
    rule.dir = 0x0102;
    std::memcpy(rule.starname, "*.BAK\0\0\0\0\0\0\0", 12);
    rule.specificity = 3;
    std::uint8_t k[key_rule_size];
    // With false the starname's 12 bytes become zero while the directory in front and the
    // specificity 3 at offset 14 stay; with true the starname is kept.
    rule_key(rule, false, k);
    const std::uint8_t expected[20] = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(k, expected, 20), 0);
    rule_key(rule, true, k);
    EXPECT_EQ(std::memcmp(k + 2, "*.BAK", 5), 0);

    rule_search_key(0x0102, "README", 0, k);
    EXPECT_EQ(std::memcmp(k + 2, "README\0\0\0\0\0\0", 12), 0);
    EXPECT_EQ(le32(k + 16), 0u);
}

TEST(Helpers, StarnameSpecificity) {
    // The weights fit a count of fixed places, eight for the name and three for the extension,
    // less those a wildcard leaves open. NET$B*.SYS has 5 before the star and 3 after the dot, so
    // 8; A?C.TXT loses one place of eight and gains three, so 10. A name without a wildcard counts
    // a full 8 even when it is empty or too long.
    const struct {
        const char* starname;
        int weight;
    } cases[] = {{"*.*", 0},     {"*.RVK", 3},    {"TMP*", 3},         {"Q$*", 2},       {"NET$*", 4},
                 {"NET$B*.SYS", 8}, {"COMMANDS", 8}, {"DIRSTAMP.SYS", 11}, {"A?C.TXT", 10}, {"VERYLONGNAME", 8},
                 {"*", 0},       {"", 8}};
    for (const auto& c : cases) EXPECT_EQ(starname_specificity(c.starname), c.weight) << c.starname;
}

TEST(Helpers, MessageNumbersOfKitErrors) {
    // Several kit errors share one message, such as 12 and 14 with 800. 30 and 153 show the other
    // form, 2000 plus the code, and 0 stays 0.
    const struct {
        int code;
        int number;
    } cases[] = {{0, 0},     {10, 775},  {12, 800},  {14, 800},  {16, 803},
                 {17, 803},  {18, 802},  {19, 802},  {30, 2030}, {153, 2153}};
    for (const auto& c : cases) EXPECT_EQ(isam_message_number(c.code), c.number) << c.code;
}
