// Text output, attributes, row moves, reading back and the cursor.
#include "wfc_fixture.h"

namespace wfc_test {
namespace {

class Output : public KitTest {
protected:
    // The three rows of a 3 x 5 window at row 10, column 10.
    static std::vector<std::string> rows() {
        // The text is read from the screen, not from the window, so a test using this has to place
        // its window at row 10, column 10.
        return {text_at(10, 10, 5), text_at(11, 10, 5), text_at(12, 10, 5)};
    }
};

TEST_F(Output, WrapClipAndScrollFollowTheOptionBits) {
    struct Case {
        const char* name;
        int options;
        const char* text;
        std::vector<std::string> rows;
        // Where the next character would go, which may be one past the last column or row.
        int csr_row, csr_col;
    };
    // Wrapping waits for the next character. After "vwxyz" the cursor rests at column 5 and
    // nothing scrolls; the Q then moves to a new row, scrolls the window and ends at column 1.
    // Without wrapping, "fgh" is dropped until the newline. With WN_NOSCROLL the cursor stops at
    // row 3, below the window, and the 4 is lost.
    const Case cases[] = {
        {"wraps", WN_WRAP, "abcdefgh", {"abcde", "fgh  ", "     "}, 1, 3},
        {"clips", 0, "abcdefgh\nxy", {"abcde", "xy   ", "     "}, 1, 2},
        {"fills the last cell without scrolling", WN_WRAP, "\n\nvwxyz", {"     ", "     ", "vwxyz"}, 2, 5},
        {"scrolls", WN_WRAP, "1\n2\n3\n4", {"2    ", "3    ", "4    "}, 2, 1},
        {"wrap on the last row scrolls", WN_WRAP, "\n\nvwxyzQ", {"     ", "vwxyz", "Q    "}, 2, 1},
        {"never scrolls", WN_WRAP | WN_NOSCROLL, "1\n2\n3\n4", {"1    ", "2    ", "3    "}, 3, 0},
        {"carriage return", WN_WRAP, "abc\rX", {"Xbc  ", "     ", "     "}, 0, 1},
        {"glyph codes", WN_WRAP, "\x10\x11\x18\x19\x1b", {"\x10\x11\x18\x19\x1b", "     ", "     "}, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w = plain(10, 10, 3, 5, c.options);
        ASSERT_EQ(set_wn(&w), 1);
        ASSERT_EQ(v_st(c.text, &w), 0);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(w.csr_row, c.csr_row);
        EXPECT_EQ(w.csr_col, c.csr_col);
        unset_wn(&w);
    }
}

TEST_F(Output, PlacedTextCentresAndRightAligns) {
    struct Case {
        int col;
        const char* text;
        const char* row;
    };
    // Column -1 centres and -2 aligns right. An odd spare column goes to the right: "abc" in ten
    // columns starts at (10 - 3) / 2 = 3. Text as wide as the window starts at column 0 either
    // way.
    const Case cases[] = {
        {-1, "ab", "    ab    "},  {-1, "abc", "   abc    "},   {-2, "ab", "        ab"},
        {3, "ab", "   ab     "},   {-1, "0123456789", "0123456789"}, {-2, "0123456789", "0123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << " " << c.text);
        Window w = plain(0, 0, 1, 10);
        ASSERT_EQ(set_wn(&w), 1);
        ASSERT_EQ(v_plst(0, c.col, c.text, &w), 0);
        EXPECT_EQ(text_at(0, 0, 10), c.row);
        unset_wn(&w);
    }
}

TEST_F(Output, PrintfCharactersAndRunsAdvanceTheCursor) {
    Window w = plain(0, 0, 4, 20);
    ASSERT_EQ(set_wn(&w), 1);
    // The result is the number of characters written: 5 for the number, 3 for the padded string
    // and 2 bars.
    EXPECT_EQ(v_printf(&w, "%5d|%-3s|", 42, "x"), 10);
    ASSERT_EQ(v_ch('!', &w), 0);
    ASSERT_EQ(v_rw('-', 4, &w), 0);
    EXPECT_EQ(text_at(0, 0, 16), "   42|x  |!---- ");
    // 10 from the printf, 1 character and a run of 4.
    EXPECT_EQ(w.csr_col, 15);
    ASSERT_EQ(mv_csr(0, 2, &w), 0);
    // The column is drawn downwards from the cursor, and the nine asked for are cut to the four
    // rows there are. The cursor is left at row 4, just below the window.
    ASSERT_EQ(v_co('|', 9, &w), 0);   // stops at the bottom, nothing scrolls
    EXPECT_EQ(text_at(1, 0, 3), "  |");
    EXPECT_EQ(text_at(3, 0, 3), "  |");
    EXPECT_EQ(text_at(0, 0, 5), "  |42");
    EXPECT_EQ(w.csr_row, 4);
    ASSERT_EQ(mv_csr(1, 15, &w), 0);
    // Only columns 15 to 19 are filled. A run doesn't wrap, so row 2 keeps nothing but its bar and
    // the cursor stops at column 20.
    ASSERT_EQ(v_rw('=', 1000000, &w), 0);   // stops at the row's end
    EXPECT_EQ(text_at(1, 14, 6), " =====");
    EXPECT_EQ(text_at(2, 0, 3), "  |");
    EXPECT_EQ(w.csr_col, 20);
    EXPECT_EQ(v_rw('x', -1, &w), -1);
    EXPECT_EQ(v_co('x', -1, &w), -1);
    unset_wn(&w);
}

TEST_F(Output, OutputKeepsOrSetsAttributes) {
    Window w = plain(0, 0, 1, 10);
    ASSERT_EQ(set_wn(&w), 1);
    // This recolours the cells already on the screen but not the window's own attribute, so the
    // text written next still comes out as 0x17.
    ASSERT_EQ(v_natt(A_HOT, 4, &w), 0);
    ASSERT_EQ(v_st("ab", &w), 0);
    EXPECT_EQ(attr_at(0, 0), 0x17);
    EXPECT_EQ(attr_at(0, 2), 0x4F);
    // With this option output replaces the characters and leaves the attribute of each cell, here
    // the 0x4F set above.
    w.options |= WN_KEEP_ATTR;
    ASSERT_EQ(v_st("cd", &w), 0);
    EXPECT_EQ(attr_at(0, 2), 0x4F);
    EXPECT_EQ(text_at(0, 0, 4), "abcd");
    // Unlike v_natt, this changes the attribute used by later output, which shows once
    // WN_KEEP_ATTR is off again.
    ASSERT_EQ(v_att(A_BORDER, &w), 0);
    w.options = WN_DEFAULT_OPTIONS;
    ASSERT_EQ(v_st("e", &w), 0);
    EXPECT_EQ(attr_at(0, 4), 0x70);
    // An unknown attribute is refused and the current one stays.
    EXPECT_EQ(v_att(77, &w), -1);
    EXPECT_EQ(w.attr, A_BORDER);
    unset_wn(&w);
}

TEST_F(Output, AttributeScopes) {
    // A 4 x 6 text area inside a border; the cursor at row 1, column 2.
    struct Case {
        int scope;
        std::vector<std::string> marked;   // 'X' where the attribute changed
    };
    // Scope 0 is the cursor's cell, 1 runs from it to the end of the row, 2 is the whole row, 3 is
    // that row and all below it, and 4 is the whole text area. Scope 3 starts at column 0, not at
    // the cursor.
    const Case cases[] = {
        {0, {"......", "..X...", "......", "......"}},
        {1, {"......", "..XXXX", "......", "......"}},
        {2, {"......", "XXXXXX", "......", "......"}},
        {3, {"......", "XXXXXX", "XXXXXX", "XXXXXX"}},
        {4, {"XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        Window w;
        // The border takes one cell on each side and the margins one more column each, so 6 x 10
        // leaves 4 x 6, starting at row 6, column 7.
        ASSERT_EQ(defs_wn(&w, 5, 5, 6, 10, BDR_SINGLE), 1);   // text columns 7..12
        ASSERT_EQ(set_wn(&w), 1);
        ASSERT_EQ(v_st("abcdef\nghijkl", &w), 0);
        ASSERT_EQ(mv_csr(1, 2, &w), 0);
        ASSERT_EQ(v_natt(A_HOT, c.scope, &w), 0);
        std::vector<std::string> marked;
        for (int r = 0; r < 4; ++r) {
            std::string row;
            for (int col = 0; col < 6; ++col) row += attr_at(6 + r, 7 + col) == 0x4F ? 'X' : '.';
            marked.push_back(row);
        }
        EXPECT_EQ(marked, c.marked);
        EXPECT_EQ(attr_at(6, 6), 0x17);   // the margin stays
        // Changing attributes must leave both the text and the cursor as they were.
        EXPECT_EQ(text_at(7, 7, 6), "ghijkl");
        EXPECT_EQ(w.csr_row, 1);
        EXPECT_EQ(w.csr_col, 2);
        unset_wn(&w);
    }
}

TEST_F(Output, AttributeScopeFailures) {
    Window w = plain(0, 0, 2, 4, WN_WRAP | WN_NOSCROLL);
    ASSERT_EQ(set_wn(&w), 1);
    std::vector<Cell> start = snapshot();
    EXPECT_EQ(v_natt(A_HOT, 5, &w), -1);
    EXPECT_EQ(v_natt(A_HOT, -1, &w), -1);
    EXPECT_EQ(v_natt(50, 4, &w), -1);   // unknown attribute
    // Without scrolling, the last newline puts the cursor on row 2 of a two-row window, where
    // there is no cell to start from.
    ASSERT_EQ(v_st("abcd\nefgh\n", &w), 0);   // the cursor is now past the last row
    std::vector<Cell> written = snapshot();
    EXPECT_EQ(v_natt(A_HOT, 0, &w), -1);
    EXPECT_EQ(v_natt(A_HOT, 3, &w), -1);
    // A refused call must not have painted part of its scope first.
    EXPECT_EQ(written, snapshot());
    EXPECT_EQ(v_natt(A_HOT, 4, &w), 0);   // the whole window needs no cursor
    unset_wn(&w);
}

TEST_F(Output, RowMoves) {
    struct Case {
        int count, direction;
        std::vector<std::string> rows;
    };
    // A count above the height, such as 7 for three rows, blanks the window, and 0 changes
    // nothing.
    const Case cases[] = {
        {1, MV_UP, {"22222", "33333", "     "}},
        {2, MV_UP, {"33333", "     ", "     "}},
        {1, MV_DOWN, {"     ", "11111", "22222"}},
        {2, MV_DOWN, {"     ", "     ", "11111"}},
        {7, MV_DOWN, {"     ", "     ", "     "}},
        {0, MV_UP, {"11111", "22222", "33333"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.direction);
        Window w = plain(10, 10, 3, 5);
        ASSERT_EQ(set_wn(&w), 1);
        ASSERT_EQ(v_st("11111222223333", &w), 0);
        // The last cell is written on its own; filling it must not scroll the rows just set up.
        ASSERT_EQ(v_ch('3', &w), 0);
        // Every cell gets 0x4F, so a row that was moved can be told from a new one, which has
        // 0x17.
        ASSERT_EQ(v_natt(A_HOT, 4, &w), 0);
        ASSERT_EQ(mv_rws(c.count, c.direction, &w), 0);
        EXPECT_EQ(rows(), c.rows);
        for (int r = 0; r < 3; ++r)   // moved rows keep their attribute, new ones get the text attribute
            EXPECT_EQ(attr_at(10 + r, 12), c.rows[r][0] == ' ' ? 0x17 : 0x4F) << r;
        // The cell just left of the window still shows the start pattern: (10 * 7 + 9) % 26 = 1, a
        // 'b'.
        EXPECT_EQ(text_at(10, 9, 1), std::string(1, 'a' + (10 * 7 + 9) % 26));
        unset_wn(&w);
    }
    Window w = plain(10, 10, 3, 5);
    EXPECT_EQ(mv_rws(1, 5, &w), -1);
    EXPECT_EQ(mv_rws(-1, MV_UP, &w), -1);
}

TEST_F(Output, ReadingBackUnderTheCursor) {
    Window w = plain(3, 3, 2, 6);
    ASSERT_EQ(set_wn(&w), 1);
    ASSERT_EQ(v_st("abcdef", &w), 0);
    ASSERT_EQ(v_natt(A_HOT, 4, &w), 0);
    ASSERT_EQ(mv_csr(0, 2, &w), 0);
    char text[8];
    // A count of 0 reads to the end of the row, here columns 2 to 5. Reading doesn't move the
    // cursor, so the next call starts at "c" again.
    EXPECT_EQ(v_mova(text, &w, 0, 0), 4);
    EXPECT_STREQ(text, "cdef");
    EXPECT_EQ(v_mova(text, &w, 2, 0), 2);
    EXPECT_STREQ(text, "cd");
    // Mode 1 stores a character and an attribute for each cell, so two cells fill these four bytes
    // exactly and leave no room for a terminator. The result still counts cells.
    char pairs[4];
    EXPECT_EQ(v_mova(pairs, &w, 2, 1), 2);
    // The literal is split because the d would otherwise be read as another digit of the hex
    // escape.
    EXPECT_EQ(std::string(pairs, 4), "c\x4F" "d\x4F");
    EXPECT_EQ(vo_att(&w), 0x4F);
    EXPECT_EQ(v_mova(text, &w, 0, 2), -1);
    unset_wn(&w);
}

TEST_F(Output, CursorMovesPlacesAndReads) {
    Window w;
    ASSERT_EQ(defs_wn(&w, 4, 10, 5, 20, BDR_SINGLE), 1);   // text area from row 5, column 12
    ASSERT_EQ(set_wn(&w), 1);
    // The last cell of the 3 x 16 text area. The three moves after it are refused and leave the
    // window's cursor here.
    EXPECT_EQ(mv_csr(2, 15, &w), 0);   // 3 x 16
    EXPECT_EQ(mv_csr(2, 16, &w), -1);
    EXPECT_EQ(mv_csr(3, 0, &w), -1);
    EXPECT_EQ(mv_csr(-1, 0, &w), -1);
    EXPECT_EQ(w.csr_col, 15);
    csr_hide();
    EXPECT_FALSE(screen_cursor_shown());
    // This moves the hardware cursor too and makes it visible: row 5 + 2 = 7, column 12 + 5 = 17.
    ASSERT_EQ(mv_cs(2, 5, &w), 0);
    int r = 0, c = 0;
    screen_cursor(&r, &c);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(c, 17);
    EXPECT_TRUE(screen_cursor_shown());
    screen_move_cursor(6, 13);
    // The opposite way: the screen position less the text area's origin, 6 - 5 and 13 - 12,
    // becomes the window's cursor.
    ASSERT_EQ(rd_csr(&w), 0);
    EXPECT_EQ(w.csr_row, 1);
    EXPECT_EQ(w.csr_col, 1);
    screen_move_cursor(4, 10);   // on the border
    EXPECT_EQ(rd_csr(&w), -1);
    unset_wn(&w);
}

TEST_F(Output, HardwareCursorFollowsOutputWhenAsked) {
    Window w = plain(23, 0, 1, 80, WN_DEFAULT_OPTIONS | WN_CSR_FOLLOW);
    ASSERT_EQ(set_wn(&w), 1);
    // Eleven characters from column 0 leave the hardware cursor at column 11.
    ASSERT_EQ(v_st("COMMAND>dir", &w), 0);
    int r = 0, c = 0;
    screen_cursor(&r, &c);
    EXPECT_EQ(r, 23);
    EXPECT_EQ(c, 11);
    // Without WN_CSR_FOLLOW the next text is written but the hardware cursor stays at column 11.
    w.options = WN_DEFAULT_OPTIONS;
    ASSERT_EQ(v_st(" /w", &w), 0);
    screen_cursor(&r, &c);
    EXPECT_EQ(c, 11);
    unset_wn(&w);
}

TEST_F(Output, TextHelpers) {
    struct Case {
        const char* in;
        const char* upper;
        const char* stripped;
    };
    // Only the ends are stripped, so the space in "Mixed Case" stays. Bytes above 0x7F are neither
    // changed to upper case nor taken for white space.
    const Case cases[] = {
        {"  a:\\dir\\file.txt  ", "  A:\\DIR\\FILE.TXT  ", "a:\\dir\\file.txt"},
        {"\tMixed Case\n", "\tMIXED CASE\n", "Mixed Case"},
        {"   ", "   ", ""},
        {"", "", ""},
        {"\x81\xe9z", "\x81\xe9Z", "\x81\xe9z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Each helper gets a writable copy of its own, so neither sees what the other did and the
        // literals in the table stay untouched.
        std::string up = c.in, strip = c.in;
        EXPECT_STREQ(upper_st(up.data()), c.upper);
        EXPECT_STREQ(strip_wh(strip.data()), c.stripped);
    }
}

}  // namespace
}  // namespace wfc_test
