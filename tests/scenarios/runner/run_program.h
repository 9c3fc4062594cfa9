// Running the scenario's commands.
#pragma once

#include <string>

struct RunResult {
    bool timed_out = false;
    int exit_code = -1;   // -1 when it did not exit normally
    int signal = 0;
};

// sh -c command, in dir, standard input from /dev/null, output into the files.
RunResult run_shell(const std::string& command, const std::string& dir, const std::string& out_path,
                    const std::string& err_path, int timeout_seconds);
