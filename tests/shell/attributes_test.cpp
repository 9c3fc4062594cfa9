// The logical attribute table and its choice by video mode.
#include <gtest/gtest.h>

#include "platform/video/screen.h"
#include "shell/attributes.h"

namespace {

TEST(Attributes, PairsChosenByVideoMode) {
    struct Case {
        int logical, mono, colour;
    };
    // Both ends of the table, every column of it, and the entries in use.
    const Case cases[] = {
        {0, 0x07, 0x07},  {1, 0x07, 0x17},  {2, 0x70, 0x71},  {3, 0x0F, 0x1F},
        {4, 0x8F, 0xCE},  {6, 0x87, 0x4F},  {13, 0x00, 0x11}, {17, 0x07, 0x13},
        {18, 0x70, 0x14}, {22, 0x00, 0x00}, {31, 0x70, 0x74}, {32, 0x70, 0x71},
        {33, 0x7F, 0x7E}, {34, 0xF0, 0x74}, {35, 0x70, 0x2F}, {36, 0x07, 0x17},
        {38, 0x07, 0x17}, {39, 0x87, 0x97}, {41, 0x8F, 0x9F}, {42, 0x0F, 0x1E},
        {44, 0x09, 0x1A}, {46, 0x07, 0x18}, {47, 0x87, 0x98}, {53, 0x89, 0x9A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logical);
        // Modes 0, 2 and 7 share the mono column: entry 4 gives 0x8F in each of them and 0xCE in
        // mode 3.
        for (int mode : {0, 2, 7}) EXPECT_EQ(video_attribute_in_mode(c.logical, mode), c.mono);
        EXPECT_EQ(video_attribute_in_mode(c.logical, 3), c.colour);
    }
}

TEST(Attributes, OutsideTheTableIsRefused) {
    // The last entry is 53, so 54 is the first number past the table.
    for (int logical : {-1, 54, 255})
        EXPECT_EQ(video_attribute_in_mode(logical, 3), -1) << logical;
}

TEST(Attributes, TheKitMapFollowsTheCurrentMode) {
    // The mode is shared by the whole program, so it is put back at the end. The same logical
    // attribute gives two values with nothing installed in between, so the mode must be looked up
    // at each call.
    int saved = video_mode();
    set_video_mode(7);
    EXPECT_EQ(video_attribute(ATTR_MESSAGE), 0x87);
    set_video_mode(3);
    EXPECT_EQ(video_attribute(ATTR_MESSAGE), 0x4F);
    set_video_mode(saved);
}

}  // namespace
