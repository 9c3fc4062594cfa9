// Every shell request as bytes: what each wrapper sends and how it reads the
// reply, against a recording shell; and the emulated shell's answers to
// literal request buffers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

#include "netware_fixture.h"
#include "platform/dos/dos_time.h"
#include "platform/netware/nw_requests.h"
#include "platform/netware/shell.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The parentheses matter: braces would make a list of the two values n and 0.
Bytes zeros(size_t n) { return Bytes(n, 0); }
// Builds a fixed-width field: short text is filled up with zeros, and text longer than n is cut.
Bytes padded(const char* s, size_t n) {
    Bytes b = text(s);
    b.resize(n, 0);
    return b;
}

// A shell that records each call and answers from a queue.
struct Answer {
    uint8_t al = 0, ah = 0;
    Bytes reply;                     // reply fields written after the room word
    const uint8_t* table = nullptr;  // ES:SI
};
struct Call {
    uint8_t ah, al;
    uint16_t dx;
    // A copy, so the test can look at the bytes after the wrapper has returned, whatever became of
    // its buffer.
    Bytes request;  // the whole request buffer, length word included
    int room;       // -1: no reply buffer
};
std::vector<Call> calls;
// Used up from the front, one for each shell call; a wrapper that makes two calls needs two
// entries in the order of those calls.
std::vector<Answer> answers;

// Copies the registers before it overwrites them with the answer, since AL and AH carry both the
// function on the way in and the result on the way out.
void recorder(ShellRegisters* r) {
    Call c{r->ah, r->al, r->dx, {}, -1};
    // The two added bytes are the length word itself: 0x0D, 0x00 makes a copy of 15 bytes.
    if (r->ds_si) c.request.assign(r->ds_si, r->ds_si + 2 + (r->ds_si[0] | r->ds_si[1] << 8));
    if (r->es_di) c.room = r->es_di[0] | r->es_di[1] << 8;
    calls.push_back(c);
    // With nothing queued the call succeeds with zero registers and the reply buffer is left as it
    // was.
    Answer a = answers.empty() ? Answer{} : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    // The reply goes in behind the room word and is cut to the room the wrapper announced, so a
    // longer queued reply cannot run over its buffer.
    if (r->es_di && !a.reply.empty())
        std::memcpy(r->es_di + 2, a.reply.data(), std::min<size_t>(a.reply.size(), size_t(c.room)));
    r->al = a.al;
    r->ah = a.ah;
    r->es_si = a.table;
}

class RecordedShell : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        answers.clear();
        // Keeps the backend that was in place, so that TearDown can put it back for tests that use
        // the emulated shell.
        previous = set_shell_backend(recorder);
    }
    void TearDown() override { set_shell_backend(previous); }
    ShellBackend previous = nullptr;
};

}  // namespace

// Each row gives a wrapper call, the exact request expected and a prepared reply. In "create
// directory" the length 0x0D is 13: subfunction, handle, rights and path length take one byte
// each, and the path takes nine.
TEST_F(RecordedShell, BufferRequestsAreSentAndReadByteForByte) {
    struct Case {
        const char* name;
        std::function<int()> call;
        uint8_t function;
        Bytes request;
        // A room of 0 is not the same as no buffer: the wrapper still passes a reply buffer whose
        // length word is 0, where the recorder would otherwise note -1.
        int room;
        Bytes reply;
        std::function<void()> check;
    };
    // These outputs are captured by reference in the rows below, so they have to be declared
    // before the table and outlive its loop.
    uint8_t new_handle = 0, rights = 0, more = 0, flags = 0, attributes = 0, extended = 0;
    uint16_t type = 0, sequence = 5, created = 0, accessed = 0;
    uint32_t size = 0, updated = 0, archived = 0, owner = 0;
    // The name gets 49 bytes because the reply holds a 48-byte field and the caller's string needs
    // a terminator.
    char path[257] = "", name[49] = "", file[NW_FILE_NAME_SIZE] = "";
    uint8_t value[NW_PROPERTY_VALUE_SIZE] = {};
    const uint16_t set_created = 0x1064, set_accessed = 0x1065;
    const uint32_t set_updated = 0x10654BC6, set_archived = 0x10640000;
    Case cases[] = {
        {"create directory", [] { return nw_create_directory(7, "USERS\\NEW", NW_ALL_RIGHTS); }, 0xE2,
         cat({{0x0D, 0x00, 0x0A, 0x07, 0xFF, 0x09}, text("USERS\\NEW")}), 0, {}, [] {}},
        {"delete directory", [] { return nw_delete_directory(7, "OLD"); }, 0xE2,
         cat({{0x07, 0x00, 0x0B, 0x07, 0x00, 0x03}, text("OLD")}), 0, {}, [] {}},
        {"temporary handle", [&] { return nw_temp_handle(2, "\\", '^', &new_handle, &rights); }, 0xE2,
         {0x05, 0x00, 0x13, 0x02, '^', 0x01, '\\'}, 2, {0x09, 0x5F},
         [&] {
             EXPECT_EQ(new_handle, 9);
             EXPECT_EQ(rights, 0x5F);
         }},
        {"free handle", [] { return nw_free_handle(9); }, 0xE2, {0x02, 0x00, 0x14, 0x09}, 0, {}, [] {}},
        {"directory path", [&] { return nw_directory_path(2, path, sizeof path); }, 0xE2,
         {0x02, 0x00, 0x01, 0x02}, 257, cat({{13}, text("SYS:USERS/JOE")}),
         [&] { EXPECT_STREQ(path, "SYS:USERS/JOE"); }},
        {"object name", [&] { return nw_object_name(0x01020304, name, sizeof name, &type); }, 0xE3,
         {0x05, 0x00, 0x36, 0x01, 0x02, 0x03, 0x04}, 54, cat({{0x01, 0x02, 0x03, 0x04, 0x00, 0x01}, padded("JOE", 48)}),
         [&] {
             EXPECT_STREQ(name, "JOE");
             EXPECT_EQ(type, 1);
         }},
        {"read property",
         [&] { return nw_read_property("JOE", 1, "IDENTIFICATION", 1, value, &more, &flags); }, 0xE3,
         cat({{0x17, 0x00, 0x3D, 0x00, 0x01, 0x03}, text("JOE"), {0x01, 0x0E}, text("IDENTIFICATION")}), 130,
         cat({padded("Joe Bloggs", 128), {0x01, 0x02}}),
         [&] {
             // The value fills the first 128 bytes of the 130-byte reply; the last two are the
             // more flag and the property flags.
             EXPECT_STREQ(reinterpret_cast<char*>(value), "Joe Bloggs");
             EXPECT_EQ(more, 1);
             EXPECT_EQ(flags, 2);
         }},
        {"scan file information",
         [&] {
             // The room of 94 is 2 bytes of sequence, 14 of file name and a block of 78 with
             // attributes, size, dates and owner.
             return nw_scan_file_info(3, "REPORT.TXT", NW_SEARCH_ALL, &sequence, file, &attributes, &extended, &size,
                                      &created, &accessed, &updated, &archived, &owner);
         },
         0xE3, cat({{0x10, 0x00, 0x0F, 0x00, 0x05, 0x03, 0x06, 0x0A}, text("REPORT.TXT")}), 94,
         cat({{0x00, 0x06}, padded("REPORT.TXT", 14), {0x21, 0x80, 0x00, 0x01, 0x02, 0x03, 0x10, 0x64, 0x10, 0x65},
              {0x10, 0x65, 0x4B, 0xC6, 0x00, 0x00, 0x03, 0xE8, 0x10, 0x64, 0x00, 0x00}, zeros(56)}),
         [&] {
             // The sequence goes both ways: 5 was sent as 0x00, 0x05, and the 6 from the reply
             // replaces it, ready for the next scan.
             EXPECT_EQ(sequence, 6);
             EXPECT_STREQ(file, "REPORT.TXT");
             EXPECT_EQ(attributes, 0x21);
             EXPECT_EQ(extended, 0x80);
             EXPECT_EQ(size, 0x00010203u);
             EXPECT_EQ(created, 0x1064);
             EXPECT_EQ(accessed, 0x1065);
             EXPECT_EQ(updated, 0x10654BC6u);  // date in the high half
             // In the reply the owner lies before the archive stamp, although the wrapper takes
             // its arguments the other way round.
             EXPECT_EQ(owner, 1000u);
             EXPECT_EQ(archived, 0x10640000u);
         }},
        {"scan from the start",
         [] {
             // A null sequence is sent as 0xFFFF, which starts a scan, and each output may be null
             // when the caller does not want it.
             return nw_scan_file_info(3, "A", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
         },
         0xE3, {0x07, 0x00, 0x0F, 0xFF, 0xFF, 0x03, 0x00, 0x01, 'A'}, 94, {}, [] {}},
        {"set file information",
         [&] {
             // The path follows the fixed block here: 1 byte of subfunction, 78 of file
             // information, 3 for handle, search attributes and path length, and 10 of name make
             // 92, or 0x5C. The four bytes where a scan reply has the size go out as zeros, since
             // the call takes no size.
             return nw_set_file_info(3, "REPORT.TXT", NW_SEARCH_ALL, 0x21, 0, &set_created, &set_accessed,
                                     &set_updated, &set_archived, 1000);
         },
         0xE3,
         cat({{0x5C, 0x00, 0x10, 0x21, 0x00, 0, 0, 0, 0, 0x10, 0x64, 0x10, 0x65, 0x10, 0x65, 0x4B, 0xC6},
              {0x00, 0x00, 0x03, 0xE8, 0x10, 0x64, 0x00, 0x00}, zeros(56), {0x03, 0x06, 0x0A}, text("REPORT.TXT")}),
         0, {}, [] {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        calls.clear();
        answers = {Answer{0, 0, k.reply, nullptr}};
        EXPECT_EQ(k.call(), 0);
        // Fatal, because the checks below index calls[0].
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].ah, k.function);
        EXPECT_EQ(calls[0].request, k.request);
        EXPECT_EQ(calls[0].room, k.room);
        k.check();
    }
}

TEST_F(RecordedShell, OutputsStayUntouchedWhenTheShellRefuses) {
    uint8_t attributes = 0x55, new_handle = 0x55;
    uint32_t size = 0x5555, updated = 0x5555;
    char name[NW_FILE_NAME_SIZE] = "KEEP", path[16] = "KEEP";
    // The refusals carry full replies on purpose: a wrapper that copied fields before looking at
    // the result code would overwrite the marker values set above.
    answers = {Answer{0xFF, 0, padded("GONE", 94), nullptr}, Answer{0x9C, 0, {1, 2}, nullptr},
               Answer{0x9B, 0, cat({{4}, text("SYS:")}), nullptr}};
    EXPECT_EQ(nw_scan_file_info(1, "*.*", 6, nullptr, name, &attributes, nullptr, &size, nullptr, nullptr, &updated,
                                nullptr, nullptr),
              0xFF);
    EXPECT_EQ(nw_temp_handle(1, "X", '_', &new_handle, nullptr), 0x9C);
    EXPECT_EQ(nw_directory_path(1, path, sizeof path), 0x9B);
    EXPECT_STREQ(name, "KEEP");
    EXPECT_EQ(attributes, 0x55);
    EXPECT_EQ(size, 0x5555u);
    EXPECT_EQ(updated, 0x5555u);
    EXPECT_EQ(new_handle, 0x55);
    EXPECT_STREQ(path, "KEEP");
}

TEST_F(RecordedShell, APathLongerThanItsLengthByteIsNeverSent) {
    // One character more than a length byte can hold; 256 would be stored as 0. The second call
    // shows that the limit covers object names as well as paths.
    std::string long_path(256, 'A');
    EXPECT_EQ(nw_create_directory(1, long_path.c_str(), 0xFF), NW_INVALID_PATH);
    EXPECT_EQ(nw_read_property(long_path.c_str(), 1, "IDENTIFICATION", 1, nullptr, nullptr, nullptr), NW_INVALID_PATH);
    EXPECT_TRUE(calls.empty());
}

TEST_F(RecordedShell, TextOutputsAreCutToTheCallersBuffer) {
    // Room for four characters and the terminator, so the 13-character path ends after "SYS:" and
    // the call still succeeds.
    char small[5] = "";
    answers = {Answer{0, 0, cat({{13}, text("SYS:USERS/JOE")}), nullptr}};
    EXPECT_EQ(nw_directory_path(1, small, sizeof small), 0);
    EXPECT_STREQ(small, "SYS:");
}

TEST_F(RecordedShell, RegisterCallsReadTheShellsTables) {
    uint8_t connections[32] = {};
    // The table is indexed by drive number, so drive 5 belongs to connection 2.
    connections[5] = 2;
    uint8_t servers[8 * 48] = {};
    // Connections count from 1 and entries are 48 bytes long, so the second entry, at offset 48,
    // is connection 2.
    std::memcpy(servers + 48, "SERVER2", 7);
    uint16_t connection = 0;
    uint8_t handle = 0;
    // The first answer supplies the connection table; the second returns the handle 7 in AL and
    // the drive status 0x01 in AH, which becomes the result of the wrapper.
    answers = {Answer{0, 0, {}, connections}, Answer{7, 0x01, {}, nullptr}};
    EXPECT_EQ(nw_drive_info(5, &connection, &handle), 0x01);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].ah, 0xEF);
    EXPECT_EQ(calls[0].al, 0x02);
    EXPECT_EQ(calls[1].ah, 0xE9);
    EXPECT_EQ(calls[1].al, 0x00);
    EXPECT_EQ(calls[1].dx, 5);
    EXPECT_EQ(connection, 2);
    EXPECT_EQ(handle, 7);

    calls.clear();
    answers = {Answer{1, 0, {}, nullptr}};
    EXPECT_EQ(nw_primary_connection(), 1);
    EXPECT_EQ(calls[0].ah, 0xF0);
    EXPECT_EQ(calls[0].al, 0x05);

    calls.clear();
    char name[48] = "KEEP";
    // Connection 0 makes the wrapper ask for the default first; the answer 2 then selects the
    // entry in the server table.
    answers = {Answer{2, 0, {}, nullptr}, Answer{0, 0, {}, servers}};
    EXPECT_EQ(nw_server_name(0, name, sizeof name), 0);  // the default connection
    EXPECT_STREQ(name, "SERVER2");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].ah, 0xF0);
    EXPECT_EQ(calls[0].al, 0x02);
    EXPECT_EQ(calls[1].ah, 0xEF);
    EXPECT_EQ(calls[1].al, 0x04);

    std::strcpy(name, "KEEP");
    answers = {Answer{0, 0, {}, servers}};
    EXPECT_EQ(nw_server_name(3, name, sizeof name), 0xFF);  // an empty entry
    // Connection 9 lies beyond the eight entries of the table and gets the same 0xFF as an empty
    // one.
    EXPECT_EQ(nw_server_name(9, name, sizeof name), 0xFF);
    EXPECT_STREQ(name, "KEEP");
}

TEST(SwapBytes, WordsAndLongsReverse) {
    EXPECT_EQ(swap_word(0x1065), 0x6510);
    // The four bytes 10 65 4B C6 come out as C6 4B 65 10; swapping twice gives the value back, so
    // one function serves both directions.
    EXPECT_EQ(swap_long(0x10654BC6), 0xC64B6510u);
    EXPECT_EQ(swap_long(swap_long(0xDEADBEEF)), 0xDEADBEEFu);
}

// The emulated shell reading literal request buffers.
using EmulatedShellBytes = NetwareTest;

TEST_F(EmulatedShellBytes, RepliesAreWrittenByteForByte) {
    use_server_drives();
    go_to('F', "\\USERS\\JOE");
    uint8_t handle = drive_handle();
    ASSERT_NE(handle, 0);

    uint8_t path_request[] = {0x02, 0x00, 0x01, handle};
    // The room word 0x01, 0x01 stands for 257, the size of the array without the word itself.
    uint8_t path_reply[2 + 257] = {0x01, 0x01};
    ASSERT_EQ(shell_request(0xE2, path_request, path_reply), 0);
    // Fourteen bytes are compared: the length byte 13 and the path, which has no terminator.
    EXPECT_EQ(Bytes(path_reply + 2, path_reply + 2 + 14), cat({{13}, text("SYS:USERS/JOE")}));

    Bytes scan = cat({{0x10, 0x00, 0x0F, 0xFF, 0xFF, handle, 0x06, 0x0A}, text("REPORT.TXT")});
    uint8_t reply[2 + 94] = {94, 0};
    ASSERT_EQ(shell_request(0xE3, scan.data(), reply), 0);
    // Has to match the time the fixture gives REPORT.TXT, just as the size bytes 0x04D2 below
    // stand for its 1234 bytes.
    uint32_t packed = packed_date_time(1990, 3, 5, 9, 7, 22);
    // The emulated shell reports the file's Unix owner as its object number, and the test expects
    // that to be the user running it.
    uid_t uid = geteuid();
    // Offsets into reply are two higher than in the reply fields because of the room word: the
    // name follows the 2-byte sequence and so starts at 4.
    EXPECT_EQ(Bytes(reply + 4, reply + 18), padded("REPORT.TXT", 14));
    EXPECT_EQ(Bytes(reply + 2, reply + 4), (Bytes{0x00, 0x00}));  // the first match
    EXPECT_EQ(reply[18], 0x20);                                 // archive
    EXPECT_EQ(reply[19], 0x00);
    EXPECT_EQ(Bytes(reply + 20, reply + 24), (Bytes{0x00, 0x00, 0x04, 0xD2}));
    EXPECT_EQ(Bytes(reply + 28, reply + 32),
              (Bytes{uint8_t(packed >> 24), uint8_t(packed >> 16), uint8_t(packed >> 8), uint8_t(packed)}));
    EXPECT_EQ(Bytes(reply + 32, reply + 36),
              (Bytes{uint8_t(uid >> 24), uint8_t(uid >> 16), uint8_t(uid >> 8), uint8_t(uid)}));
    EXPECT_EQ(Bytes(reply + 36, reply + 40), zeros(4));  // never archived
}

TEST_F(EmulatedShellBytes, MalformedBuffersAreRefused) {
    use_server_drives();
    go_to('F', "\\");
    // A handle from the current drive, so that a bad handle is not what gets these requests
    // refused.
    uint8_t h = drive_handle();
    uint8_t room[2 + 257] = {0x01, 0x01};
    // Ten bytes of room, where a scan reply takes 94.
    uint8_t small_room[2 + 10] = {10, 0};
    struct Case {
        const char* name;
        Bytes request;
        uint8_t* reply;
        uint8_t function;
    } cases[] = {
        {"path runs past the length", {0x05, 0x00, 0x13, h, '_', 0x09, 'A', 'B'}, room, 0xE2},
        {"empty request", {0x00, 0x00}, room, 0xE2},
        {"unknown subfunction", {0x02, 0x00, 0x77, h}, room, 0xE2},
        {"reply room too small for a scan", cat({{0x08, 0x00, 0x0F, 0xFF, 0xFF, h, 0x06, 0x01}, text("*")}),
         small_room, 0xE3},
    };
    // In the first row the length 5 leaves one byte after the four leading fields, while the path
    // claims nine; the shell must go by the length word and refuse.
    for (const Case& k : cases) EXPECT_EQ(shell_request(k.function, k.request.data(), k.reply), 0xFF) << k.name;
}
