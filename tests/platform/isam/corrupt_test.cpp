// Damaged files: every refusal on opening gives its number; damage inside a
// tree, a space or a chain gives an error or the fatal exit, never a crash, a
// hang or a sequence of keys without end, and the checker finds it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/le.h"
#include "isam_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

enum class Kind { fixed, variable, index };

// A file of each kind with enough in it to have free records, free spaces and
// a tree of three levels (leaves, inner nodes, root).
void build(Kind kind, const std::string& f) {
    isam_init(6, 32, 4);
    if (kind == Kind::fixed) {
        isam_create_data(1, f.c_str(), 16, 1048, 2);
        IsamPos a = isam_new_record(1), b = isam_new_record(1);
        isam_new_record(1);
        isam_free_record(1, a);
        isam_free_record(1, b);
    } else if (kind == Kind::variable) {
        isam_create_data(1, f.c_str(), 2, 1048, 6);
        std::vector<IsamPos> p;
        for (int i = 0; i < 400; ++i) p.push_back(isam_new_vrecord(1, 10 + i % 50));
        for (int i = 0; i < 400; i += 2) isam_free_vrecord(1, p[static_cast<std::size_t>(i)]);
    } else {
        isam_create_index(1, f.c_str(), 8, 0, 0, 2, 1048, 2);
        isam_create_member(1, 12, 0, 1, 1);
        for (IsamPos i = 1; i <= 2000; ++i) {
            unsigned char key[12] = {};
            put_u32_high_first(key, i * 2654435761u);
            isam_add_key(1, key, i, 0);
            isam_add_key(2, key, i, 0);
        }
    }
    isam_stop();
}

std::uint32_t root_of(const Bytes& b, int block) { return get_u32(b.data() + 64 * block + 40); }
// The first child of the root, a leaf-level node reached through it, and so on.
std::uint32_t first_child(const Bytes& b, std::uint32_t node) { return get_u32(b.data() + node + 14); }

struct Refusal {
    const char* name;
    Kind kind;
    std::function<void(Bytes&)> damage;
    int error;
};

const Refusal refusals[] = {
    {"UnknownKind", Kind::index, [](Bytes& b) { put_u16(&b[10], 3); }, ISAM_DAMAGED},
    {"NodeSizeTooLarge", Kind::index, [](Bytes& b) { put_u16(&b[2], 1024); }, ISAM_NODE_TOO_LARGE},
    {"NodeSizeTooSmall", Kind::variable, [](Bytes& b) { put_u16(&b[2], 256); }, ISAM_NODE_TOO_SMALL},
    {"Version", Kind::fixed, [](Bytes& b) { put_u16(&b[0], 96); }, ISAM_BAD_VERSION},
    {"MemberKeyTooLong", Kind::index, [](Bytes& b) { put_u16(&b[64 + 58], 65); }, ISAM_KEY_TOO_LONG},
    {"UpdateMark99", Kind::variable, [](Bytes& b) { b[16] = 99; }, ISAM_DAMAGED},
    {"OtherUpdateMark", Kind::fixed, [](Bytes& b) { b[16] = 1; }, ISAM_BAD_MARK},
    {"MemberUpdateMark", Kind::index, [](Bytes& b) { b[64 + 16] = 99; }, ISAM_DAMAGED},
    {"TooManyMembers", Kind::index, [](Bytes& b) { put_u16(&b[60], 32); }, ISAM_BAD_MEMBER},
    {"HostClaimsToBeAMember", Kind::index, [](Bytes& b) { put_u16(&b[62], 1); }, ISAM_BAD_MEMBER},
    {"MemberWithAnotherNumber", Kind::index, [](Bytes& b) { put_u16(&b[64 + 62], 2); }, ISAM_BAD_MEMBER},
    {"KeyType", Kind::index, [](Bytes& b) { b[17] = 1; }, ISAM_BAD_KEY_TYPE},
    {"FixedRecordTooShort", Kind::fixed, [](Bytes& b) { put_u16(&b[4], 4); }, ISAM_RECORD_TOO_SHORT},
    {"CapacityOtherThanComputed", Kind::index, [](Bytes& b) { put_u16(&b[56], 30); }, ISAM_DAMAGED},
    {"LogicalEndPastPhysicalEnd", Kind::fixed, [](Bytes& b) { put_u32(&b[28], get_u32(&b[32]) + 1); }, ISAM_DAMAGED},
    {"TruncatedBeforeLogicalEnd", Kind::index, [](Bytes& b) { b.resize(get_u32(&b[28]) - 100); }, ISAM_DAMAGED},
    {"ShorterThanAHeader", Kind::variable, [](Bytes& b) { b.resize(40); }, ISAM_DAMAGED},
    {"Empty", Kind::fixed, [](Bytes& b) { b.clear(); }, ISAM_DAMAGED},
};

class RefusalTest : public IsamTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, OpeningGivesItsNumber) {
    std::string f = path("bad");
    build(GetParam().kind, f);
    Bytes b = file_bytes(f);
    GetParam().damage(b);
    write_file_bytes(f, b);
    ASSERT_EQ(isam_init(6, 32, 4), 0);
    EXPECT_EQ(isam_open(1, f.c_str(), ISAM_SHARED), GetParam().error);
    EXPECT_EQ(isam_error(), GetParam().error);
    EXPECT_FALSE(faults(f).empty());
}

INSTANTIATE_TEST_SUITE_P(Files, RefusalTest, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

struct Damage {
    const char* name;
    Kind kind;
    std::function<void(Bytes&)> damage;
};

const Damage damages[] = {
    {"LeafLinkedToItself", Kind::index,
     [](Bytes& b) {
         std::uint32_t leaf = first_child(b, first_child(b, root_of(b, 0)));
         put_u32(&b[leaf], leaf);
     }},
    {"LeafLinkedBackToTheFirst", Kind::index,
     [](Bytes& b) {
         std::uint32_t first = first_child(b, first_child(b, root_of(b, 1)));
         std::uint32_t second = get_u32(&b[first]);
         put_u32(&b[second], first);
     }},
    {"InnerNodePointingToTheRoot", Kind::index,
     [](Bytes& b) { put_u32(&b[first_child(b, root_of(b, 0)) + 14], root_of(b, 0)); }},
    {"CountTooLarge", Kind::index, [](Bytes& b) { put_u16(&b[root_of(b, 0) + 8], 200); }},
    {"BytesUsedOutOfStep", Kind::index, [](Bytes& b) { put_u16(&b[root_of(b, 1) + 10], 7); }},
    {"LeafFlag", Kind::index, [](Bytes& b) { b[first_child(b, first_child(b, root_of(b, 0))) + 12] = 2; }},
    {"NodeOfAnotherMember", Kind::index, [](Bytes& b) { b[root_of(b, 0) + 13] = 1; }},
    {"RootPastTheEnd", Kind::index, [](Bytes& b) { put_u32(&b[40], 0x7FFFFE00u); }},
    {"RootOffANodeBoundary", Kind::index, [](Bytes& b) { put_u32(&b[64 + 40], root_of(b, 1) + 3); }},
    {"KeysOutOfOrder", Kind::index,
     [](Bytes& b) {
         std::uint32_t leaf = first_child(b, first_child(b, root_of(b, 0)));
         std::swap_ranges(&b[leaf + 14 + 4], &b[leaf + 14 + 12], &b[leaf + 14 + 12 + 4]);
     }},
    {"SpaceIndexNodeMarkGone", Kind::variable, [](Bytes& b) { put_u16(&b[root_of(b, 0) - 6], 0xFAFA); }},
    {"FreeSpaceMarkedInUse", Kind::variable,
     [](Bytes& b) {
         // The first free space is the first record (freed first).
         put_u16(&b[512], 0xFAFA);
     }},
    {"SpaceLengthPastTheEnd", Kind::variable, [](Bytes& b) { put_u16(&b[512 + 2], 0xFFF0); }},
    {"DeleteChainCycle", Kind::fixed, [](Bytes& b) { put_u32(&b[get_u32(&b[24]) + 1], get_u32(&b[24])); }},
    {"DeleteChainOutsideTheFile", Kind::fixed, [](Bytes& b) { put_u32(&b[24], 0x10000); }},
    {"RecordCountWrong", Kind::fixed, [](Bytes& b) { put_u32(&b[20], 9); }},
    // The kit opens these (a fixed file's node size is not judged, a blank
    // member slot is an undefined key); the checker must not call them sound.
    {"FixedNodeSize1", Kind::fixed, [](Bytes& b) { put_u16(&b[2], 1); }},
    {"FirstMemberZeroed", Kind::index, [](Bytes& b) { std::fill(&b[64], &b[128], 0); }},
};

// Every operation on the damaged file; sequences of keys are bounded by what
// the file can hold, so a longer one is a loop.
void exercise(Kind kind, const std::string& f) {
    if (isam_open(1, f.c_str(), ISAM_SHARED) != 0) return;
    unsigned char key[12] = {}, out[12], buf[100] = {};
    if (kind == Kind::index) {
        for (int keyno : {1, 2}) {
            int steps = 0;
            for (IsamPos p = isam_first_key(keyno, out); p != 0; p = isam_next_key(keyno, out)) ASSERT_LT(++steps, 3000);
            steps = 0;
            for (IsamPos p = isam_last_key(keyno, out); p != 0; p = isam_prev_key(keyno, out)) ASSERT_LT(++steps, 3000);
            for (IsamPos i = 1; i < 400; i += 7) {
                put_u32_high_first(key, i * 2654435761u);
                isam_find_equal(keyno, key);
                isam_find_gt(keyno, key, out);
                isam_add_key(keyno, key, 5000 + i, 0);
                isam_delete_key(keyno, key, i);
            }
        }
    } else if (kind == Kind::variable) {
        for (int i = 0; i < 50; ++i) {
            IsamPos p = isam_new_vrecord(1, 5 + i);
            isam_write_vrecord(1, p, buf, 5);
            isam_read_vrecord(1, 518, buf, sizeof buf);
            isam_free_vrecord(1, 518 + static_cast<IsamPos>(i) * 16);
        }
    } else {
        for (int i = 0; i < 5; ++i) isam_new_record(1);
        isam_free_record(1, 128);
        isam_read_record(1, 160, buf);
    }
    isam_close(1, 0);
}

class DamageTest : public IsamTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamageTest, GivesAnErrorOrTheFatalExitAndTheCheckerFindsIt) {
    std::string f = path("bad");
    build(GetParam().kind, f);
    Bytes b = file_bytes(f);
    GetParam().damage(b);
    write_file_bytes(f, b);
    EXPECT_FALSE(faults(f).empty());
    ASSERT_EQ(isam_init(6, 32, 4), 0);
    exercise(GetParam().kind, f);
}

INSTANTIATE_TEST_SUITE_P(Files, DamageTest, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

// Damage to one tree shows as the fatal exit of the first call that meets it.
TEST_F(IsamTest, DamageInsideATreeEndsInTheFatalExit) {
    std::string f = path("bad");
    build(Kind::index, f);
    Bytes b = file_bytes(f);
    put_u16(&b[root_of(b, 0) + 8], 200);
    write_file_bytes(f, b);
    ASSERT_EQ(isam_init(6, 32, 4), 0);
    ASSERT_EQ(isam_open(1, f.c_str(), ISAM_SHARED), 0);
    unsigned char out[12];   // room for either key
    EXPECT_EQ(isam_first_key(1, out), 0u);
    EXPECT_NE(last_fatal(), 0);
    EXPECT_EQ(isam_error(), last_fatal());
    clear_fatal();
    EXPECT_NE(isam_first_key(2, out), 0u);   // the other key is whole
    EXPECT_EQ(last_fatal(), 0);
}

// Without a handler the program ends there: the message, exit code 0.
TEST_F(IsamTest, WithoutAHandlerTheFatalErrorEndsTheProgram) {
    std::string f = path("bad"), said = path("stdout");
    build(Kind::index, f);
    Bytes b = file_bytes(f);
    put_u16(&b[root_of(b, 0) + 8], 200);
    write_file_bytes(f, b);
    EXPECT_EXIT(
        {
            std::freopen(said.c_str(), "w", stdout);
            isam_set_fatal_handler(nullptr);
            isam_init(6, 32, 4);
            isam_open(1, f.c_str(), ISAM_SHARED);
            unsigned char out[8];
            isam_first_key(1, out);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    Bytes text = file_bytes(said);
    EXPECT_EQ(std::string(text.begin(), text.end()), "\nc-tree fatal error #202.");
}

// A program that ends with an unshared opening still open goes as if killed:
// it ends cleanly, with nothing left behind in memory, and its changes stay
// marked, so that the next opening refuses the file.
TEST_F(IsamTest, AProgramThatEndsWithAFileOpenLeavesItMarked) {
    std::string f = path("left_open");
    EXPECT_EXIT(
        {
            isam_init(6, 32, 4);
            isam_create_data(1, f.c_str(), 16, 1048, 0);
            isam_new_record(1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(isam_open(1, f.c_str(), 0), ISAM_DAMAGED);
}

// A change that meets damage inside a tree is left half done: the update mark
// is set when the fatal exit comes, on a shared opening too, and stays through
// the close, so that the next opening refuses the file. A read changes nothing.
std::string marked_file;
int mark_at_fatal = -1;
void note_mark(int) { mark_at_fatal = file_bytes(marked_file)[16]; }

TEST_F(IsamTest, AChangeThatMeetsDamageInsideATreeLeavesTheMarkSet) {
    std::string f = path("bad");
    build(Kind::index, f);
    Bytes b = file_bytes(f);
    put_u16(&b[root_of(b, 0) + 8], 200);
    marked_file = f;
    unsigned char key[12] = {1, 2, 3}, out[12];
    for (int mode : {ISAM_SHARED, ISAM_PERMANENT}) {
        SCOPED_TRACE(mode);
        write_file_bytes(f, b);
        isam_set_fatal_handler(note_mark);
        ASSERT_EQ(isam_init(6, 32, 4), 0);
        ASSERT_EQ(isam_open(1, f.c_str(), mode), 0);
        EXPECT_EQ(isam_first_key(1, out), 0u);
        EXPECT_EQ(mark_at_fatal, 0);
        EXPECT_EQ(isam_add_key(1, key, 77, 0), 202);   // fatal: the root's entry count
        EXPECT_EQ(mark_at_fatal, 99);
        EXPECT_EQ(isam_add_key(2, key, 77, 0), 0);   // the other key is whole; the file stays marked
        EXPECT_EQ(file_bytes(f)[16], 99);
        ASSERT_EQ(isam_close(1, 0), 0);
        EXPECT_EQ(isam_open(1, f.c_str(), mode), ISAM_DAMAGED);
        isam_stop();

        // Without a handler the program ends inside the change, the mark set.
        write_file_bytes(f, b);
        EXPECT_EXIT(
            {
                std::freopen("/dev/null", "w", stdout);
                isam_set_fatal_handler(nullptr);
                isam_init(6, 32, 4);
                isam_open(1, f.c_str(), mode);
                isam_add_key(1, key, 77, 0);
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(file_bytes(f)[16], 99);
    }
}

}  // namespace
