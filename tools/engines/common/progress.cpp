// Progress output: a bar on a terminal, plain lines otherwise, a summary.
#include "engines/common/progress.h"

#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr double redraw_interval = 0.1;
constexpr int bar_width = 20;

double now() {
    timespec ts = {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int terminal_columns() {
    winsize ws = {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 20) return ws.ws_col;
    return 80;
}

std::string bytes_text(std::uint64_t n) {
    char text[32];
    if (n < 1024) std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(n));
    else if (n < (1ULL << 20)) std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(n) / 1024);
    else if (n < (1ULL << 30)) std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(n) / (1 << 20));
    else std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(n) / (1 << 30));
    return text;
}

}  // namespace

Progress::Progress(const char* program, const char* action)
    : program_(program), action_(action), terminal_(::isatty(STDOUT_FILENO) != 0), start_(now()) {}

Progress::~Progress() { clear_line(); }

void Progress::set_totals(std::uint64_t files, std::uint64_t bytes) {
    total_files_ = files;
    total_bytes_ = bytes;
}

double Progress::seconds() const { return now() - start_; }

std::string Progress::rate_text(double bytes_per_second) {
    char text[32];
    if (bytes_per_second < 1024 * 1024) std::snprintf(text, sizeof text, "%.1f KB/s", bytes_per_second / 1024);
    else std::snprintf(text, sizeof text, "%.1f MB/s", bytes_per_second / (1024 * 1024));
    return text;
}

void Progress::begin_file(const std::string& name, std::uint64_t bytes) {
    current_ = name;
    file_bytes_ = 0;
    if (quiet_) return;
    if (terminal_) {
        draw(false);
    } else {
        std::printf("%s: %s %llu bytes\n", program_.c_str(), name.c_str(), static_cast<unsigned long long>(bytes));
        std::fflush(stdout);
    }
}

void Progress::advance(std::uint64_t bytes) {
    bytes_ += bytes;
    file_bytes_ += bytes;
    if (terminal_ && !quiet_) draw(false);
}

void Progress::end_file(bool ok) {
    if (ok) ++files_;
    else ++failed_;
    if (terminal_ && !quiet_) draw(false);
}

void Progress::note(const std::string& text, bool error) {
    clear_line();
    std::FILE* out = error ? stderr : stdout;
    std::fprintf(out, "%s: %s\n", program_.c_str(), text.c_str());
    std::fflush(out);
    if (terminal_ && !quiet_) draw(true);
}

void Progress::clear_line() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stdout);
    std::fflush(stdout);
    drawn_ = false;
}

void Progress::draw(bool force) {
    const double t = now();
    if (!force && drawn_ && t - last_draw_ < redraw_interval) return;
    last_draw_ = t;
    std::string line = program_ + " ";
    if (total_bytes_ > 0 || total_files_ > 0) {
        double part = total_bytes_ > 0 ? static_cast<double>(bytes_) / static_cast<double>(total_bytes_)
                                       : static_cast<double>(files_) / static_cast<double>(total_files_);
        if (part > 1) part = 1;
        const int filled = static_cast<int>(part * bar_width);
        line += "[" + std::string(filled, '#') + std::string(bar_width - filled, '.') + "] ";
        char pct[16];
        std::snprintf(pct, sizeof pct, "%3d%%  ", static_cast<int>(part * 100));
        line += pct;
    }
    line += std::to_string(files_);
    if (total_files_) line += "/" + std::to_string(total_files_);
    line += " files  " + bytes_text(bytes_);
    const double elapsed = t - start_;
    if (elapsed > 0.2) line += "  " + rate_text(static_cast<double>(bytes_) / elapsed);
    if (!current_.empty()) line += "  " + current_;
    const std::size_t width = static_cast<std::size_t>(terminal_columns() - 1);
    if (line.size() > width) line.resize(width);
    std::fputs(("\r\033[K" + line).c_str(), stdout);
    std::fflush(stdout);
    drawn_ = true;
}

std::string Progress::summary(const std::string& tail) {
    clear_line();
    const double elapsed = seconds();
    char text[256];
    std::snprintf(text, sizeof text, "%s: %s: %llu files, %llu bytes in %.1f s (%s)", program_.c_str(), action_.c_str(),
                  static_cast<unsigned long long>(files_), static_cast<unsigned long long>(bytes_), elapsed,
                  rate_text(elapsed > 0 ? static_cast<double>(bytes_) / elapsed : 0).c_str());
    std::string line = text;
    if (failed_) line += ", " + std::to_string(failed_) + " failed";
    line += tail;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return line;
}
