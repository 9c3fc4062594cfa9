// The rule context and find_rule: own rules, nearer directories, specificity.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "rules/rule_lookup.h"
#include "rules/rule_values.h"
#include "history_fixture.h"

namespace {

using RuleLookup = HistoryTest;

// The starname of the rule that governs name, "-" for none; the Save value
// tells rules of the same starname apart.
struct Found {
    std::string starname;
    std::int32_t save;
    bool own;
};

Found lookup(const char* name) {
    const RuleRecord* r = find_rule(name);
    if (!r) return {"-", 0, false};
    return {from_name_field(r->starname), r->save, own_rule_position() != 0};
}

TEST_F(RuleLookup, NearerDirectoriesAndSpecificityDecide) {
    add_default_rule("\\", "*.*", 0, 100, 0);
    add_default_rule("\\D", "*.*", 0, 200, 0);
    add_default_rule("\\D", "*.BAK", 0, 300, 0);
    add_default_rule("\\D\\OWN", "*.*", 0, 400, 0);
    dir_number("\\D\\SUB");  // registered, with no rules of its own

    struct Case {
        const char* dir;
        const char* name;
        const char* starname;
        std::int32_t save;
    } cases[] = {
        {"\\D", "X.BAK", "*.BAK", 300},
        {"\\D", "X.TXT", "*.*", 200},
        {"\\D", "README", "*.*", 200},
        {"\\D\\SUB", "X.BAK", "*.BAK", 300},  // inherits both, in the same order
        {"\\D\\SUB", "Y.TXT", "*.*", 200},
        {"\\D\\OWN", "X.BAK", "*.*", 400},    // the nearer directory is searched first
        {"\\", "X.BAK", "*.*", 100},
        {"\\ELSE", "X.BAK", "*.*", 100},      // not registered: the root's rules
        {"C:\\D\\SUB", "X.BAK", "*.BAK", 300},  // a drive prefix is ignored
        {"\\D\\SUB\\", "X.BAK", "*.BAK", 300},
    };
    for (const Case& c : cases) {
        rule_context(c.dir);
        Found f = lookup(c.name);
        EXPECT_EQ(f.starname, c.starname) << c.dir << " " << c.name;
        EXPECT_EQ(f.save, c.save) << c.dir << " " << c.name;
        EXPECT_FALSE(f.own) << c.dir << " " << c.name;
    }
}

TEST_F(RuleLookup, AFilesOwnRuleOverridesEveryDefaultRule) {
    add_default_rule("\\D", "*.*", 0, 200, 0);
    add_default_rule("\\D", "X.BAK", 0, 300, 0);  // as specific as a default rule gets
    std::uint32_t own = add_own_rule("\\D", "X.BAK", rule_never, 500, rule_never);
    rule_context("\\D");
    Found f = lookup("X.BAK");
    EXPECT_EQ(f.save, 500);
    EXPECT_EQ(own_rule_position(), own);
    // The own rule belongs to its directory only.
    dir_number("\\D\\SUB");
    rule_context("\\D\\SUB");
    f = lookup("X.BAK");
    EXPECT_EQ(f.save, 300);
}

TEST_F(RuleLookup, ExactStarnameCountsAsOwnAndEqualSpecificityTakesTheLaterRule) {
    add_default_rule("\\", "*.*", 0, 100, 0);
    add_default_rule("\\OVX", "COMMANDS", rule_never, rule_never, rule_never);
    add_default_rule("\\OVX", "A*.*", 0, 600, 0);   // specificity 1
    add_default_rule("\\OVX", "*.A*", 0, 700, 0);   // specificity 1, later in key order
    rule_context("\\OVX");

    EXPECT_EQ(lookup("COMMANDS").save, rule_never);
    EXPECT_NE(own_rule_position(), 0u);
    EXPECT_EQ(lookup("COMMANDS.X").save, 100);
    EXPECT_EQ(own_rule_position(), 0u);
    EXPECT_EQ(lookup("AB.AX").save, 700);
    EXPECT_EQ(lookup("AB.X").save, 600);
    EXPECT_EQ(lookup("B.AX").save, 700);
}

TEST_F(RuleLookup, AnExactStarnameOfADirectoryAboveIsInheritedNotOwn) {
    add_default_rule("\\", "*.*", 0, 100, 0);
    add_default_rule("\\OVX", "COMMANDS", rule_never, 200, rule_never);
    dir_number("\\OVX\\SUB");
    rule_context("\\OVX\\SUB");
    EXPECT_EQ(lookup("COMMANDS").save, 200);
    EXPECT_EQ(own_rule_position(), 0u);
    EXPECT_FALSE(found_rule_keyed_by_name());
    rule_context("\\OVX");
    EXPECT_EQ(lookup("COMMANDS").save, 200);
    EXPECT_NE(own_rule_position(), 0u);
    EXPECT_FALSE(found_rule_keyed_by_name());   // a default rule's key: zeros
}

TEST_F(RuleLookup, TheMatchingRulesAreVisitedInTheOrderFindRuleTriesThem) {
    add_default_rule("\\", "*.*", 0, 100, 0);
    add_default_rule("\\D", "*.*", 0, 200, 0);
    add_default_rule("\\D", "*.BAK", 0, 300, 0);
    add_default_rule("\\D", "*.TXT", 0, 350, 0);
    add_default_rule("\\D\\E", "X*.*", 0, 400, 0);
    add_own_rule("\\D\\E", "X.BAK", 0, 500, 0);
    rule_context("\\D\\E");
    std::vector<std::pair<std::int32_t, int>> seen;   // (save, level)
    visit_matching_rules("X.BAK", [&](const RuleMatch& m) {
        seen.push_back({m.rule->save, m.level});
        return true;
    });
    const std::vector<std::pair<std::int32_t, int>> expected = {{500, 2}, {400, 2}, {300, 1}, {200, 1}, {100, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(lookup("X.BAK").save, 500);
    EXPECT_TRUE(found_rule_keyed_by_name());
    EXPECT_EQ(rule_context_levels(), 3);
}

TEST_F(RuleLookup, NoMatchingRuleAndTheContextIsReplaced) {
    add_default_rule("\\", "*.BAK", 0, 100, 0);
    add_default_rule("\\D", "*.TXT", 0, 200, 0);
    rule_context("\\D");
    EXPECT_EQ(lookup("X.TXT").save, 200);
    EXPECT_EQ(lookup("X.DOC").starname, "-");
    EXPECT_EQ(own_rule_position(), 0u);
    rule_context("\\");
    EXPECT_EQ(lookup("X.TXT").starname, "-");
    EXPECT_EQ(lookup("X.BAK").save, 100);
}

TEST_F(RuleLookup, AnUnregisteredDirectoryDoesNotTakeTheRulesOfNumberZero) {
    // The one path that holds number 0 has rules; a directory without a number
    // must not be taken for it.
    std::string zero = path_with_hash(0);
    ASSERT_EQ(dir_number(zero.c_str()), 0);
    add_default_rule("\\", "*.*", 0, 100, 0);
    add_default_rule(zero.c_str(), "*.*", 0, 900, 0);
    add_own_rule(zero.c_str(), "X.TXT", 0, 901, 0);

    rule_context("\\NOWHERE");
    EXPECT_EQ(lookup("X.TXT").save, 100);
    EXPECT_EQ(lookup("Y.TXT").save, 100);
    rule_context(zero.c_str());
    EXPECT_EQ(lookup("X.TXT").save, 901);
    EXPECT_EQ(lookup("Y.TXT").save, 900);
}

}  // namespace
