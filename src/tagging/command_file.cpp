// write_command_file: one line per tagged file, through the writer of the
// caller (the command file of the engines, a tag list).
//
// The lines go through a stdio stream into a whole file (platform/dos
// whole_file.h): it takes the target's place only when every line was
// written and it was put in place whole, so a failed write never leaves half
// a file where the engines or a later Read Tags would take it for a whole one.
#include <cstdio>

#include "platform/dos/whole_file.h"
#include "shell/messages.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

std::FILE* output = nullptr;

ssize_t write_whole(void* cookie, const char* data, std::size_t n)
{
    const long written = whole_write(static_cast<WholeFile*>(cookie), data, n);
    return written < 0 ? -1 : written;
}

}  // namespace

std::FILE* command_output() { return output; }

int write_command_file(const char* path, EntryAction writer)
{
    if (tag_totals().count <= 0) return 0;
    WholeFile file;
    if (whole_create(path, &file) == 0) {
        cookie_io_functions_t calls{};
        calls.write = write_whole;
        output = ::fopencookie(&file, "w", calls);
    }
    if (output == nullptr) {
        post_message(924, {path});
        return -1;
    }
    const int stopped = tag_walk(writer, "");
    const bool written = std::ferror(output) == 0;
    const bool flushed = std::fclose(output) == 0;
    output = nullptr;
    if (stopped == 0 && written && flushed && whole_commit(&file, -1) == 0) return 0;
    whole_discard(&file);
    if (stopped == 0) post_message(924, {path});
    return -1;
}
