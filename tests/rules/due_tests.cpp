// The checkpoint and save criteria of the governing rule, and the migration
// criterion the engines and the Eligible tagging share.
#include <string>

#include "catalog/rule_record.h"
#include "rules/due.h"
#include "rules/rule_lookup.h"
#include "history_fixture.h"

namespace {

// Periods and file times here are in seconds, so 36 * hour is 129600.
constexpr std::int32_t hour = 3600;

// Tries the rule value alone, with plain numbers in place of a file and its record. The period
// rows sit on the boundary: 36 hours unchanged is due and one second less is not. Without a change
// neither kind of period is due, however long the time.
TEST(ValueDue, EachRuleValueAgainstHowTheFileStands) {
    const struct {
        std::int32_t value;
        bool changed;
        std::int64_t unchanged, since_copy;
        bool due;
    } cases[] = {
        {rule_never, true, 1000000, 1000000, false},
        {rule_unused, true, 1000000, 1000000, false},
        {rule_on_demand, true, 1000000, 1000000, false},
        {rule_always, false, 0, 0, true},
        {rule_on_change, true, 0, 0, true},
        {rule_on_change, false, 1000000, 1000000, false},
        {36 * hour, true, 36 * hour, 0, true},       // After: unchanged long enough
        {36 * hour, true, 36 * hour - 1, 0, false},
        {36 * hour, false, 100 * hour, 0, false},
        {-24 * hour, true, 0, 24 * hour, true},      // Every: the newest copy old enough
        {-24 * hour, true, 0, 24 * hour - 1, false},
        {-24 * hour, false, 0, 100 * hour, false},
    };
    for (const auto& c : cases) {
        DueState s;
        s.changed = c.changed;
        s.unchanged = c.unchanged;
        s.since_copy = c.since_copy;
        EXPECT_EQ(value_due(c.value, s), c.due) << c.value << " " << c.changed << " " << c.unchanged;
    }
    // Whether a copy is allowed is a separate question from whether it is due: On Demand is not
    // due by itself, yet a copy may be made.
    EXPECT_FALSE(copy_allowed(rule_never));
    EXPECT_TRUE(copy_allowed(rule_on_demand));
}

// Gives each file name a rule of its own, so the name a test passes in picks the criterion under
// test.
class Due : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        add_own_rule("\\D", "CHANGE.TXT", rule_on_change, rule_on_change, rule_never);
        add_own_rule("\\D", "AFTER.TXT", 36 * hour, 36 * hour, rule_never);
        add_own_rule("\\D", "DEMAND.TXT", rule_on_demand, rule_on_demand, rule_never);
        add_own_rule("\\D", "ALWAYS.TXT", rule_always, rule_always, rule_never);
        rule_context("\\D");
        DueContext c;
        c.now = now;
        // The tests count against this number: a record with one save copy is still short of it.
        c.save_copies = 2;
        set_due_context(c);
    }
    DueFile file(std::int32_t modified) {
        DueFile f;
        f.modified = modified;
        f.size = 10;
        return f;
    }
    // A fixed time keeps the results independent of the clock; SetUp can already use it because
    // members are initialised before it runs.
    const std::int32_t now = 900000000;
};

TEST_F(Due, ANewOrChangedVersionIsDueAndACopiedOneIsNot) {
    // The two ages lie on either side of the 36 hours of AFTER.TXT: 48 hours is long enough, one
    // hour is not.
    const std::int32_t old = now - 48 * hour, fresh = now - hour;
    FileRecord checkpointed;
    // A copy time equal to the file's modified time means that version is already copied, so a row
    // with the same record and a fresh time is due again.
    checkpointed.last_checkpoint = old;
    FileRecord saved;
    saved.last_save = old;
    const struct {
        const char* name;
        // A null record stands for a file the catalog does not know yet, which counts as new.
        const FileRecord* record;
        std::int32_t modified;
        bool checkpoint, save;
    } cases[] = {
        {"CHANGE.TXT", nullptr, fresh, true, true},
        {"CHANGE.TXT", &checkpointed, old, false, true},   // a checkpoint is no save copy
        {"CHANGE.TXT", &saved, old, false, true},          // fewer save copies than "Save Copies:"
        {"CHANGE.TXT", &saved, fresh, true, true},
        {"AFTER.TXT", nullptr, fresh, false, false},       // changed an hour ago only
        {"AFTER.TXT", nullptr, old, true, true},
        {"DEMAND.TXT", nullptr, old, false, false},
        {"ALWAYS.TXT", &checkpointed, old, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkpoint_due(c.name, c.record, file(c.modified)), c.checkpoint) << c.name << " " << c.modified;
        EXPECT_EQ(save_due(c.name, c.record, file(c.modified)), c.save) << c.name << " " << c.modified;
    }
}

// ALWAYS.TXT is due under its rule whatever its age, so a refusal here comes from the state of the
// file and not from the rule.
TEST_F(Due, PhantomsMigratedFilesAndDirectoriesAreNeverCopied) {
    FileRecord migrated;
    migrated.state = file_state_migrated;
    DueFile phantom = file(now - 48 * hour);
    phantom.phantom = true;
    DueFile directory = file(now - 48 * hour);
    directory.regular = false;
    EXPECT_FALSE(checkpoint_due("ALWAYS.TXT", &migrated, file(now - 48 * hour)));
    EXPECT_FALSE(save_due("ALWAYS.TXT", nullptr, phantom));
    EXPECT_FALSE(checkpoint_due("ALWAYS.TXT", nullptr, directory));
}

TEST_F(Due, MigrationNeedsTheSaveCopiesAndAFileNotKeptOut) {
    FileRecord r;
    r.save_copies = 1;
    EXPECT_EQ(migration_due("ALWAYS.TXT", "\\D\\ALWAYS.TXT", r), 0u);
    r.save_copies = 2;
    r.state = file_state_excluded;
    EXPECT_EQ(migration_due("ALWAYS.TXT", "\\D\\ALWAYS.TXT", r), 0u);

    // The reasons, in the order the criterion asks, as Eligible and the
    // rules editor show them; "Save Copies:" comes from the caller.
    const struct {
        std::uint8_t state;
        std::int16_t save_copies;
        // The number passed in decides, not the 2 set in the context: one save copy is too few
        // when 2 are asked, but with 1 asked the check goes on to the rule.
        int asked;
        MigrationDueReason reason;
    } cases[] = {
        {file_state_excluded, 0, 2, MigrationDueReason::excluded},
        {file_state_migrated, 5, 2, MigrationDueReason::migrated},
        {0, 1, 2, MigrationDueReason::too_few_saves},
        {0, 1, 1, MigrationDueReason::rule},  // the rule says Never
    };
    for (const auto& c : cases) {
        FileRecord f;
        f.state = c.state;
        f.save_copies = c.save_copies;
        const MigrationDueVerdict v = migration_due_verdict("ALWAYS.TXT", "\\D\\ALWAYS.TXT", f, c.asked);
        EXPECT_EQ(v.reason, c.reason) << int(c.state) << " " << c.save_copies;
        EXPECT_EQ(v.bytes, 0u);
        // The nested migration verdict is compared only where the criterion got as far as the
        // rule.
        if (c.reason == MigrationDueReason::rule) {
            EXPECT_EQ(v.migration.reason, MigrationReason::kept_by_rule);
        }
    }
}

}  // namespace
