// Questions on the terminal.
#include "engines/common/engine_console.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "engines/common/answer_line.h"

bool ask_yes_no(const std::string& question, bool assume_yes) {
    std::fputs(question.c_str(), stdout);
    std::fputs(" [y/n] ", stdout);
    if (assume_yes) {
        std::fputs("y\n", stdout);
        std::fflush(stdout);
        return true;
    }
    std::fflush(stdout);
    std::string answer;
    if (!read_answer_line(&answer)) {
        std::fputs("\n", stdout);
        return false;
    }
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

bool read_secret(const std::string& prompt, std::string* out) {
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    termios saved = {};
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool got = read_answer_line(out);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stdout);
    }
    return got;
}
