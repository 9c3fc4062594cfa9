/*
 * Writes a snapshot of the cell screen to an open stream: a header with the cursor, mode and
 * bells, then the characters, then the attributes. Each row is built in one line buffer and
 * written by its length, as it has no terminating zero. The screen state is only read, and the
 * stream stays open for the caller to close.
 */
#include "platform/video/screen_dump.h"

#include "platform/video/cp437.h"
#include "platform/video/screen.h"

namespace {

// One row of the dump: "RR|", at most 4 bytes of UTF-8 a cell (or two hex
// digits), the line end. Each row is written whole.
constexpr int row_room = 3 + screen_cols * 4 + 1;

// Row 7 with mark '|' gives "07|"; the result is the index where the row's cells begin.
int put_row_number(char* line, int row, char mark) {
    line[0] = static_cast<char>('0' + row / 10);
    line[1] = static_cast<char>('0' + row % 10);
    line[2] = mark;
    return 3;
}

}  // namespace

void screen_dump(std::FILE* out, const char* name) {
    int cursor_row = 0;
    int cursor_col = 0;
    screen_cursor(&cursor_row, &cursor_col);
    std::fprintf(out, "@ %s\ncursor %d %d %s\nmode %d\nbells %ld\n", name, cursor_row, cursor_col,
                 screen_cursor_shown() ? "on" : "off", video_mode(), screen_bell_count());
    const Cell* cells = screen_buffer();
    char line[row_room];
    for (int r = 0; r < screen_rows; ++r) {
        int n = put_row_number(line, r, '|');
        for (int c = 0; c < screen_cols; ++c) n += utf8_encode(cp437_to_unicode(cells[r * screen_cols + c].ch), line + n);
        line[n++] = '\n';
        std::fwrite(line, 1, static_cast<std::size_t>(n), out);
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    for (int r = 0; r < screen_rows; ++r) {
        int n = put_row_number(line, r, ':');
        for (int c = 0; c < screen_cols; ++c) {
            std::uint8_t attr = cells[r * screen_cols + c].attr;
            // The high nibble comes first, so attribute 0x1F is written as "1F".
            line[n++] = hex[attr >> 4];
            line[n++] = hex[attr & 0x0F];
        }
        line[n++] = '\n';
        std::fwrite(line, 1, static_cast<std::size_t>(n), out);
    }
    std::fputs(".\n", out);
}
