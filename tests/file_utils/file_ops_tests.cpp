// Copy, move and delete inside the started program (headless) on the file
// utilities' fixture, for what a screen does not show: where the bytes of
// a copy pass, and copies that fail part-way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_utils/file_ops.h"
#include "platform/dos/critical.h"
#include "platform/dos/whole_file.h"
#include "platform/netware/file_ops.h"
#include "program/program.h"
#include "shell/kit_memory.h"
#include "shell/messages.h"
#include "common/started_program.h"

namespace fs = std::filesystem;

namespace {

std::vector<int> shown;
void capture(int, int number, const char*) { shown.push_back(number); }

const fs::path work = fs::temp_directory_path() / ("ovx-file-ops-" + std::to_string(getpid()));

bool started()
{
    static const bool ok = [] {
        const char* source = std::getenv("OVX_SOURCE");
        if (!source) return false;
        fs::remove_all(work);
        fs::create_directories(work);
        // Z: a drive whose directory goes away in a test.
        fs::create_directories(work / "z");
        if (!start_program_on(work, std::string(source) + "/tests/scenarios/file_ops/file_ops.fixture",
                              ";Z=" + (work / "z").string()))
            return false;
        install_message_handler(capture);
        return true;
    }();
    return ok;
}

// The workstation goes when the tests end.
class RemoveWork : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(work, ec);
    }
};
const auto* const remove_work = ::testing::AddGlobalTestEnvironment(new RemoveWork);

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

fs::path on_c(const char* relative) { return work / "ws" / "c" / relative; }

// Reads fail from this offset on, with an error that is no drive failing to
// answer (so no critical-error question is asked).
off_t failing_from = -1;
ssize_t failing_read(int fd, void* out, std::size_t n)
{
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (failing_from >= 0 && at >= failing_from) {
        errno = EBADMSG;
        return -1;
    }
    if (failing_from >= 0) n = std::min<std::size_t>(n, std::size_t(failing_from - at));
    return ::read(fd, out, n);
}

class FileOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(started());
        ASSERT_EQ(change_dir("C:\\WORK"), 0);
        shown.clear();
        std::string data(3 * 4000 * 37 + 17, '\0');
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7 + i / 4000);
        std::ofstream(on_c("WORK/BIG.DAT"), std::ios::binary) << data;
        big = data;
    }
    void TearDown() override
    {
        set_host_read_call(nullptr);
        fs::remove(on_c("WORK/BIG.DAT"));
        fs::remove(on_c("EMPTY/BIG.DAT"));
    }
    std::string big;
};

}  // namespace

TEST_F(FileOps, ACopyNeverPassesThroughTheReservedBufferWhileItIsLentOut)
{
    // Lent out, as to a full-screen window's save-under: the copy takes its
    // block from the near heap and leaves the screen image alone.
    unsigned char* lent = static_cast<unsigned char*>(kit_alloc(reserved_buffer_size));
    ASSERT_FALSE(reserved_buffer_free());
    std::memset(lent, 0xA5, reserved_buffer_size);
    const std::size_t near_before = near_heap_free();
    EXPECT_EQ(copy_action("\\WORK\\BIG.DAT", "C:\\EMPTY", 0), 0);
    EXPECT_EQ(contents(on_c("EMPTY/BIG.DAT")), big);
    for (std::size_t i = 0; i < reserved_buffer_size; ++i) ASSERT_EQ(lent[i], 0xA5) << "byte " << i;
    EXPECT_EQ(near_heap_free(), near_before) << "the copy gives its block back";
    kit_release(lent);
    // Free, it is the copy's for the length of the copy, and free again after.
    EXPECT_EQ(copy_action("BIG.DAT", "\\EMPTY\\", 0), 0);
    EXPECT_EQ(contents(on_c("EMPTY/BIG.DAT")), big);
    EXPECT_TRUE(reserved_buffer_free());
    EXPECT_TRUE(shown.empty());
}

TEST_F(FileOps, WithNoKitMemoryLeftACopyFailsAndWritesNothing)
{
    void* lent = kit_alloc(reserved_buffer_size);
    std::vector<void*> taken;
    for (std::size_t size = 4096; size >= 16; size /= 2)
        while (void* block = near_alloc(size)) taken.push_back(block);
    EXPECT_EQ(copy_action("BIG.DAT", "C:\\EMPTY", 0), -1);
    for (void* block : taken) near_free(block);
    kit_release(lent);
    EXPECT_EQ(shown, std::vector<int>{913});
    EXPECT_FALSE(fs::exists(on_c("EMPTY/BIG.DAT")));
}

TEST_F(FileOps, AReadErrorPartWayIsAFailedCopyAndNoFile)
{
    std::ofstream(on_c("EMPTY/BIG.DAT")) << "before";
    set_host_read_call(failing_read);
    for (off_t at : {off_t(0), off_t(4000), off_t(big.size() - 1)}) {
        failing_from = at;
        shown.clear();
        EXPECT_EQ(copy_action("BIG.DAT", "C:\\EMPTY", 0), -1) << at;
        EXPECT_EQ(shown, std::vector<int>{913}) << at;
        EXPECT_EQ(contents(on_c("EMPTY/BIG.DAT")), "before") << at;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(on_c("EMPTY")), fs::directory_iterator{}), 1);
}

TEST_F(FileOps, DestinationsAndSourcesThatCannotBeReached)
{
    // The drive's question is answered Fail, as a user would who has no
    // disk to put in.
    const CriticalHandler before = set_critical_handler([](const CriticalError&) { return int(CRIT_FAIL); });
    fs::remove_all(work / "z");
    struct Case {
        const char* what;
        int (*action)(const char*, const char*, std::int32_t);
        const char* source;
        const char* destination;
        int message;
    } cases[] = {
        // Nothing is the current directory, as in DOS's own COPY.
        {"copy to nothing", copy_action, "BIG.DAT", "", 910},
        {"copy to blanks", copy_action, "BIG.DAT", "   ", 910},
        // A drive that failed is access denied to the run time.
        {"copy to a drive that does not answer", copy_action, "BIG.DAT", "Z:\\BIG.DAT", 912},
        {"copy to the root of a drive that does not answer", copy_action, "BIG.DAT", "Z:\\", 913},
        {"copy to a drive that is not there", copy_action, "BIG.DAT", "Q:\\", 913},
        {"copy into a directory that is not there", copy_action, "BIG.DAT", "C:\\NONE\\BIG.DAT", 913},
        {"copy into a directory form of nothing", copy_action, "BIG.DAT", "C:\\NONE\\", 913},
        // Told apart from a read-only destination by the paths, as the file
        // cannot be made.
        {"copy of a read-only file onto itself", copy_action, "RO.TXT", "C:\\WORK\\.", 910},
        {"copy of a file that is not there", copy_action, "NONE.DAT", "C:\\EMPTY", 911},
        {"move to a drive that does not answer", move_action, "BIG.DAT", "Z:\\", 914},
        {"move into a directory form of nothing", move_action, "BIG.DAT", "C:\\NONE\\", 920},
        {"move of a file that is not there", move_action, "NONE.DAT", "C:\\EMPTY", 920},
        {"delete of a file that is not there", delete_action, "NONE.DAT", "", 921},
    };
    for (const Case& k : cases) {
        shown.clear();
        set_critical_error_flag(0);
        EXPECT_EQ(k.action(k.source, k.destination, 0), -1) << k.what;
        EXPECT_EQ(shown, std::vector<int>{k.message}) << k.what;
        EXPECT_EQ(critical_error_flag(), 0) << k.what << ": the next entry starts afresh";
    }
    set_critical_handler(before);
    fs::create_directories(work / "z");
    EXPECT_EQ(contents(on_c("WORK/BIG.DAT")), big);
    EXPECT_EQ(std::distance(fs::directory_iterator(on_c("EMPTY")), fs::directory_iterator{}), 0);
    EXPECT_FALSE(fs::exists(on_c("NONE")));
}
