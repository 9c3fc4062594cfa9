// Forgetting a tape inside the started program (headless) on the forget
// fixture: two drives whose file set numbers repeat, files with copies on
// several tapes. Each test builds the workstation anew under the closed
// catalogs, snapshots every file record and chain of both drives, forgets
// T2 and holds the result to the snapshot: the copies of T2 gone and the
// others kept in order, the chain times following the new heads, the slot
// bit of T2 cleared, the save copies counted down, the file sets, volume
// contents, volume record and rotation bytes of T2 gone or lowered; then
// ovxcat check on every catalog file. A chain that loops ends the forget as
// a corrupt catalog (message 810), never as a hang.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "catalog/forget_volume.h"
#include "catalog/journal_records.h"
#include "catalog/volume_records.h"
#include "platform/isam/isam.h"
#include "shell/messages.h"
#include "common/started_program.h"

namespace fs = std::filesystem;

namespace {

const fs::path work = fs::temp_directory_path() / ("ovx-forget-" + std::to_string(getpid()));
constexpr std::int16_t forgotten_number = 2;
constexpr std::uint16_t forgotten_bit = 1u << (2 - 1);

std::string fixture() { return std::string(std::getenv("OVX_SOURCE")) + "/tests/archive_ops/forget.fixture"; }

bool started()
{
    static const bool ok = fs::create_directories(work) && start_program_on(work, fixture());
    return ok;
}

// The work directory goes with the test binary.
struct RemoveWork {
    ~RemoveWork()
    {
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }
} remove_work;

struct Chain {
    std::vector<CopyRecord> copies;
};

struct FileSnapshot {
    FileRecord record;
    Chain saves, checkpoints;
};

struct DriveSnapshot {
    std::map<std::string, FileSnapshot> files;          // by key 20 bytes
    std::map<std::int16_t, FileSetRecord> sets;
};

Chain chain_of(std::uint32_t head)
{
    Chain c;
    CopyChain walk(head);
    CopyRecord copy;
    while (walk.next(&copy)) c.copies.push_back(copy);
    return c;
}

DriveSnapshot snapshot(char letter)
{
    DriveSnapshot s;
    EXPECT_EQ(select_history_drive(letter, 0), 1);
    std::uint8_t key[key_file_size];
    for (IsamPos pos = isam_first_key(key_file, key); pos != 0; pos = isam_next_key(key_file, key)) {
        std::uint8_t bytes[file_record_size];
        EXPECT_EQ(isam_read_record(file_file_records, pos, bytes), 0);
        FileSnapshot f;
        decode_file_record(bytes, &f.record);
        s.files[std::string(reinterpret_cast<char*>(key), sizeof key)] = f;
    }
    for (auto& [name, f] : s.files) {
        f.saves = chain_of(f.record.save_chain);
        f.checkpoints = chain_of(f.record.checkpoint_chain);
    }
    std::uint8_t set_key[key_file_set_size];
    for (IsamPos pos = isam_first_key(key_file_set, set_key); pos != 0; pos = isam_next_key(key_file_set, set_key)) {
        std::uint8_t bytes[file_set_record_size];
        EXPECT_EQ(isam_read_record(file_file_sets, pos, bytes), 0);
        FileSetRecord set;
        decode_file_set_record(bytes, &set);
        s.sets[set.number] = set;
    }
    return s;
}

bool on_forgotten(const DriveSnapshot& before, std::int16_t set)
{
    const auto found = before.sets.find(set);
    return found != before.sets.end() && std::string(found->second.volume) == "T2";
}

// The chain as forget must leave it, and how many copies it loses.
Chain expected_chain(const DriveSnapshot& before, const Chain& c, int* removed)
{
    Chain kept;
    *removed = 0;
    for (const CopyRecord& copy : c.copies) {
        if (on_forgotten(before, copy.file_set))
            ++*removed;
        else
            kept.copies.push_back(copy);
    }
    return kept;
}

void expect_same_chain(const Chain& want, const Chain& got, const std::string& what)
{
    ASSERT_EQ(want.copies.size(), got.copies.size()) << what;
    for (std::size_t i = 0; i < want.copies.size(); ++i) {
        EXPECT_EQ(want.copies[i].file_set, got.copies[i].file_set) << what << " copy " << i;
        EXPECT_EQ(want.copies[i].modified, got.copies[i].modified) << what << " copy " << i;
        EXPECT_EQ(want.copies[i].size, got.copies[i].size) << what << " copy " << i;
    }
}

// A file as forget leaves it when it processed it (else as it was).
void expect_file(const DriveSnapshot& before, const std::string& key, const FileSnapshot& after, bool processed)
{
    const FileSnapshot& was = before.files.at(key);
    const std::string what = key.substr(2, 12).c_str();
    if (!processed) {
        expect_same_chain(was.saves, after.saves, what + " saves (untouched)");
        expect_same_chain(was.checkpoints, after.checkpoints, what + " checkpoints (untouched)");
        EXPECT_EQ(was.record.save_slots, after.record.save_slots) << what;
        return;
    }
    int saves_removed = 0, checkpoints_removed = 0;
    const Chain saves = expected_chain(before, was.saves, &saves_removed);
    const Chain checkpoints = expected_chain(before, was.checkpoints, &checkpoints_removed);
    expect_same_chain(saves, after.saves, what + " saves");
    expect_same_chain(checkpoints, after.checkpoints, what + " checkpoints");
    EXPECT_EQ(after.record.last_save, saves.copies.empty() ? 0 : saves.copies[0].modified) << what;
    EXPECT_EQ(after.record.last_checkpoint, checkpoints.copies.empty() ? 0 : checkpoints.copies[0].modified) << what;
    EXPECT_EQ(after.record.save_chain == 0, saves.copies.empty()) << what;
    EXPECT_EQ(after.record.checkpoint_chain == 0, checkpoints.copies.empty()) << what;
    const std::uint16_t save_slots = saves_removed ? was.record.save_slots & ~forgotten_bit : was.record.save_slots;
    const std::uint16_t checkpoint_slots =
        checkpoints_removed ? was.record.checkpoint_slots & ~forgotten_bit : was.record.checkpoint_slots;
    EXPECT_EQ(after.record.save_slots, save_slots) << what;
    EXPECT_EQ(after.record.checkpoint_slots, checkpoint_slots) << what;
    const int copies = was.record.save_copies - saves_removed;
    EXPECT_EQ(after.record.save_copies, copies < 0 ? 0 : copies) << what;
}

bool check_catalogs()
{
    const std::string ovxcat = std::string(std::getenv("OVX_BUILD")) + "/ovxcat check ";
    for (const char* drive : {"c", "d"}) {
        const std::string command = ovxcat + (work / "ws" / drive / "OVX").string() + "/*.RVK > /dev/null";
        if (std::system(command.c_str()) != 0) return false;
    }
    return true;
}

RotationRecord rotation_of_slot(int slot)
{
    RotationRecord found;
    std::uint8_t key[64];
    for (IsamPos pos = isam_first_key(key_rotation, key); pos != 0; pos = isam_next_key(key_rotation, key)) {
        std::uint8_t bytes[rotation_record_size] = {};
        isam_read_vrecord(file_workstation, pos, bytes, rotation_record_size);
        RotationRecord r;
        decode_rotation_record(bytes, &r);
        if (r.slot == slot) found = r;
    }
    return found;
}

// The Esc of the tests: once drive D has been gone into for `after` records.
int records_on_d = 0;
int stop_after = 0;
bool stop_on_d()
{
    if (archive_drive() != 'D') return false;
    return ++records_on_d > stop_after;
}
[[noreturn]] void die() { _exit(0); }
bool kill_on_d()
{
    if (archive_drive() == 'D' && ++records_on_d > stop_after) die();
    return false;
}

class ForgetTape : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(started());
        // A fresh workstation under the closed catalogs.
        close_catalogs();
        ASSERT_EQ(chdir(work.c_str()), 0);
        fs::remove_all(work / "ws");
        const std::string build = std::string(std::getenv("OVX_BUILD")) + "/ovxcat build " + fixture() + " " +
                                  (work / "ws").string() + " > /dev/null";
        ASSERT_EQ(std::system(build.c_str()), 0);
        ASSERT_EQ(chdir((work / "ws" / "c" / "WORK").c_str()), 0);
        open_catalogs();
        before_c = snapshot('C');
        before_d = snapshot('D');
        ASSERT_EQ(select_history_drive('C', 0), 1);
        records_on_d = 0;
    }
    DriveSnapshot before_c, before_d;
};

TEST_F(ForgetTape, EveryCopyOfTheTapeGoesAndTheRestStaysInOrder)
{
    VolumeRecord t2;
    ASSERT_TRUE(read_volume_named("T2", &t2));
    const RotationRecord rotation_before = rotation_of_slot(2);
    ForgetCounts counts;
    ASSERT_EQ(count_volume_copies("NOSUCH", &counts), 0);
    ASSERT_EQ(count_volume_copies("T2", &counts), 1);
    // C: C0001 (A, ONLY) is a checkpoint set, S0002 (A, ONLY, MID) a save
    // set; D: C0101 (X), S0102 (40 files).
    EXPECT_EQ(counts.checkpoints, 2 + 1);
    EXPECT_EQ(counts.saves, 3 + 40);
    EXPECT_EQ(archive_drive(), 'C');

    ASSERT_EQ(forget_volume("T2", nullptr), 1);
    EXPECT_EQ(archive_drive(), 'C');
    EXPECT_EQ(config_record().status, status_done);

    const DriveSnapshot after_c = snapshot('C');
    const DriveSnapshot after_d = snapshot('D');
    for (const auto& [key, f] : after_c.files) expect_file(before_c, key, f, true);
    for (const auto& [key, f] : after_d.files) expect_file(before_d, key, f, true);
    // ONLY.TXT had copies on T2 alone; D's set 1 lies on T1 and stays
    // although C's set 1 was on T2.
    for (const auto& [key, f] : after_c.files)
        if (key.substr(2, 8) == "ONLY.TXT") {
            EXPECT_TRUE(f.saves.copies.empty() && f.checkpoints.copies.empty());
        }
    for (const auto& [key, f] : after_d.files)
        if (key.substr(2, 5) == "X.DAT") {
            EXPECT_EQ(f.saves.copies.size(), 1u);
        }
    EXPECT_EQ(after_c.sets.count(1) + after_c.sets.count(3), 0u);
    EXPECT_EQ(after_c.sets.count(2) + after_c.sets.count(4), 2u);
    EXPECT_EQ(after_d.sets.count(2) + after_d.sets.count(3), 0u);
    EXPECT_EQ(after_d.sets.count(1) + after_d.sets.count(4), 2u);

    ASSERT_EQ(select_history_drive('C', 0), 1);
    VolumeRecord gone;
    EXPECT_FALSE(read_volume_named("T2", &gone));
    std::vector<VolumeContents> left;
    read_volume_contents_of(forgotten_number, &left);
    EXPECT_TRUE(left.empty());
    read_volume_contents_of(1, &left);
    EXPECT_EQ(left.size(), 3u);   // T1: sets 2 and 4 of C, set 1 of D
    const RotationRecord rotation_after = rotation_of_slot(2);
    EXPECT_EQ(rotation_after.checkpoints, rotation_before.checkpoints - t2.checkpoints);
    EXPECT_EQ(rotation_after.permanent_saves, rotation_before.permanent_saves - t2.permanent_saves);
    EXPECT_TRUE(check_catalogs());
}

TEST_F(ForgetTape, EscOnTheSecondDriveKeepsTheFirstDoneAndTheVolume)
{
    ForgetCounts counts;
    ASSERT_EQ(count_volume_copies("T2", &counts), 1);
    stop_after = 5;
    ASSERT_EQ(forget_volume("T2", stop_on_d), 0);
    EXPECT_EQ(archive_drive(), 'C');
    EXPECT_EQ(config_record().status, status_done);
    const DriveSnapshot after_c = snapshot('C');
    const DriveSnapshot after_d = snapshot('D');
    for (const auto& [key, f] : after_c.files) expect_file(before_c, key, f, true);
    // The file records of D in key order: the first five processed.
    int n = 0;
    for (const auto& [key, f] : after_d.files) expect_file(before_d, key, f, n++ < stop_after);
    EXPECT_EQ(after_d.sets.size(), before_d.sets.size());
    ASSERT_EQ(select_history_drive('C', 0), 1);
    VolumeRecord still;
    EXPECT_TRUE(read_volume_named("T2", &still));
    EXPECT_TRUE(check_catalogs());
}

TEST_F(ForgetTape, AKillInTheFilePassLeavesTheMarkForTheNextStart)
{
    ForgetCounts counts;
    ASSERT_EQ(count_volume_copies("T2", &counts), 1);
    stop_after = 3;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        forget_volume("T2", kill_on_d);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The mark on disk, and the next start refuses to run with message 813.
    const std::string dump = std::string(std::getenv("OVX_BUILD")) + "/ovxcat dump " +
                             (work / "ws" / "c" / "OVX" / "ASDB.RVK").string() + " | grep -q 'status BAD8'";
    EXPECT_EQ(std::system(dump.c_str()), 0);
    std::ofstream(work / "next.keys") << "<check start><Enter>";
    const std::string next = "cd " + (work / "ws" / "c" / "WORK").string() + " && OVX_KEYS=" +
                             (work / "next.keys").string() + " OVX_SCREEN=" + (work / "next.screen").string() + " " +
                             std::getenv("OVX_BUILD") + "/ovxmenu // 2>/dev/null";
    std::system(next.c_str());
    std::ifstream screen(work / "next.screen");
    std::string text((std::istreambuf_iterator<char>(screen)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("813: Previous processing error."), std::string::npos) << text;
}

TEST_F(ForgetTape, AChainThatLoopsEndsAsACorruptCatalog)
{
    // F00.DAT on D: its T3 save copy is made to point back to the T2 copy
    // before it, which the forget frees.
    ASSERT_EQ(select_history_drive('D', 0), 1);
    std::uint16_t dir = 0;
    ASSERT_TRUE(find_dir_entry("\\DATA", &dir));
    FileRecord record;
    ASSERT_TRUE(read_file_record(dir, "F00.DAT", &record));
    CopyChain walk(record.save_chain);
    CopyRecord newest, older;
    std::uint32_t older_pos = 0;
    ASSERT_TRUE(walk.next(&newest));
    ASSERT_TRUE(walk.next(&older, &older_pos));
    older.next = record.save_chain;
    std::uint8_t bytes[copy_record_size];
    encode_copy_record(older, bytes);
    {
        CatalogWrite write({file_copies});
        ASSERT_TRUE(write.ready());
        ASSERT_EQ(isam_write_record(file_copies, older_pos, bytes), 0);
        ASSERT_TRUE(write.finish());
    }
    ASSERT_EQ(select_history_drive('C', 0), 1);
    ForgetCounts counts;
    ASSERT_EQ(count_volume_copies("T2", &counts), 1);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);   // a hang would end here, not as the message
        install_message_handler([](int, int number, const char*) { _exit(number == 810 ? 42 : 1); });
        forget_volume("T2", nullptr);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
}

}  // namespace
