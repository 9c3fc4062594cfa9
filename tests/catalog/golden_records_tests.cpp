// Every catalog record, from field values to the exact bytes the engine
// programs read, and back. Bytes a case does not name hold the table's fill:
// the record is first read from a fill image, as a record of the engines would
// be, so the fill shows which bytes are kept as read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/config_record.h"
#include "catalog/drive_record.h"
#include "catalog/history_records.h"
#include "catalog/name_field.h"
#include "catalog/rule_record.h"
#include "catalog/volume_records.h"
#include "golden_bytes.h"

namespace {

// Pins the byte layout of the catalog records: each test holds a table of field settings beside
// the exact image they must produce. For fixed-length records a Case goes to expect_golden, which
// decodes a fill image, applies the setter, encodes and compares, then decodes the wanted image
// and encodes it again. Directory names vary in length, so their test works with explicit lengths
// instead. Matching bytes cannot show whether a field is signed, so several tests end by decoding
// an image and checking chosen values.
template <class Record>
struct Case {
    const char* name;
    std::uint8_t fill;  // the bytes of the record as read, before the case's fields
    // A plain function pointer, so the lambdas in the tables cannot capture anything.
    void (*set)(Record&);
    // Its size also sets the size of the buffers in expect_golden, so it must be the full record
    // length even when a case names only a few bytes.
    Bytes want;
};

// Neither this signature nor Encode carries a length, so the buffers must hold a whole record.
template <class Record>
using Decode = void (*)(const std::uint8_t*, Record*);
template <class Record>
using Encode = void (*)(const Record&, std::uint8_t*);

// Writes the case and compares with its image; reads the image and writes it
// again.
template <class Record>
void expect_golden(const Case<Record>& c, Decode<Record> decode, Encode<Record> encode) {
    Record r;
    Bytes as_read(c.want.size(), c.fill);
    decode(as_read.data(), &r);
    c.set(r);
    // 0xEE differs from both fills in use, 0 and 0xA5, so a byte the encoder leaves unwritten
    // shows up as a difference and not as a kept byte.
    Bytes out(c.want.size(), 0xEE);
    encode(r, out.data());
    EXPECT_EQ(first_difference(out, c.want), "") << c.name;

    // The second pass starts from the image alone. A field the decoder skipped or read from the
    // wrong place would carry another value into the encoder; the first pass cannot notice that,
    // because the setter overwrites the field.
    Record back;
    decode(c.want.data(), &back);
    Bytes again(c.want.size(), 0xEE);
    encode(back, again.data());
    EXPECT_EQ(first_difference(again, c.want), "") << c.name << ", read back";
}

// N is deduced from the array, so each call is bound by its own field: a char[9] takes eight
// characters and the terminator, and longer text is cut. A bare pointer does not compile here.
template <std::size_t N>
void set_text(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

// Being nonzero, it tells a kept byte from one the encoder cleared; with a fill of 0 both would
// look the same.
const std::uint8_t kept = 0xA5;  // a byte of the engines, never touched here

}  // namespace

TEST(GoldenRecords, Configuration) {
    // Numbers lie low byte first: 1290 is 0x050A, so bytes 16 and 17 hold 0A 05. Offsets the image
    // does not name, such as 0 to 3, must come back as the 0xA5 that was read.
    const Case<ConfigRecord> cases[] = {
        {"every field", kept,
         [](ConfigRecord& c) {
             c.status = 0xBAD0;
             c.concurrent_dma = 'y';
             c.auto_start = 1290;  // 9:30p
             c.auto_end = 15;      // 12:15a
             c.auto_interval = 30;
             set_text(c.auto_command, "OVXAUTO.BAT");
             set_text(c.error_log, "\\OVX\\ERROR.LOG");
             // Day and period take one byte each, at 107 and 108, while rotation_word takes two at
             // 114.
             c.rotation_day = 0xBF;
             c.rotation_period = 1;
             c.media_family = 's';
             c.media_model = 'e';
             c.rotation_word = 3;
             c.split_saves = 'n';
             // This and the next three fields form one run of two-byte numbers from byte 142: 9,
             // 4, 1 and -2, the last stored as FE FF.
             c.save_copies = 9;
             c.active_tapes = 4;
             c.rotation_base = 1;
             c.rotation_remainder = -2;
             c.forget_word = 0x1234;
             set_text(c.archive_id, "A-B_C1");
             c.verify_ecc = 'y';
             c.overwrite = 'o';
             c.auto_format = 'n';
             c.allow_redirect = 'y';
             c.auto_migrate = 'n';
             c.leave_phantom = 'y';
             // Bytes above 0x7F must pass through unchanged, whether char is signed or not.
             set_text(c.checkpoint_password, "\x81\x92\xA3");
             // An empty text still owns its field: the nine bytes from 261 are compared with txt,
             // not with the fill.
             set_text(c.save_password, "");
         },
         image(272, kept,
               {{4, {0xD0, 0xBA}},
                {13, {'y'}},
                {16, {0x0A, 0x05}},
                {18, {0x0F, 0x00}},
                {20, {0x1E, 0x00}},
                {27, txt("OVXAUTO.BAT", 40)},
                {67, txt("\\OVX\\ERROR.LOG", 40)},
                {107, {0xBF, 0x01}},
                {111, {'s', 'e'}},
                {114, {0x03, 0x00}},
                {116, {'n'}},
                {142, {0x09, 0x00, 0x04, 0x00, 0x01, 0x00, 0xFE, 0xFF}},
                {208, {0x34, 0x12}},
                {222, txt("A-B_C1", 9)},
                {246, {'y', 'o', 'n', 'y', 'n', 'y'}},
                {252, txt("\x81\x92\xA3", 9)},
                {261, txt("", 9)}})},
        // The longest texts the fields hold, each with its terminator last.
        {"longest texts", kept,
         [](ConfigRecord& c) {
             // 39 characters and the terminator fill the 40 bytes from 27, so the next text starts
             // at 67 without a gap. The numbers are not set in this case: they hold whatever the
             // 0xA5 fill decoded to and must encode to the same bytes.
             set_text(c.auto_command, std::string(39, 'C'));
             set_text(c.error_log, std::string(39, 'E'));
             set_text(c.archive_id, "ABCDEFGH");
             set_text(c.checkpoint_password, "12345678");
             set_text(c.save_password, "ABCDEFGH");
         },
         image(272, kept,
               {{27, txt(std::string(39, 'C'), 40)},
                {67, txt(std::string(39, 'E'), 40)},
                {222, txt("ABCDEFGH", 9)},
                {252, txt("12345678", 9)},
                {261, txt("ABCDEFGH", 9)}})},
    };
    for (const auto& c : cases) expect_golden(c, decode_config_record, encode_config_record);

    ConfigRecord back;
    decode_config_record(cases[0].want.data(), &back);
    // In a signed 16-bit field the status would read as -17712 and still encode to D0 BA, so only
    // the decoded value tells the two apart.
    EXPECT_EQ(back.status, 0xBAD0);  // unsigned
    EXPECT_EQ(back.rotation_day, 0xBF);
    EXPECT_EQ(back.rotation_remainder, -2);
    EXPECT_STREQ(back.error_log, "\\OVX\\ERROR.LOG");
}

TEST(GoldenRecords, Drive) {
    // Seven bytes of numbers and letter and texts of 9, 13 and 49 bytes add up to 78, so no byte
    // lies outside a field and a fill of 0 hides nothing kept.
    const Case<DriveRecord> cases[] = {
        {"local drive", 0,
         [](DriveRecord& d) {
             d.kind = 2;
             d.protection = 0;
             d.number = 1;
             d.letter = 'C';
             set_text(d.archive_id, "ARCH1");
             set_text(d.label, "DATADISK");
             set_text(d.server, "");
         },
         image(78, 0,
               {{0, {0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 'C'}},
                {7, txt("ARCH1", 9)},
                {16, txt("DATADISK", 13)},
                {29, txt("", 49)}})},
        {"protected server volume, longest texts", 0,
         [](DriveRecord& d) {
             d.kind = 20;
             d.protection = 3;
             // Two different bytes make a swap visible: 0x0102 is stored as 02 01 at bytes 4 and
             // 5.
             d.number = 0x0102;
             d.letter = 'F';
             set_text(d.archive_id, "ABCDEFGH");
             set_text(d.label, "LABEL1LABEL1");
             set_text(d.server, std::string(48, 'S'));
         },
         image(78, 0,
               {{0, {0x14, 0x00, 0x03, 0x00, 0x02, 0x01, 'F'}},
                {7, txt("ABCDEFGH", 9)},
                {16, txt("LABEL1LABEL1", 13)},
                {29, txt(std::string(48, 'S'), 49)}})},
    };
    for (const auto& c : cases) expect_golden(c, decode_drive_record, encode_drive_record);
}

TEST(GoldenRecords, Volume) {
    const Case<VolumeRecord> cases[] = {
        {"volume with a 12-character name", kept,
         [](VolumeRecord& v) {
             v.number = 3;
             // Copies all ten bytes, zeros included; a string copy would stop after the first zero
             // and leave fill behind it.
             std::memcpy(v.rotation_reference, "R01\0\0\0\0\0\0\0", 10);
             v.last_format = 0x2A3B4C5D;
             // One day in seconds below zero: 0xFFFEAE80, stored as 80 AE FE FF.
             v.last_update = -86400;  // before 1970
             v.last_retrieve = 0;     // none
             // Above 2147483647, the largest signed 32-bit number, so the capacity must be held
             // unsigned.
             v.capacity = 3000000000u;
             v.permanent_saves = 1;
             v.checkpoints = 0x00010203;
             v.available = 0;
             // Twelve characters take the whole name field, bytes 42 to 53, with no room for a
             // terminator, so the field cannot be read as a C string.
             to_name_field("TAPE0001.ARC", v.name);
         },
         image(70, kept,
               {{2, {0x03, 0x00}},
                {4, txt("R01", 10)},
                {14, {0x5D, 0x4C, 0x3B, 0x2A, 0x80, 0xAE, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x00}},
                {26, {0x00, 0x5E, 0xD0, 0xB2, 0x01, 0x00, 0x00, 0x00, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
                {42, txt("TAPE0001.ARC", 12)}})},
        {"short name", kept,
         [](VolumeRecord& v) {
             // Only number and name are set; the times and counts must survive as whatever A5 A5
             // A5 A5 decodes to.
             v.number = -1;
             to_name_field("ARCH1", v.name);
         },
         image(70, kept, {{2, {0xFF, 0xFF}}, {42, txt("ARCH1", 12)}})},
    };
    for (const auto& c : cases) expect_golden(c, decode_volume_record, encode_volume_record);
    VolumeRecord back;
    decode_volume_record(cases[0].want.data(), &back);
    EXPECT_EQ(back.last_update, -86400);
    EXPECT_EQ(back.capacity, 3000000000u);
}

TEST(GoldenRecords, Rotation) {
    const Case<RotationRecord> cases[] = {
        {"slot and byte counts", kept,
         [](RotationRecord& r) {
             // The slot is written as a single byte: the image names only byte 4, so byte 5 must
             // still hold the fill.
             r.slot = 16;
             r.permanent_saves = 0x01020304;
             r.checkpoints = 0;
         },
         image(32, kept, {{4, {0x10}}, {10, {0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00}}})},
    };
    for (const auto& c : cases) expect_golden(c, decode_rotation_record, encode_rotation_record);
}

TEST(GoldenRecords, DirectoryName) {
    // This codec returns the encoded length and is told how many bytes to read, so it does not fit
    // Case. An image is two flag bytes, the path and its terminator: the root path, one character,
    // takes four bytes.
    const struct {
        const char* path;
        Bytes want;
    } cases[] = {
        {"\\", {0x00, 0x00, '\\', 0x00}},
        {"\\A\\B", {0x00, 0x00, '\\', 'A', '\\', 'B', 0x00}},
        {"ARCH1:SERVER1\\LABEL1", image(23, 0, {{2, txt("ARCH1:SERVER1\\LABEL1", 21)}})},
        {nullptr, image(130, 0, {{2, Bytes(127, 'P')}})},  // the longest path fills the 130-byte buffer
    };
    // 127 characters, two flag bytes and the terminator make 130. The string is declared outside
    // the loop because path points into it.
    const std::string longest(127, 'P');
    for (const auto& c : cases) {
        const char* path = c.path ? c.path : longest.c_str();
        // Only the path is set below, so the two leading zeros of each image come from the
        // record's initial flag values.
        DirNameRecord r;
        std::strcpy(r.path, path);
        Bytes out(dir_name_buffer_size, 0xEE);
        int length = encode_dir_name_record(r, out.data());
        // Cuts the buffer to the reported length: one byte too many would bring a 0xEE into the
        // comparison, one too few would lose the terminator.
        out.resize(static_cast<std::size_t>(length));
        EXPECT_EQ(first_difference(out, c.want), "") << path;
        DirNameRecord back;
        ASSERT_EQ(decode_dir_name_record(c.want.data(), static_cast<int>(c.want.size()), &back), 0) << path;
        EXPECT_STREQ(back.path, path);
    }

    // Flag bytes the engines set come back as they were read.
    const Bytes theirs = {0xFF, 0x77, '\\', 'D', 'O', 'S', 0x00};
    DirNameRecord r;
    ASSERT_EQ(decode_dir_name_record(theirs.data(), static_cast<int>(theirs.size()), &r), 0);
    Bytes out(dir_name_buffer_size);
    out.resize(static_cast<std::size_t>(encode_dir_name_record(r, out.data())));
    EXPECT_EQ(first_difference(out, theirs), "");
}

TEST(GoldenRecords, File) {
    const Case<FileRecord> cases[] = {
        {"migrated file with both chains", kept,
         [](FileRecord& f) {
             // State takes one byte. Byte 1 after it, and bytes 4 and 5 after save_copies, belong
             // to none of the fields set here and keep the fill.
             f.state = 4;
             f.save_copies = 2;
             // With its top bit set this would read as -32767 in a signed 16-bit field, which the
             // check on back.save_slots rules out.
             f.save_slots = 0x8001;
             f.checkpoint_slots = 0x0003;
             f.access_mark = 0xFFFF;
             f.last_save = 0x2A3B4C5D;
             // Times are signed and chains are not: FF FF FF FF must decode to -1, while
             // 0x80000010 must stay positive.
             f.last_checkpoint = -1;
             f.save_chain = 0x00000206;
             f.checkpoint_chain = 0x80000010;
         },
         image(28, kept,
               {{0, {0x04}},
                {2, {0x02, 0x00}},
                {6, {0x01, 0x80, 0x03, 0x00, 0xFF, 0xFF}},
                {12, {0x5D, 0x4C, 0x3B, 0x2A, 0xFF, 0xFF, 0xFF, 0xFF}},
                {20, {0x06, 0x02, 0x00, 0x00, 0x10, 0x00, 0x00, 0x80}}})},
        // No copies: both times and both chains are 0.
        {"no copies", 0,
         [](FileRecord& f) {
             // Drops everything that was decoded, so the 27 zero bytes after the state show that a
             // default FileRecord encodes to zeros.
             f = FileRecord();
             f.state = 1;
         },
         image(28, 0, {{0, {0x01}}})},
    };
    for (const auto& c : cases) expect_golden(c, decode_file_record, encode_file_record);
    FileRecord back;
    decode_file_record(cases[0].want.data(), &back);
    EXPECT_EQ(back.save_slots, 0x8001u);
    EXPECT_EQ(back.access_mark, 0xFFFFu);
    EXPECT_EQ(back.last_checkpoint, -1);
    EXPECT_EQ(back.checkpoint_chain, 0x80000010u);
}

TEST(GoldenRecords, Copy) {
    const Case<CopyRecord> cases[] = {
        {"oldest copy, time before 1970", 0,
         [](CopyRecord& r) {
             r.file_set = 7;
             r.attributes = 0x0007;
             r.modified = -86400;
             r.size = 3000000000u;
             // 0 says there is no older copy; the next case holds a link instead, 0xA2C4, stored
             // as C4 A2 00 00 from byte 12.
             r.next = 0;
         },
         image(16, 0, {{0, {0x07, 0x00, 0x07, 0x00, 0x80, 0xAE, 0xFE, 0xFF, 0x00, 0x5E, 0xD0, 0xB2}}})},
        {"copy with an older one", 0,
         [](CopyRecord& r) {
             r.file_set = 0x0102;
             r.attributes = 0x0001;
             r.modified = 0x2A3B4C5D;
             r.size = 0;
             r.next = 0x0000A2C4;
         },
         image(16, 0, {{0, {0x02, 0x01, 0x01, 0x00, 0x5D, 0x4C, 0x3B, 0x2A}}, {12, {0xC4, 0xA2, 0x00, 0x00}}})},
    };
    for (const auto& c : cases) expect_golden(c, decode_copy_record, encode_copy_record);
    CopyRecord back;
    decode_copy_record(cases[0].want.data(), &back);
    EXPECT_EQ(back.modified, -86400);
}

TEST(GoldenRecords, FileSet) {
    const Case<FileSetRecord> cases[] = {
        {"longest names", kept,
         [](FileSetRecord& f) {
             // Three two-byte numbers come first, so size starts at byte 6 and written at byte 10.
             // Neither is a multiple of four, so an ordinarily aligned struct cannot be laid over
             // the record.
             f.number = 0x0102;
             f.files = 250;
             f.type = 13;
             f.size = 3000000000u;
             f.written = -86400;
             // Both texts have 13 bytes, so twelve characters keep their terminator, unlike the
             // twelve-byte name in the volume record.
             set_text(f.volume, "TAPE0001.ARC");
             set_text(f.name, "CKPT00000001");
         },
         image(44, kept,
               {{0, {0x02, 0x01, 0xFA, 0x00, 0x0D, 0x00, 0x00, 0x5E, 0xD0, 0xB2, 0x80, 0xAE, 0xFE, 0xFF}},
                {18, txt("TAPE0001.ARC", 13)},
                {31, txt("CKPT00000001", 13)}})},
        {"short names", kept,
         [](FileSetRecord& f) {
             f.number = 1;
             f.files = 0;
             f.type = 8;
             // Zeros must be written over the fill; a field skipped for being 0 would leave A5 in
             // the image.
             f.size = 0;
             f.written = 0;
             set_text(f.volume, "TAPE01");
             set_text(f.name, "SAVE");
         },
         image(44, kept,
               {{0, {0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
                {18, txt("TAPE01", 13)},
                {31, txt("SAVE", 13)}})},
    };
    for (const auto& c : cases) expect_golden(c, decode_file_set_record, encode_file_set_record);
    FileSetRecord back;
    decode_file_set_record(cases[0].want.data(), &back);
    EXPECT_EQ(back.written, -86400);
}

TEST(GoldenRecords, Rule) {
    const Case<RuleRecord> cases[] = {
        {"root default rule", 0,
         [](RuleRecord& r) {
             r.dir = 92;
             to_name_field("*.*", r.starname);
             r.specificity = 0;
             r.checkpoint = 0;
             // Periods are in seconds: 3628800 is 42 days and 7257600 is 84.
             r.save = 3628800;
             r.migrate = 7257600;
         },
         image(36, 0,
               {{0, {0x5C, 0x00}},
                {2, txt("*.*", 12)},
                {14, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5F, 0x37, 0x00, 0x00, 0xBE, 0x6E, 0x00}}})},
        {"12-character starname, fixed values", 0,
         [](RuleRecord& r) {
             // Directory numbers are unsigned: F0 FF in a signed 16-bit field would read as -16.
             r.dir = 65520;
             to_name_field("DIRSTAMP.SYS", r.starname);
             r.specificity = 11;
             r.checkpoint = -1;
             // The top of the range holds fixed values, not periods; history_tests.cpp calls this
             // one never and 0x7FFFFFFF demand.
             r.save = 0x7FFFFFFD;
             r.migrate = 0x7FFFFFFF;
         },
         image(36, 0,
               {{0, {0xF0, 0xFF}},
                {2, txt("DIRSTAMP.SYS", 12)},
                {14, {0x0B, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}}})},
        {"file's own rule, periods", 0,
         [](RuleRecord& r) {
             r.dir = 0x0102;
             to_name_field("README", r.starname);
             r.specificity = 0;
             // The sign separates the two kinds of period, negative for Every and positive for
             // After. Minus 604800 is 0xFFF6C580, stored as 80 C5 F6 FF.
             r.checkpoint = -604800;  // Every 1w
             r.save = 129600;         // After 36h
             r.migrate = 0;
         },
         image(36, 0,
               {{0, {0x02, 0x01}},
                {2, txt("README", 12)},
                {14, {0x00, 0x00, 0x80, 0xC5, 0xF6, 0xFF, 0x40, 0xFA, 0x01, 0x00}}})},
    };
    for (const auto& c : cases) expect_golden(c, decode_rule_record, encode_rule_record);
    RuleRecord back;
    decode_rule_record(cases[1].want.data(), &back);
    EXPECT_EQ(back.dir, 65520u);
    EXPECT_EQ(back.checkpoint, -1);
}
