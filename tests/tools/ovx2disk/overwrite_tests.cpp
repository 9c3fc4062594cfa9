// "Overwrite File:" and the cases no setting overrides.
#include <gtest/gtest.h>

#include "engines/ovx2disk/overwrite.h"

namespace {

using S = OverwriteSetting;
using D = PlaceDecision;

PlaceState file_at(std::time_t modified, bool phantom = false)
{
    PlaceState p;
    p.exists = true;
    p.modified = modified;
    p.phantom = phantom;
    return p;
}

}  // namespace

TEST(Overwrite, SettingBytes)
{
    EXPECT_EQ(overwrite_setting('p'), S::prompt);
    EXPECT_EQ(overwrite_setting('o'), S::older);
    EXPECT_EQ(overwrite_setting('n'), S::never);
    EXPECT_EQ(overwrite_setting('a'), S::always);
    EXPECT_EQ(overwrite_setting('y'), S::always);
    EXPECT_EQ(overwrite_setting(0), S::prompt);
    EXPECT_EQ(overwrite_setting('A'), S::prompt);
}

TEST(Overwrite, Decisions)
{
    const std::time_t copy = 1000000, tagged = 2000000;
    PlaceState none, dir = file_at(5);
    dir.directory = true;
    const struct {
        S setting;
        PlaceState place;
        bool restoring;
        std::time_t tagged_at;
        D expected;
    } cases[] = {
        // Nothing there: every setting writes.
        {S::never, none, true, tagged, D::write},
        {S::prompt, none, false, 0, D::write},
        // A phantom is the file's own stand-in where it came from, but a
        // file like any other at a destination.
        {S::never, file_at(copy, true), true, tagged, D::write},
        {S::never, file_at(copy, true), false, 0, D::keep},
        {S::always, dir, true, 0, D::directory},
        {S::never, file_at(copy - 10), true, 0, D::keep},
        {S::always, file_at(copy + 10), true, 0, D::write},
        {S::prompt, file_at(copy + 10), true, 0, D::ask},
        {S::older, file_at(copy - 10), true, 0, D::write},
        {S::older, file_at(copy), true, 0, D::keep_newer},
        {S::older, file_at(copy + 10), true, 0, D::keep_newer},
        // Changed after the command file was written: kept unless asked.
        {S::always, file_at(tagged + 1), true, tagged, D::changed},
        {S::always, file_at(tagged), true, tagged, D::write},
        {S::prompt, file_at(tagged + 1), true, tagged, D::ask},
        {S::never, file_at(tagged + 1), true, tagged, D::keep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(place_decision(c.setting, c.place, copy, c.restoring, c.tagged_at), c.expected)
            << overwrite_setting_text(c.setting) << " modified " << c.place.modified << " restoring " << c.restoring;
}
