// Running out of memory in the criteria module ends the program with message
// 771. Allocation can be refused for this test binary.
#include <cstdio>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/dir_numbers.h"
#include "rules/rule_lookup.h"
#include "shell/messages.h"
#include "history_fixture.h"
#include "refused_allocation.h"

namespace {

void print_message(int, int, const char* line) { std::fprintf(stderr, "[%s]\n", line); }

using AllocationDeathTest = HistoryTest;

TEST_F(AllocationDeathTest, RunningOutOfMemoryEndsWithMessage771) {
    add_default_rule("\\", "*.*", 0, 0, 0);
    add_default_rule("\\D", "*.BAK", 0, 0, 0);
    const char* message = "771: Out of memory!   CRITERIA";
    // The table of registered paths, read for a path whose probe sequence is
    // too long to walk on disk.
    const std::vector<std::string> twins = paths_of_one_hash(40);
    for (int i = 0; i + 1 < static_cast<int>(twins.size()); ++i) dir_number(twins[i].c_str());
    EXPECT_EXIT(
        {
            install_message_handler(print_message);
            forget_dir_numbers();
            refuse_allocation = true;
            find_dir_number(twins.back().c_str());
        },
        ::testing::ExitedWithCode(0), message);
    // The rules of a directory.
    EXPECT_EXIT(
        {
            install_message_handler(print_message);
            find_dir_number("\\D");
            refuse_allocation = true;
            rule_context("\\D");
        },
        ::testing::ExitedWithCode(0), message);
}

}  // namespace
