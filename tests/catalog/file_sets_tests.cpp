// Recording file sets: the volume, the set, the file records and their copy
// chains, as the engines leave them and the history window and journals read
// them.
#include <cstring>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "catalog/file_sets.h"
#include "catalog/journal_records.h"
#include "catalog/name_field.h"
#include "platform/isam/isam.h"
#include "catalog_fixture.h"

namespace {

// Sizes are taken as 64 bits here, so a test can pass a file larger than a catalog record's 32-bit
// size field can hold.
FileSetCopy copy_of(const char* dir, const char* name, std::int32_t modified, std::uint64_t size) {
    FileSetCopy c;
    c.dir = dir;
    c.name = name;
    c.modified = modified;
    c.size = size;
    // The kept value is 0x21 & 0x07 = 1, which chain() expects in each copy it reads back.
    c.attributes = 0x21;  // read-only and archive: only the first three bits are kept
    return c;
}

// The capacity is the figure that the available space is counted down from, and the formatted time
// comes back as the volume record's last_format.
FileSetVolume volume_named(const char* name) {
    FileSetVolume v;
    v.name = name;
    v.capacity = 1000000;
    v.formatted = 700000000;
    return v;
}

// File records are found by directory number and name, so the path is turned into its number
// first. The checks are EXPECT because gtest's ASSERT macros return without a value and need a
// void function; after a failed lookup the caller still gets a record, and its values mean
// nothing.
FileRecord record_of(const char* dir, const char* name) {
    FileRecord r;
    std::uint16_t number = 0;
    EXPECT_TRUE(find_dir_entry(dir, &number)) << dir;
    EXPECT_TRUE(read_file_record(number, name, &r)) << name;
    return r;
}

// The defaulted comparison lets a test compare a whole chain with a list in one EXPECT_EQ, order
// included.
struct Copy {
    std::int16_t set;
    std::int32_t modified;
    std::uint32_t size;
    bool operator==(const Copy&) const = default;
};

// Follows one chain from the head stored in a file record, either checkpoint_chain or save_chain,
// and keeps the order of the links. Attributes are checked here, so Copy has no field for them.
std::vector<Copy> chain(std::uint32_t head) {
    std::vector<Copy> out;
    CopyChain walk(head);
    CopyRecord c;
    while (walk.next(&c)) {
        EXPECT_EQ(c.attributes, 1);
        out.push_back({c.file_set, c.modified, c.size});
    }
    return out;
}

// Reads the rotation record that a volume refers to. The key is built to the length the open index
// reports, so the catalogs must be open when this is called.
RotationRecord rotation_of(const VolumeRecord& v) {
    std::uint8_t key[64];
    rotation_key(v.rotation_reference, isam_key_length(key_rotation), key);
    IsamPos pos = isam_find_equal(key_rotation, key);
    EXPECT_NE(pos, 0u);
    std::uint8_t bytes[rotation_record_size] = {};
    EXPECT_EQ(isam_read_vrecord(file_workstation, pos, bytes, rotation_record_size), 0);
    RotationRecord r;
    decode_rotation_record(bytes, &r);
    return r;
}

class FileSets : public CatalogTest {
protected:
    // Leaves drive C current with its catalogs open, as each test expects. The histories need the
    // Workstation Catalog first, and make_histories closes the catalogs when it is done, so they
    // are opened again last.
    void SetUp() override {
        CatalogTest::SetUp();
        make_workstation();
        make_histories({'C'});
        go_to('C');
        open_catalogs();
    }
};

// A.TXT goes through checkpoint, save, save, checkpoint over two volumes, while B.TXT is in the
// first set only. Each total below can be traced to these four calls.
TEST_F(FileSets, CheckpointThenSavesGiveTheChainsTheHistoryWindowMerges) {
    // The two times are 86400 apart, enough to change their upper 16 bits (12207 and 12208), which
    // the access_mark check relies on.
    const std::int32_t v1 = 800000000, v2 = 800086400;
    RecordedSet s1, s2, s3, s4;
    ASSERT_TRUE(record_file_set(volume_named("ARCH1-001"), checkpoint_kind(set_type_selected_checkpoint), 0, v1 + 10,
                                {copy_of("\\DOCS", "A.TXT", v1, 100), copy_of("\\", "B.TXT", v1, 50)}, &s1));
    ASSERT_TRUE(record_file_set(volume_named("ARCH1-001"), save_kind(set_type_selected_save), 0, v1 + 20,
                                {copy_of("\\DOCS", "A.TXT", v1, 100)}, &s2));
    ASSERT_TRUE(record_file_set(volume_named("ARCH1-002"), save_kind(set_type_full_save), 0, v1 + 30,
                                {copy_of("\\DOCS", "A.TXT", v1, 100)}, &s3));
    ASSERT_TRUE(record_file_set(volume_named("ARCH1-002"), checkpoint_kind(set_type_full_checkpoint), 0, v2 + 10,
                                {copy_of("\\DOCS", "A.TXT", v2, 120)}, &s4));
    EXPECT_EQ(s1.number, 1);
    EXPECT_EQ(s4.number, 4);
    // A volume gets its number when its name is first recorded: sets 1 and 2 share volume 1, and
    // set 3 brings in volume 2.
    EXPECT_EQ(s1.volume, 1);
    EXPECT_EQ(s3.volume, 2);
    EXPECT_STREQ(s1.name, "CKPT0001");
    // The digits are the file set number, not a count of saves: this is the second save but the
    // third set.
    EXPECT_STREQ(s3.name, "SAVE0003");

    FileRecord a = record_of("\\DOCS", "A.TXT");
    // Chains run from the newest set to the oldest, and checkpoints and saves are linked apart.
    EXPECT_EQ(chain(a.checkpoint_chain), (std::vector<Copy>{{4, v2, 120}, {1, v1, 100}}));
    EXPECT_EQ(chain(a.save_chain), (std::vector<Copy>{{3, v1, 100}, {2, v1, 100}}));
    EXPECT_EQ(a.save_copies, 2);
    // This is the modified time of the saved file, not the time its set was written (v1 + 30).
    EXPECT_EQ(a.last_save, v1);
    EXPECT_EQ(a.last_checkpoint, v2);
    EXPECT_EQ(a.save_slots, 0x3);         // volumes 1 and 2 in slots 1 and 2
    EXPECT_EQ(a.checkpoint_slots, 0x3);
    // The mark still comes from v1, although the newest checkpoint holds v2.
    EXPECT_EQ(a.access_mark, static_cast<std::uint16_t>(static_cast<std::uint32_t>(v1) >> 16));
    FileRecord b = record_of("\\", "B.TXT");
    EXPECT_EQ(chain(b.checkpoint_chain), (std::vector<Copy>{{1, v1, 50}}));
    EXPECT_EQ(b.save_chain, 0u);
    EXPECT_EQ(b.save_copies, 0);

    FileSetRecord set;
    ASSERT_TRUE(read_file_set(1, &set));
    EXPECT_EQ(set.files, 2);
    // 100 bytes of A.TXT and 50 of B.TXT.
    EXPECT_EQ(set.size, 150u);
    EXPECT_EQ(set.type, set_type_selected_checkpoint);
    EXPECT_EQ(set.written, v1 + 10);
    EXPECT_STREQ(set.volume, "ARCH1-001");

    std::vector<VolumeContents> contents;
    read_volume_contents(&contents);
    ASSERT_EQ(contents.size(), 4u);
    // The triple is volume, file set and drive; each of the four sets added one entry.
    EXPECT_TRUE(volume_contents_exists({2, 4, drive_record().number}));
    EXPECT_TRUE(volume_contents_exists({1, 2, drive_record().number}));

    VolumeRecord one, two;
    ASSERT_TRUE(read_volume_named("ARCH1-001", &one));
    ASSERT_TRUE(read_volume_numbered(2, &two));
    EXPECT_EQ(one.checkpoints, 150u);
    EXPECT_EQ(one.permanent_saves, 100u);
    // Checkpoints and saves both use up space: 150 + 100 leaves 999750.
    EXPECT_EQ(one.available, 1000000u - 250u);
    EXPECT_EQ(one.last_update, v1 + 20);
    EXPECT_EQ(one.last_format, 700000000);
    EXPECT_EQ(from_name_field(two.name), std::string("ARCH1-002"));
    EXPECT_EQ(two.permanent_saves, 100u);
    EXPECT_EQ(two.checkpoints, 120u);
    // Volume 2 is the only one in slot 2, so the slot's totals equal the volume's own: 100 from
    // set 3 and 120 from set 4.
    RotationRecord r2 = rotation_of(two);
    EXPECT_EQ(r2.slot, 2);
    EXPECT_EQ(r2.permanent_saves, 100u);
    EXPECT_EQ(r2.checkpoints, 120u);
    close_catalogs();
    // C holds the Archive History and D the Workstation Catalog; recording a set writes to both.
    expect_sound('C');
    expect_sound('D');
}

// A migration is recorded as a save and also sets the file's state. An export goes to the
// checkpoint side and leaves the save count alone.
TEST_F(FileSets, MigrateMarksTheFileAndExportNeverCountsAsASave) {
    const std::int32_t v1 = 800000000;
    RecordedSet m, x;
    ASSERT_TRUE(record_file_set(volume_named("ARCH1-001"), migrate_kind(), 0, v1, {copy_of("\\", "M.TXT", v1, 10)}, &m));
    FileRecord r = record_of("\\", "M.TXT");
    EXPECT_EQ(file_state_value(r), file_state_migrated);
    EXPECT_EQ(r.save_copies, 1);
    EXPECT_STREQ(m.name, "MGRT0001");
    ASSERT_TRUE(clear_migrated("\\", "M.TXT"));
    EXPECT_EQ(file_state_value(record_of("\\", "M.TXT")), 0);
    // A directory the catalog does not know has nothing to clear, and that counts as success.
    EXPECT_TRUE(clear_migrated("\\NOWHERE", "M.TXT"));

    ASSERT_TRUE(record_file_set(volume_named("ARCH1-001"), export_kind(), 0, v1, {copy_of("\\", "M.TXT", v1, 10)}, &x));
    r = record_of("\\", "M.TXT");
    EXPECT_EQ(r.save_copies, 1);
    // The export is the only link here, since the migrated copy went to the save chain.
    EXPECT_EQ(chain(r.checkpoint_chain).size(), 1u);
    EXPECT_EQ(x.name[0], 'C');  // counted with the reusable copies when the tape is forgotten
    VolumeRecord v;
    ASSERT_TRUE(read_volume_named("ARCH1-001", &v));
    // The 10 migrated bytes count as permanent saves, the 10 exported ones as checkpoints.
    EXPECT_EQ(v.permanent_saves, 10u);
    EXPECT_EQ(v.checkpoints, 10u);
    close_catalogs();
    expect_sound('C');
}

TEST_F(FileSets, AGivenNumberIsTakenOnceAndAHugeFileHeldAtTheFieldsLimit) {
    RecordedSet s;
    // The third argument asks for set number 7; the other tests pass 0 and get the next number.
    // The size, 5000000000, is above the 32-bit limit of 4294967295.
    ASSERT_TRUE(record_file_set(volume_named("ARCH1-001"), save_kind(set_type_full_save), 7, 5,
                                {copy_of("\\", "BIG.DAT", 5, 5000000000ull)}, &s));
    EXPECT_EQ(s.number, 7);
    EXPECT_FALSE(record_file_set(volume_named("ARCH1-001"), save_kind(set_type_full_save), 7, 6,
                                 {copy_of("\\", "C.TXT", 6, 1)}, &s));
    std::uint16_t root = 0;
    ASSERT_TRUE(find_dir_entry("\\", &root));
    FileRecord none;
    // The refused set must leave no trace: C.TXT has no file record, although its directory is
    // known from the first set.
    EXPECT_FALSE(read_file_record(root, "C.TXT", &none));
    // Numbering goes on from the highest number used, 7 + 1, and the refused call used none up.
    EXPECT_EQ(next_file_set_number(), 8);
    FileSetRecord set;
    ASSERT_TRUE(read_file_set(7, &set));
    EXPECT_EQ(set.size, 0xFFFFFFFFu);
    EXPECT_EQ(chain(record_of("\\", "BIG.DAT").save_chain)[0].size, 0xFFFFFFFFu);
    VolumeRecord v;
    ASSERT_TRUE(read_volume_named("ARCH1-001", &v));
    // The held size exceeds the capacity of 1000000, so the available space stops at 0 and does
    // not wrap round.
    EXPECT_EQ(v.available, 0u);

    // Closes the catalogs with the engine update status still set; opening them again must put it
    // back to done.
    ASSERT_TRUE(set_processing_status(status_engine_update));
    close_catalogs();
    go_to('C');
    open_catalogs();  // accepted at start
    EXPECT_EQ(config_record().status, status_done);
    close_catalogs();
    expect_sound('C');
}

}  // namespace
