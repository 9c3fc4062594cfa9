// The protection numbers after a session of insertions, removals, a hole and
// drives moved: key 8 and the drive records agree, number for number, and
// the catalog files are sound.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "catalog/catalog_files.h"
#include "catalog/drive_record.h"
#include "common/menu_session.h"
#include "platform/isam/isam.h"
#include "platform/le.h"

namespace {

// Letter by protection number, from key 8; and every drive record's number.
struct Protection {
    std::map<int, char> by_key;
    std::map<char, int> by_record;
};

Protection read_protection(const MenuSession& s) {
    Protection out;
    EXPECT_EQ(isam_init(6, 32, 4), 0);
    isam_open(file_workstation_index, s.catalog("ASNX.RVK").c_str(), ISAM_SHARED | ISAM_PERMANENT);
    isam_open(file_workstation, s.catalog("ASDB.RVK").c_str(), ISAM_SHARED | ISAM_PERMANENT);
    std::uint8_t key[2], bytes[drive_record_size];
    for (IsamPos p = isam_first_key(key_protected, key); p != 0; p = isam_next_key(key_protected, key)) {
        std::fill(bytes, bytes + sizeof bytes, 0);
        EXPECT_EQ(isam_read_vrecord(file_workstation, p, bytes, sizeof bytes), 0);
        DriveRecord d;
        decode_drive_record(bytes, &d);
        EXPECT_EQ(d.protection, get_u16(key)) << d.letter;
        out.by_key[get_u16(key)] = d.letter;
    }
    for (IsamPos p = isam_first_key(key_drive, key); p != 0; p = isam_next_key(key_drive, key)) {
        std::fill(bytes, bytes + sizeof bytes, 0);
        EXPECT_EQ(isam_read_vrecord(file_workstation, p, bytes, sizeof bytes), 0);
        DriveRecord d;
        decode_drive_record(bytes, &d);
        out.by_record[d.letter] = d.protection;
    }
    isam_close(file_workstation, 0);
    isam_close(file_workstation_index, 0);
    isam_stop();
    return out;
}

TEST(ProtectionNumbers, KeysAndRecordsAgreeAfterASession) {
    MenuSession s;
    ASSERT_TRUE(s.build("protection", config_fixture()));
    // H inserted at 2, F removed, a hole left at 3 and G protected again at 1.
    ASSERT_EQ(s.menu("up<Enter><Down><Ins>H<Enter><Esc><Down><Del><Ins><Esc><Home><Ins>G<Enter><Esc>q<Enter>"), 0)
        << s.screens();
    const Protection p = read_protection(s);
    EXPECT_EQ(p.by_key, (std::map<int, char>{{1, 'G'}, {2, 'D'}, {3, 'H'}}));
    EXPECT_EQ(p.by_record, (std::map<char, int>{{'C', 0}, {'D', 2}, {'F', 0}, {'G', 1}, {'H', 3}}));
    Outcome check = run(ovxcat() + " check " + s.catalog("ASDB.RVK").string() + " " + s.catalog("ASNX.RVK").string());
    EXPECT_EQ(check.status, 0) << check.out;
}

}  // namespace
