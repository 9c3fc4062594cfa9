// Appending to the archive error log.
#include "engines/common/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "engines/common/engine_workstation.h"
#include "platform/dos/dos_path.h"

namespace {

int lines_written = 0;

}  // namespace

std::string error_log_line(std::time_t when, const char* program, const std::string& text) {
    std::tm tm = {};
    localtime_r(&when, &tm);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d-%02d-%02d %02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::string name = program;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string line = std::string(stamp) + "  " + name + "  ";
    // One line per failure: line ends inside the text become blanks.
    for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
    return line + "\r\n";
}

std::string error_log_host_path() {
    std::string dos = config_record().error_log;
    if (dos.empty()) return "";
    // A path without drive is on the catalog's drive, as the menu program
    // reads it.
    if (!(dos.size() >= 2 && dos[1] == ':')) dos = std::string(1, catalog_dir()[0]) + ":" + dos;
    std::string host;
    if (dos_host_path(dos.c_str(), &host) != 0) return "";
    return host;
}

int error_log_lines() { return lines_written; }

int append_error_log(const std::string& text, std::string* error) {
    if (config_record().error_log[0] == 0) return 0;
    const std::string path = error_log_host_path();
    if (path.empty()) {
        if (error) *error = std::string("the error log ") + config_record().error_log + " is on no drive of OVX_DRIVES";
        return 1;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open the error log " + path + ": " + std::strerror(errno);
        return 1;
    }
    const std::string line = error_log_line(std::time(nullptr), engine_program(), text);
    ssize_t w = ::write(fd, line.data(), line.size());
    int err = w == static_cast<ssize_t>(line.size()) ? 0 : (w < 0 ? errno : ENOSPC);
    ::close(fd);
    if (err) {
        if (error) *error = "cannot write the error log " + path + ": " + std::strerror(err);
        return 1;
    }
    ++lines_written;
    return 0;
}
