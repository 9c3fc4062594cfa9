// scenario_runner FILE.scn: runs the scenario's program headless under its key
// script and checks the screens it dumped. Exit 0 when every expectation holds.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "run_program.h"
#include "scenario.h"

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string rtrim(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string hex(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

// The cells from (r, c) as text, `count` characters long.
std::string cells_at(const DumpedScreen& s, int r, int c, std::size_t count) {
    std::string text;
    const auto& row = s.cells[static_cast<std::size_t>(r)];
    // Stops at the end of the row, so a text that would run past column 79 comes back short and
    // cannot match: from column 78 with count 5, two cells are returned.
    for (std::size_t i = static_cast<std::size_t>(c); i < row.size() && i < static_cast<std::size_t>(c) + count; ++i)
        text += row[i];
    return text;
}

// An empty string when the expectation holds, else what was found.
std::string check(const Expectation& e, const DumpedScreen& s, const std::string& err) {
    auto quote = [](const std::string& t) { return "\"" + t + "\""; };
    switch (e.kind) {
    case Expectation::whole_row: {
        std::string found = rtrim(s.row_text(e.r));
        // Both sides are trimmed, so an expected row may leave out its trailing blanks.
        return found == rtrim(e.text) ? "" : "row " + std::to_string(e.r) + " is " + quote(found);
    }
    case Expectation::text_at: {
        // Counted in characters because one cell may hold several bytes; the byte length would
        // take in too many cells for non-ASCII text.
        std::string found = cells_at(s, e.r, e.c, utf8_chars(e.text).size());
        return found == e.text ? "" : "text at " + std::to_string(e.r) + "," + std::to_string(e.c) + " is " + quote(found);
    }
    case Expectation::row_has:
        return s.row_text(e.r).find(e.text) != std::string::npos ? "" : "row " + std::to_string(e.r) + " is " + quote(rtrim(s.row_text(e.r)));
    case Expectation::one_cell: {
        std::string ch = cells_at(s, e.r, e.c, 1);
        int a = s.attrs[static_cast<std::size_t>(e.r)][static_cast<std::size_t>(e.c)];
        return ch == e.text && a == e.value ? "" : "cell holds " + quote(ch) + " in " + hex(a);
    }
    case Expectation::attr_run:
        // Reports only the first column that differs; with n at 0 nothing is compared and the
        // expectation holds.
        for (int i = 0; i < e.n; ++i) {
            int a = s.attrs[static_cast<std::size_t>(e.r)][static_cast<std::size_t>(e.c + i)];
            if (a != e.value) return "column " + std::to_string(e.c + i) + " has attribute " + hex(a);
        }
        return "";
    case Expectation::cursor_at:
        return s.cursor_on && s.cursor_row == e.r && s.cursor_col == e.c
                   ? "" : "cursor " + std::to_string(s.cursor_row) + " " + std::to_string(s.cursor_col) + (s.cursor_on ? " on" : " off");
    case Expectation::cursor_hidden:
        return !s.cursor_on ? "" : "cursor on at " + std::to_string(s.cursor_row) + " " + std::to_string(s.cursor_col);
    case Expectation::video_mode:
        return s.mode == e.value ? "" : "video mode " + std::to_string(s.mode);
    case Expectation::bell_count:
        return s.bells == e.value ? "" : std::to_string(s.bells) + " bells";
    case Expectation::error_output:
        return err.find(e.text) != std::string::npos ? "" : "standard error is " + quote(err);
    }
    // Every listed kind returns inside the switch, so only a value outside the enum would get
    // here.
    return "";
}

void print_screen(const std::string& name, const DumpedScreen& s) {
    std::printf("--- screen at %s (cursor %d %d %s, mode %d, bells %ld)\n", name.c_str(), s.cursor_row,
                s.cursor_col, s.cursor_on ? "on" : "off", s.mode, s.bells);
    for (int r = 0; r < 25; ++r) std::printf("%02d|%s|\n", r, s.row_text(r).c_str());
}

}  // namespace

// Returns 2 when the scenario cannot be started, 1 when setup, the run or an expectation fails,
// and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scenario_runner FILE.scn\n");
        return 2;
    }
    Scenario scenario;
    std::string error;
    if (!read_scenario(argv[1], &scenario, &error)) {
        std::printf("%s\n", error.c_str());
        return 2;
    }
    std::string base = std::filesystem::path(argv[1]).stem().string();
    // mkdtemp overwrites the six X's in place, so it needs this writable string; x/menu.scn gives
    // ovx-scn-menu- and six characters picked by mkdtemp.
    std::string work_template = (std::filesystem::temp_directory_path() / ("ovx-scn-" + base + "-XXXXXX")).string();
    if (!mkdtemp(work_template.data())) {
        std::printf("cannot make a work directory\n");
        return 2;
    }
    const std::string work = work_template;
    const std::string keys = work + "/keys.txt", screen = work + "/screen.txt";
    const std::string out = work + "/stdout.txt", err = work + "/stderr.txt";
    // The temporary stream is closed at the end of this statement, so the keys are written out
    // before the program starts.
    std::ofstream(keys) << scenario.keys;
    // Order matters: the scenario's own env entries come last and can override WORK or bring
    // NO_COLOR back. The commands run below inherit the result.
    unsetenv("NO_COLOR");
    setenv("WORK", work.c_str(), 1);
    for (const auto& [name, value] : scenario.env) setenv(name.c_str(), value.c_str(), 1);
    int failures = 0;
    for (const std::string& command : scenario.setup) {
        RunResult r = run_shell(command, work, out, err, scenario.timeout_seconds);
        // A setup command that runs out of time also lands here, because run_shell then leaves
        // exit_code at -1.
        if (r.exit_code != 0) {
            std::printf("%s: setup failed (exit %d): %s\n%s", argv[1], r.exit_code, command.c_str(), read_all(err).c_str());
            return 1;
        }
    }
    // Set only after the setup commands, so that they do not inherit these paths from here.
    setenv("OVX_KEYS", keys.c_str(), 1);
    setenv("OVX_SCREEN", screen.c_str(), 1);
    // run_shell appends to its output files; removing this one keeps setup messages out of the
    // text that error_output expectations search.
    std::remove(err.c_str());
    RunResult r = run_shell(scenario.run, work, out, err, scenario.timeout_seconds);
    std::string err_text = read_all(err);
    // Tested first because a timed-out run also has exit_code -1 and would otherwise be reported
    // as a wrong exit code.
    if (r.timed_out) {
        std::printf("%s: the program did not end within %d s\n", argv[1], scenario.timeout_seconds);
        ++failures;
    } else if (r.exit_code != scenario.exit_code) {
        std::printf("%s: exit code %d (signal %d), expected %d\n", argv[1], r.exit_code, r.signal, scenario.exit_code);
        ++failures;
    }
    std::map<std::string, DumpedScreen> screens;
    bool dumped = read_dump(screen, &screens, &error);
    // A scenario without expectations may run a program that writes no screen.
    if (!dumped && !scenario.expectations.empty()) {
        std::printf("%s: %s\n", argv[1], error.c_str());
        ++failures;
    }
    std::set<std::string> shown;
    for (const Expectation& e : scenario.expectations) {
        // Without a readable dump the screen expectations are skipped, so that one cause is not
        // reported many times; standard error can still be checked.
        if (!dumped && e.kind != Expectation::error_output) continue;
        std::string found;
        auto it = screens.find(e.at);
        if (e.kind == Expectation::error_output)
            found = check(e, DumpedScreen(), err_text);
        else if (it == screens.end())
            found = "check point " + e.at + " was never reached";
        else
            found = check(e, it->second, err_text);
        if (found.empty()) continue;
        ++failures;
        std::printf("%s:%d: at %s: %s\n", argv[1], e.line, e.at.c_str(), found.c_str());
        // insert().second is true only for the first failure at a check point, so each screen is
        // printed once however many expectations fail on it.
        if (it != screens.end() && shown.insert(e.at).second) print_screen(e.at, it->second);
    }
    if (failures > 0) {
        if (!err_text.empty()) std::printf("--- standard error\n%s", err_text.c_str());
        std::printf("%d failure(s); work directory kept: %s\n", failures, work.c_str());
        return 1;
    }
    // Reached only when nothing failed; a failing run returns above and leaves its files for
    // inspection.
    std::filesystem::remove_all(work);
    std::printf("%s: %zu expectation(s) hold\n", argv[1], scenario.expectations.size());
    return 0;
}
