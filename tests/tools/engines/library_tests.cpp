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
    ASSERT_EQ(format_volume({"ARCH1-002", library + "/ARCH1-002.tar", false}, {"ARCH1-002", "ARCH1", 0}), 0);
    EXPECT_EQ(mounted_volume("ARCH1", &v), volume_missing);
    EXPECT_NE(volume_error_text().find("it holds ARCH1-001 ARCH1-002"), std::string::npos) << volume_error_text();
    EXPECT_FALSE(std::filesystem::exists(library + "/MOUNTED"));
    std::ofstream(library + "/MOUNTED") << "../../etc\n";
    EXPECT_EQ(mounted_volume("ARCH1", &v), volume_missing);
}

// A first use killed on its way: between labelling and mounting (volume one
// alone in the library, no MOUNTED), or while labelling (a scrap under the
// scratch name, or a volume one left blank by an older writer). The next run
// goes on with volume one; a lone volume that is not this archive's volume one
// is never taken.
TEST_F(LibraryTest, AFirstUseCutShortIsTakenUpByTheNextRun) {
    struct Case {
        const char* what;
        std::string file;      // in the library
        std::string contents;  // "" for a labelled volume one of ARCH1
        int code;              // of mounted_volume("ARCH1")
    };
    const Case cases[] = {
        {"labelled, not mounted", "ARCH1-001.tar", "", 0},
        {"a scrap of the label", "ARCH1-001.tar.new", std::string(300, '\x01'), 0},
        {"blank", "ARCH1-001.tar", "", 0},
        {"another archive's", "ARCH1-001.tar", "", volume_missing},
        {"another name", "ARCH1-007.tar", "", volume_missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(library);
        std::filesystem::create_directories(library);
        const std::string path = library + "/" + c.file;
        const std::string name = c.file.substr(0, 9);
        if (std::string(c.what) == "blank") {
            std::ofstream(path, std::ios::binary);
        } else if (!c.contents.empty()) {
            std::ofstream(path, std::ios::binary) << c.contents;
        } else {
            const char* id = std::string(c.what) == "another archive's" ? "OTHER" : "ARCH1";
            ASSERT_EQ(format_volume({name, path, false}, {name, id, 0}), 0) << volume_error_text();
        }
        VolumeLocation v;
        ASSERT_EQ(mounted_volume("ARCH1", &v), c.code) << volume_error_text();
        if (c.code != 0) {
            EXPECT_FALSE(std::filesystem::exists(library + "/MOUNTED"));
            continue;
        }
        EXPECT_EQ(v.name, "ARCH1-001");
        std::ifstream mounted(library + "/MOUNTED");
        std::string line;
        std::getline(mounted, line);
        EXPECT_EQ(line, "ARCH1-001");
        VolumeSurvey s;
        ASSERT_EQ(survey_volume(v, &s), 0) << volume_error_text();
        EXPECT_EQ(s.label.name, "ARCH1-001");
        EXPECT_EQ(s.label.archive_id, "ARCH1");
        EXPECT_FALSE(std::filesystem::exists(library + "/ARCH1-001.tar.new"));
    }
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
