// Block readers: a file read from the host in large blocks.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/whole_file.h"

namespace {

HostReadCall read_call = ::read;

char drive_of(const char* path)
{
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
        return char(std::toupper(static_cast<unsigned char>(path[0])));
    return char('A' + dos_current_disk());
}

// One read of the host, through the critical-error handler: the count, or -1
// with the error number.
long read_host(BlockReader* r, char* into, std::size_t n)
{
    for (;;) {
        const ssize_t got = read_call(r->fd, into, n);
        if (got >= 0) return long(got);
        if (errno == EINTR) continue;
        const int e = errno;
        if (is_critical_errno(e) && raise_critical_error(r->drive, false)) continue;
        set_dos_error(dos_errno_from_host(e));
        return -1;
    }
}

}  // namespace

BlockReader::~BlockReader() { block_close(this); }

HostReadCall set_host_read_call(HostReadCall call)
{
    HostReadCall previous = read_call;
    read_call = call ? call : ::read;
    return previous;
}

int block_open(const char* path, BlockReader* r)
{
    block_close(r);
    r->fd = dos_open(path, O_RDONLY);
    if (r->fd < 0) return -1;
    r->drive = drive_of(path);
    ::posix_fadvise(r->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Without room for the block the reads go to the host as they come.
    r->block = take_io_block();
    r->start = r->end = 0;
    r->at_end = false;
    return 0;
}

long block_read(BlockReader* r, void* out, std::size_t n)
{
    if (r->fd < 0) {
        set_dos_error(DOS_EBADF);
        return -1;
    }
    char* into = static_cast<char*>(out);
    std::size_t given = 0;
    while (given < n) {
        if (r->start == r->end) {
            if (r->at_end) break;
            const long got = r->block ? read_host(r, r->block.get(), block_io_size)
                                      : read_host(r, into + given, n - given);
            if (got < 0) return -1;
            if (got == 0) {
                // The end stays the end for this reader: a file that grows
                // meanwhile is read as it was when the end was met.
                r->at_end = true;
                break;
            }
            if (!r->block) {
                given += std::size_t(got);
                continue;
            }
            r->start = 0;
            r->end = std::size_t(got);
        }
        const std::size_t take = n - given < r->end - r->start ? n - given : r->end - r->start;
        std::memcpy(into + given, r->block.get() + r->start, take);
        r->start += take;
        given += take;
    }
    return long(given);
}

void block_close(BlockReader* r)
{
    if (r->fd >= 0) ::close(r->fd);
    r->fd = -1;
    if (r->block) give_io_block(std::move(r->block));
    r->start = r->end = 0;
}
