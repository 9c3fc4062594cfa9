// The kit's small services: bell, video mode, text helpers.
#include <cstring>

#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"

void bell() { screen_bell(); }

int rd_mode() { return video_mode(); }

// Only a to z change; accented and other high bytes stay as they are.
char* upper_st(char* text) {
    if (!text) return text;
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return text;
}

char* strip_wh(char* text) {
    if (!text) return text;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t len = std::strlen(text);
    while (len > 0 && blank(text[len - 1])) --len;
    text[len] = '\0';
    std::size_t start = 0;
    while (start < len && blank(text[start])) ++start;
    // Moves the terminator too: two blanks, "ab" and a blank give len 4 and start 2, so 3 bytes
    // move. An all-blank text ends up empty.
    std::memmove(text, text + start, len - start + 1);
    return text;
}
