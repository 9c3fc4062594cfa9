// Reads arbitrary bytes as the help file: the background page, every page in
// and just past the file, on colour and monochrome screens.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "platform/video/screen.h"
#include "shell/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = memfd_create("ovx-help", 0);
    if (fd < 0)
        return 0;
    for (std::size_t at = 0; at < size;) {
        const ssize_t n = write(fd, data + at, size - at);
        if (n <= 0)
            break;
        at += static_cast<std::size_t>(n);
    }
    help_attach(fd);
    static std::uint8_t page[help_page_size];
    set_video_mode(size % 2 ? 7 : 3);
    help_background(page);
    const int pages = static_cast<int>(size / help_page_size) + 2;
    for (int n = -1; n < pages; ++n) {
        if (help_read_page(n, page) == help_page_size)
            unscramble_page(page);
    }
    help_read_page(1 << 30, page);
    help_close();
    return 0;
}
