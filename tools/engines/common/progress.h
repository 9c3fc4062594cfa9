// Progress of an engine's work on standard output.
//
// On a terminal one line is redrawn in place, at most ten times a second:
//
//   ovx2tape [#########.............]  42%  1234/3000 files  512.0 MB  87.3 MB/s  \DATA\REPORT.TXT
//
// (the bar and the percentage only when the totals are known). When standard
// output is no terminal, one plain line per file is written instead:
//
//   ovx2tape: C:\DATA\REPORT.TXT 40960 bytes
//
// and notes go out as they come. Every run ends with one summary line:
//
//   ovx2tape: Save: 3 files, 40960 bytes in 0.2 s (195.3 KB/s) onto ARCH1-001
//
// --quiet keeps only the summary. Messages to stderr in between should go
// through note() so they do not land in the middle of the bar.
#pragma once

#include <cstdint>
#include <string>

class Progress {
public:
    // program: "ovx2tape"; action: "Save", "Verify" ... (for the summary).
    Progress(const char* program, const char* action);
    ~Progress();  // ends the bar's line when one is drawn
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Totals when known beforehand (0: unknown).
    void set_totals(std::uint64_t files, std::uint64_t bytes);
    void set_quiet(bool quiet) { quiet_ = quiet; }
    // Whether the bar is drawn (stdout is a terminal, not quiet).
    bool on_terminal() const { return terminal_; }

    // A file begins: its name and size.
    void begin_file(const std::string& name, std::uint64_t bytes);
    // Bytes of the current file done since the last call.
    void advance(std::uint64_t bytes);
    // The current file is done (counted in the summary when ok).
    void end_file(bool ok = true);
    // A line of its own (to stderr when error, else stdout), above the bar.
    void note(const std::string& text, bool error = false);

    std::uint64_t files_done() const { return files_; }
    std::uint64_t bytes_done() const { return bytes_; }
    std::uint64_t files_failed() const { return failed_; }
    double seconds() const;

    // The summary line; *tail* is added after the counts (" onto ARCH1-001").
    // Printed even when quiet. Returns the line (without the newline).
    std::string summary(const std::string& tail = "");

    // "195.3 KB/s", "87.3 MB/s": a rate as the summary shows it.
    static std::string rate_text(double bytes_per_second);

private:
    void draw(bool force);
    void clear_line();
    std::string program_;
    std::string action_;
    std::string current_;
    bool terminal_ = false;
    bool quiet_ = false;
    bool drawn_ = false;
    std::uint64_t total_files_ = 0;
    std::uint64_t total_bytes_ = 0;
    std::uint64_t files_ = 0;
    std::uint64_t failed_ = 0;
    std::uint64_t bytes_ = 0;
    std::uint64_t file_bytes_ = 0;
    double start_ = 0;
    double last_draw_ = 0;
};
