// The configuration record after each edit of the form, as the second reader
// finds it in the Workstation Catalog: the bytes the edit meant changed and
// every other byte as it was, the containers sound, and the tapes of the
// active rotation (key 9) gone only with a new archive ID.
#include <gtest/gtest.h>

#include "common/config_edits.h"
#include "common/menu_session.h"
#include "platform/isam_interop/catalog_reading.h"

namespace {

constexpr std::uint32_t config_position = 518;
constexpr int active_rotation_member = 9 - 7;

struct Seen {
    RecordBytes record;
    std::size_t active = 0;
};

Seen read_seen(const MenuSession& s, const std::string& where) {
    Findings f;
    Catalog c = read_catalog(s.work / "ws" / "c" / "OVX", f);
    EXPECT_TRUE(f.problems.empty()) << where << "\n" << f.text();
    check_keys(c, where + ": ");
    Seen out;
    const VarView& data = c.var.at("ASDB.RVK");
    auto record = data.records.find(config_position);
    if (record == data.records.end()) {
        ADD_FAILURE() << where << ": no record at 518";
        return out;
    }
    out.record = record->second;
    const IndexView& index = c.index.at("ASNX.RVK");
    auto keys = index.keys.find(active_rotation_member);
    out.active = keys == index.keys.end() ? 0 : keys->second.size();
    return out;
}

TEST(ConfigEdits, TheSecondReaderFindsEachEditAndNothingElse) {
    for (const ConfigEdit& edit : config_edits()) {
        SCOPED_TRACE(edit.name);
        MenuSession s;
        if (!s.build(std::string("interop-") + edit.name, config_fixture())) GTEST_SKIP() << "the tools are not built";
        const Seen before = read_seen(s, "before");
        ASSERT_EQ(before.record.size(), 272u);
        ASSERT_EQ(before.active, 4u);
        ASSERT_EQ(s.menu(config_edit_script(edit)), 0) << s.screens();
        const Seen after = read_seen(s, "after");
        RecordBytes expected = before.record;
        edit.expect(expected);
        ASSERT_EQ(after.record.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(int(after.record[i]), int(expected[i])) << "byte " << i;
        EXPECT_EQ(after.active, edit.retires ? 0u : 4u);
    }
}

}  // namespace
