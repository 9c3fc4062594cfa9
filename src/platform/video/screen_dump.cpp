#include "platform/video/screen_dump.h"

#include "platform/video/cp437.h"
#include "platform/video/screen.h"

void screen_dump(std::FILE* out, const char* name) {
    int row = 0;
    int col = 0;
    screen_cursor(&row, &col);
    std::fprintf(out, "@ %s\ncursor %d %d %s\nmode %d\nbells %ld\n", name, row, col,
                 screen_cursor_shown() ? "on" : "off", video_mode(), screen_bell_count());
    for (int r = 0; r < screen_rows; ++r) {
        std::fprintf(out, "%02d|", r);
        for (int c = 0; c < screen_cols; ++c) {
            char utf8[4];
            int n = utf8_encode(cp437_to_unicode(screen_cell(r, c).ch), utf8);
            std::fwrite(utf8, 1, static_cast<std::size_t>(n), out);
        }
        std::fputc('\n', out);
    }
    for (int r = 0; r < screen_rows; ++r) {
        std::fprintf(out, "%02d:", r);
        for (int c = 0; c < screen_cols; ++c) std::fprintf(out, "%02X", screen_cell(r, c).attr);
        std::fputc('\n', out);
    }
    std::fputs(".\n", out);
}
