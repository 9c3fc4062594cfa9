// The tape library: names, MOUNTED, the first use of an empty library, room.
#include <filesystem>
#include <fstream>

#include "engines/common/tape_library.h"
#include "tools/engines/volume_fixture.h"

using LibraryTest = VolumeFixture;

TEST(VolumeNames, FitTheCatalogsNameField) {
    struct Case {
        const char* id;
        int number;
        const char* name;
    };
    const Case cases[] = {
        {"ARCH1", 1, "ARCH1-001"},     {"arch1", 12, "ARCH1-012"},     {"LONGNAME", 999, "LONGNAME-999"},
        {"LONGNAME", 1000, "LONGNAM-1000"}, {"A B/C", 2, "ABC-002"}, {"", 1, "VOL-001"},
    };
    for (const Case& c : cases) {
        const std::string name = volume_name(c.id, c.number);
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(valid_volume_name(name));
        EXPECT_LE(name.size(), 12u);
    }
    for (const char* bad : {"", "ABCDEFGHIJKLM", "../X", "A/B", "lower", ".."}) EXPECT_FALSE(valid_volume_name(bad)) << bad;
}

TEST_F(LibraryTest, TheFirstUseOfAnEmptyLibraryFormatsAndMountsVolumeOne) {
    std::filesystem::remove_all(library);  // made when missing
    VolumeLocation v;
    ASSERT_EQ(mounted_volume("ARCH1", &v), 0) << volume_error_text();
    EXPECT_EQ(v.name, "ARCH1-001");
    EXPECT_EQ(v.path, library + "/ARCH1-001.tar");
    std::ifstream mounted(library + "/MOUNTED");
    std::string line;
    std::getline(mounted, line);
    EXPECT_EQ(line, "ARCH1-001");
    VolumeSurvey s;
    ASSERT_EQ(survey_volume(v, &s), 0);
    EXPECT_EQ(s.label.name, "ARCH1-001");
    EXPECT_EQ(s.label.archive_id, "ARCH1");

    // Mounting another one; a MOUNTED that names a volume that is gone.
    ASSERT_EQ(mount_volume("ARCH1-002"), 0);
    EXPECT_EQ(mounted_volume("ARCH1", &v), volume_missing);
    EXPECT_NE(volume_error_text().find("ARCH1-002 is not in the tape library"), std::string::npos);
    // Without MOUNTED, volumes present are named, none is made.
    std::filesystem::remove(library + "/MOUNTED");
    EXPECT_EQ(mounted_volume("ARCH1", &v), volume_missing);
    EXPECT_NE(volume_error_text().find("it holds ARCH1-001"), std::string::npos) << volume_error_text();
    std::ofstream(library + "/MOUNTED") << "../../etc\n";
    EXPECT_EQ(mounted_volume("ARCH1", &v), volume_missing);
}

TEST_F(LibraryTest, RoomOfAVolume) {
    format();
    VolumeSpace space;
    ASSERT_EQ(volume_space(where, &space), 0);
    EXPECT_EQ(space.used, std::filesystem::file_size(where.path));
    EXPECT_GE(space.capacity, space.used);
    EXPECT_EQ(space.available + space.used, space.capacity);
    setenv("OVX_TAPE_CAPACITY", "1M", 1);
    ASSERT_EQ(volume_space(where, &space), 0);
    EXPECT_EQ(space.capacity, 1u << 20);
    EXPECT_EQ(space.available, (1u << 20) - space.used);
    EXPECT_EQ(clamp_to_record(5ULL << 32), 0xFFFFFFFFu);
    EXPECT_EQ(clamp_to_record(12345), 12345u);
}
