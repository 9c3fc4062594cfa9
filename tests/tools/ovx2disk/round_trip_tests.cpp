// The whole round with the suite's own engines: ovx2tape saves and migrates,
// the files are lost, ovx2disk brings them back as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "common/run_command.h"
#include "platform/dos/dos_time.h"
#include "restore_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RoundTrip : public RestoreTest {
protected:
    // Standard input comes from /dev/null, so an engine that asks something meets end of input and
    // the test cannot hang. OVX_BUILD must name the directory that holds the built engines.
    Outcome engine(const std::string& program, const std::string& args)
    {
        return run(std::string(std::getenv("OVX_BUILD")) + "/" + program + " " + args + " </dev/null");
    }
    std::uint32_t packed(const std::string& path)
    {
        HostDosInfo i;
        EXPECT_EQ(host_dos_info(on_c(path).c_str(), &i), 0) << path;
        return i.packed;
    }
};

}  // namespace

TEST_F(RoundTrip, SavedAndMigratedFilesComeBackAsTheyWere)
{
    build("workstation C\n"
          "config error_log=\\OVX\\ERROR.LOG overwrite=n phantom=y\n"
          "drive C\n"
          "label DATADISK\n"
          "file DOCS/REPORT.TXT text=\"the report, line one\\nline two\\n\" date=2026-06-01 time=14:22:06\n"
          "file DOCS/OLD/MEMO.TXT text=\"a memo\" date=2025-02-03 time=08:15:00 attr=RA\n"
          "file DOCS/BIG.DAT size=3M date=2026-07-07 time=07:07:08\n"
          "history\n");
    // Something of every byte in the large file, so that a torn copy shows.
    {
        // Opening for both in and out keeps the file's 3M; out alone would truncate it.
        std::fstream big(on_c("DOCS/BIG.DAT"), std::ios::in | std::ios::out | std::ios::binary);
        for (int i = 0; i < 3 * 1024; ++i) {
            big.seekp(i * 1024);
            // The value wraps at 256, and 7 is odd, so 256 marks in a row all differ: kilobyte 1
            // gets 7, kilobyte 256 gets 0 again. A block put back a few kilobytes off therefore
            // shows.
            big.put(static_cast<char>(i * 7));
        }
    }
    // The writes above moved the file's time. It is set once the stream's scope has closed, since
    // a late flush would move it again, and before packed() takes the time to compare with.
    struct utimbuf t {1783400828, 1783400828};
    utime(on_c("DOCS/BIG.DAT").c_str(), &t);
    // Contents and times are taken before an engine runs; after the migration BIG.DAT is empty and
    // these strings are all that is left to compare with.
    const std::string report = slurp(on_c("DOCS/REPORT.TXT")), memo = slurp(on_c("DOCS/OLD/MEMO.TXT")),
                      big = slurp(on_c("DOCS/BIG.DAT"));
    const std::uint32_t report_time = packed("DOCS/REPORT.TXT"), memo_time = packed("DOCS/OLD/MEMO.TXT"),
                        big_time = packed("DOCS/BIG.DAT");

    commands("\\DOCS\\REPORT.TXT\r\n\\DOCS\\OLD\\MEMO.TXT\r\n");
    Outcome r = engine("ovx2tape", "// /ss C: '/cC:\\OVX\\COMMANDS' --yes");
    ASSERT_EQ(r.status, 0) << r.out;
    commands("\\DOCS\\BIG.DAT\r\n");
    r = engine("ovx2tape", "// /sm C: '/cC:\\OVX\\COMMANDS' --yes");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(fs::file_size(on_c("DOCS/BIG.DAT")), 0u) << "a phantom is left";

    fs::remove(on_c("DOCS/REPORT.TXT"));
    // The directory goes too, so the restore has to make DOCS/OLD again before MEMO.TXT can lie in
    // it. BIG.DAT stays as its phantom and is restored over that.
    fs::remove_all(on_c("DOCS/OLD"));
    commands("\\DOCS\\REPORT.TXT\r\n\\DOCS\\OLD\\MEMO.TXT\r\n\\DOCS\\BIG.DAT\r\n");
    r = engine("ovx2disk", "// /ro C: '/cC:\\OVX\\COMMANDS'");
    ASSERT_EQ(r.status, 0) << r.out;

    EXPECT_EQ(slurp(on_c("DOCS/REPORT.TXT")), report);
    EXPECT_EQ(packed("DOCS/REPORT.TXT"), report_time);
    EXPECT_EQ(slurp(on_c("DOCS/OLD/MEMO.TXT")), memo);
    EXPECT_EQ(packed("DOCS/OLD/MEMO.TXT"), memo_time);
    // attr=RA made the memo read-only, which the host shows as a missing owner write permission.
    EXPECT_TRUE((fs::status(on_c("DOCS/OLD/MEMO.TXT")).permissions() & fs::perms::owner_write) == fs::perms::none);
    // Comparing to a bool keeps a failure from printing two 3M strings.
    EXPECT_EQ(slurp(on_c("DOCS/BIG.DAT")) == big, true);
    EXPECT_EQ(packed("DOCS/BIG.DAT"), big_time);

    // The catalogs are read in this process after the engines have ended, so the record seen is
    // the one they left.
    open_catalogs_here();
    FileRecord record;
    ASSERT_TRUE(read_file_record(find_dir_number("\\DOCS"), "BIG.DAT", &record));
    EXPECT_EQ(file_state_value(record), 0) << "no longer migrated";
    // Coming back to the disk must not cut the file loose from its saved copy.
    EXPECT_NE(record.save_chain, 0u);
    Outcome check = run(ovxcat() + " check " + on_c("OVX/*.RVK"));
    EXPECT_EQ(check.status, 0) << check.out;

    // Everything of the drive once more, over what is there: NEVER keeps it.
    r = engine("ovx2disk", "// /ro C: '\\*.*'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("3 kept on the disk"), std::string::npos) << r.out;
}
