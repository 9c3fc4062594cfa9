// write_command_file: one line per tagged file, through the writer of the
// caller (the command file of the engines, a tag list).
//
// The lines go to a host file beside the target whose name no DOS name can
// take; it replaces the target only when every line was written and the file
// closed well, so a failed write never leaves half a file where the engines
// or a later Read Tags would take it for a whole one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/dos/dos_path.h"
#include "shell/messages.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

std::FILE* output = nullptr;

// The host path a DOS path names; false when it names no place a file can
// be written (a missing directory, a directory, a read-only file).
bool writable_host_path(const char* path, std::string* host)
{
    DosPath resolved;
    if (dos_resolve(path, &resolved) != 0 || resolved.is_dir) return false;
    struct stat st {};
    if (resolved.exists && (::stat(resolved.host.c_str(), &st) != 0 || (st.st_mode & S_IWUSR) == 0)) return false;
    *host = resolved.host;
    return true;
}

}  // namespace

std::FILE* command_output() { return output; }

int write_command_file(const char* path, EntryAction writer)
{
    if (tag_totals().count <= 0) return 0;
    std::string host;
    if (!writable_host_path(path, &host)) {
        post_message(924, {path});
        return -1;
    }
    const std::string scratch = host + ".~ovx" + std::to_string(::getpid());
    const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    output = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (output == nullptr) {
        if (fd >= 0) ::close(fd);
        post_message(924, {path});
        return -1;
    }
    const int stopped = tag_walk(writer, "");
    const bool written = std::ferror(output) == 0;
    const bool closed = std::fclose(output) == 0;
    output = nullptr;
    if (stopped == 0 && written && closed && std::rename(scratch.c_str(), host.c_str()) == 0) return 0;
    ::unlink(scratch.c_str());
    if (stopped == 0) post_message(924, {path});
    return -1;
}
