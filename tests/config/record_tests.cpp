// The configuration record after each edit of the form, read back through
// the catalog layer: the fields the edit meant changed, every other field
// and every byte the program does not use as they were.
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog_files.h"
#include "catalog/config_password.h"
#include "catalog/config_record.h"
#include "common/config_edits.h"
#include "common/menu_session.h"
#include "platform/isam/isam.h"

namespace {

// One reading of the configuration record: its raw bytes, sized beforehand so that the read can
// fill them in place, and the number of tapes still in the active rotation.
struct Stored {
    RecordBytes bytes = RecordBytes(config_record_size);
    int active_keys = 0;   // entries of key 9
};

// Opens the catalog files itself, so it is called only while no menu session runs; menu() waits
// for the program to end, which makes a reading before and one after it possible. The checks here
// are EXPECT and not ASSERT, so after a failure the files are still closed and the ISAM layer
// stopped, ready for the next reading.
Stored read_stored(const MenuSession& s) {
    Stored out;
    EXPECT_EQ(isam_init(6, 32, 4), 0);
    isam_open(file_workstation_index, s.catalog("ASNX.RVK").c_str(), ISAM_SHARED | ISAM_PERMANENT);
    isam_open(file_workstation, s.catalog("ASDB.RVK").c_str(), ISAM_SHARED | ISAM_PERMANENT);
    EXPECT_EQ(isam_error(), 0);
    EXPECT_EQ(isam_read_vrecord(file_workstation, config_record_position, out.bytes.data(), config_record_size), 0);
    std::uint8_t key[key_active_rotation_size];
    // Position 0 ends the walk. The key's contents are not looked at; only the number of entries
    // counts.
    for (IsamPos p = isam_first_key(key_active_rotation, key); p != 0; p = isam_next_key(key_active_rotation, key))
        ++out.active_keys;
    isam_close(file_workstation, 0);
    isam_close(file_workstation_index, 0);
    isam_stop();
    return out;
}

// Compares field by field so that a failure names the field. The string comparisons stop at the
// terminator; a difference behind it, or in a byte that belongs to no field, shows only in the
// comparison of raw at the end.
void expect_same_fields(const ConfigRecord& a, const ConfigRecord& b, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.concurrent_dma, b.concurrent_dma);
    EXPECT_EQ(a.auto_start, b.auto_start);
    EXPECT_EQ(a.auto_end, b.auto_end);
    EXPECT_EQ(a.auto_interval, b.auto_interval);
    EXPECT_STREQ(a.auto_command, b.auto_command);
    EXPECT_STREQ(a.error_log, b.error_log);
    EXPECT_EQ(a.rotation_day, b.rotation_day);
    EXPECT_EQ(a.rotation_period, b.rotation_period);
    EXPECT_EQ(a.media_family, b.media_family);
    EXPECT_EQ(a.media_model, b.media_model);
    EXPECT_EQ(a.rotation_word, b.rotation_word);
    EXPECT_EQ(a.split_saves, b.split_saves);
    EXPECT_EQ(a.save_copies, b.save_copies);
    EXPECT_EQ(a.active_tapes, b.active_tapes);
    EXPECT_EQ(a.rotation_base, b.rotation_base);
    EXPECT_EQ(a.rotation_remainder, b.rotation_remainder);
    EXPECT_EQ(a.forget_word, b.forget_word);
    EXPECT_STREQ(a.archive_id, b.archive_id);
    EXPECT_EQ(a.verify_ecc, b.verify_ecc);
    EXPECT_EQ(a.overwrite, b.overwrite);
    EXPECT_EQ(a.auto_format, b.auto_format);
    EXPECT_EQ(a.allow_redirect, b.allow_redirect);
    EXPECT_EQ(a.auto_migrate, b.auto_migrate);
    EXPECT_EQ(a.leave_phantom, b.leave_phantom);
    EXPECT_STREQ(a.checkpoint_password, b.checkpoint_password);
    EXPECT_STREQ(a.save_password, b.save_password);
    EXPECT_EQ(0, std::memcmp(a.raw, b.raw, config_record_size));
}

// Each edit gets a workstation of its own, so no edit sees what another one left.
TEST(ConfigRecordEdits, EachEditChangesItsFieldsAndNothingElse) {
    for (const ConfigEdit& edit : config_edits()) {
        SCOPED_TRACE(edit.name);
        MenuSession s;
        ASSERT_TRUE(s.build(std::string("record-") + edit.name, config_fixture()));
        const Stored before = read_stored(s);
        // With no tapes active beforehand, the count of 0 after a new archive ID would prove
        // nothing.
        ASSERT_EQ(before.active_keys, 4);
        ASSERT_EQ(s.menu(config_edit_script(edit)), 0) << s.screens();
        const Stored after = read_stored(s);

        // Starts from the bytes as read, because an edit may derive a value from them: "rotation"
        // sets the word at 148 to the one at 146 less 3.
        RecordBytes expected = before.bytes;
        edit.expect(expected);
        ConfigRecord want, got;
        decode_config_record(expected.data(), &want);
        decode_config_record(after.bytes.data(), &got);
        expect_same_fields(got, want, edit.name);
        // The codec gives back the bytes it read.
        std::uint8_t again[config_record_size];
        // Compared with the bytes read and not with the expected ones, so this judges the codec
        // alone. The buffer starts uninitialised: encoding has to fill all of it.
        encode_config_record(got, again);
        EXPECT_EQ(0, std::memcmp(again, after.bytes.data(), config_record_size));
        // Typing ARCH1 over ARCH1 is no new ID, so "same_archive_id" keeps its four entries.
        EXPECT_EQ(after.active_keys, edit.retires ? 0 : 4);
    }
}

// Eight characters, the longest password the field holds beside its terminator. By the formula in
// config_edits.h 'S' (83) is stored as (82 * 37 + 91) mod 255 + 1 = 66.
TEST(ConfigRecordEdits, StoredPasswordsAreCheckedWithTheReverseMapping) {
    MenuSession s;
    ASSERT_TRUE(s.build("record-password", config_fixture()));
    ASSERT_EQ(s.menu("uc<Enter><Home><Left><Enter>Se cr3t!<Enter><Esc>q<Enter>"), 0);
    ConfigRecord r;
    decode_config_record(read_stored(s).bytes.data(), &r);
    EXPECT_EQ(std::strlen(r.save_password), 8u);
    EXPECT_EQ(std::string(r.save_password).find("Se cr3t!"), std::string::npos);
    EXPECT_TRUE(password_matches(r.save_password, "Se cr3t!"));
    EXPECT_FALSE(password_matches(r.save_password, "se cr3t!"));
    // The first eight characters agree, so this fails if the typed text is cut to the field before
    // it is compared.
    EXPECT_FALSE(password_matches(r.save_password, "Se cr3t!x"));
    EXPECT_FALSE(password_matches(r.checkpoint_password, "x"));
    EXPECT_TRUE(password_matches(r.checkpoint_password, ""));
}

}  // namespace
