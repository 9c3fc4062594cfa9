/*
 * Keeps one descriptor for the help file and serves fixed-size pages from it by number. A page
 * comes in raw through help_read_page and must pass through unscramble_page once before it is
 * shown; help_background does both for page 1. The find functions only build and test paths,
 * leaving the opening to their caller.
 */
#include "shell/help_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/video/screen.h"

#ifndef OVX_DATA_DIR
#define OVX_DATA_DIR "/usr/local/share/ovx"
#endif
// The data directory seen from the directory of the installed programs.
#ifndef OVX_DATA_FROM_BIN
#define OVX_DATA_FROM_BIN "../share/ovx"
#endif

namespace {

int help_fd = -1;

bool is_file(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void scramble_page(std::uint8_t* page)
{
    for (int i = 0; i < help_page_size; ++i)
        page[i] ^= help_scramble_byte;
}

void unscramble_page(std::uint8_t* page)
{
    // Attributes can be compared only after this step, since the stored bytes are still
    // exclusive-or'ed.
    scramble_page(page);
    if (video_mode() == 3)
        return;
    // Odd offsets hold the attributes; starting at 1 and stepping by 2 passes over the characters.
    for (int i = 1; i < help_page_size; i += 2) {
        switch (page[i]) {
        case 0x17: page[i] = 0x07; break;
        case 0x1E:
        case 0x1F: page[i] = 0x0F; break;
        case 0x71:
        case 0x7E: page[i] = 0x70; break;
        default: break;
        }
    }
}

int help_open(const char* host_path)
{
    // Closing first means a failed open leaves no file, not the old one.
    help_close();
    const int fd = ::open(host_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    help_fd = fd;
    return 0;
}

void help_attach(int fd)
{
    help_close();
    help_fd = fd;
}

void help_close()
{
    if (help_fd >= 0)
        ::close(help_fd);
    help_fd = -1;
}

bool help_is_open() { return help_fd >= 0; }

int help_read_page(int page, std::uint8_t* buffer)
{
    if (help_fd < 0 || page < 0)
        return 0;
    // Widened before multiplying, so a large page number cannot overflow int. Page 2 starts at
    // byte 8000.
    const off_t offset = static_cast<off_t>(page) * help_page_size;
    int got = 0;
    // pread may return fewer bytes than asked, so the loop continues at offset + got; end of file
    // or an error ends it with the count so far.
    while (got < help_page_size) {
        const ssize_t n = ::pread(help_fd, buffer + got, static_cast<std::size_t>(help_page_size - got), offset + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<int>(n);
    }
    return got;
}

int help_background(std::uint8_t* buffer)
{
    if (help_read_page(background_page, buffer) != help_page_size)
        return 1;
    unscramble_page(buffer);
    return 0;
}

int find_help_near(const char* exe_dir, char* out, int size)
{
    const auto found = [out, size](const char* dir, const char* below) {
        // A result of size or more means the path was cut short, so it is rejected before the file
        // test.
        const int n = std::snprintf(out, static_cast<std::size_t>(size), "%s%s/%s", dir, below, help_file_name);
        return n > 0 && n < size && is_file(out);
    };
    if (exe_dir && (found(exe_dir, "") || found(exe_dir, "/" OVX_DATA_FROM_BIN)))
        return 0;
    return found(OVX_DATA_DIR, "") ? 0 : -1;
}

int find_help_beside_program(char* out, int size)
{
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        // readlink adds no terminator; the byte held back from its size leaves room for this one.
        exe[n] = '\0';
        if (char* slash = std::strrchr(exe, '/')) {
            *slash = '\0';
            return find_help_near(exe, out, size);
        }
    }
    return find_help_near(nullptr, out, size);
}
