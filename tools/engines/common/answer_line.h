// One answer line from standard input, for the programs of a session that
// share it: ovxshell, then the engine it runs, then ovxshell again and the
// next engine. Each reads its line one byte at a time and no further, so that
// what follows the line is left for the next reader; a buffered stream would
// take the next program's answers with it whenever standard input is a file
// or a pipe (printf 'n\n\ny\n\n' | ovxshell).
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>

// The line without its end (LF, or CR LF); false at end of input with nothing
// read, or on a read error.
inline bool read_answer_line(std::string* line) {
    line->clear();
    bool any = false;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return any;
        any = true;
        if (c == '\n') break;
        *line += c;
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}
