// copy_action: one file copied, whole or not at all.
//
// The bytes pass 4000 at a time through a block of the window kit's memory
// (the reserved screen buffer when it is free, else the near heap), never
// through the reserved buffer while the kit may have lent it out; beneath
// that, the source is read and the copy written in large blocks.
#include <string>

#include "file_utils/destination.h"
#include "file_utils/file_ops.h"
#include "platform/dos/critical.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/whole_file.h"
#include "platform/netware/file_ops.h"
#include "shell/kit_memory.h"
#include "shell/messages.h"

namespace {

constexpr std::size_t copy_chunk = reserved_buffer_size;

// The copy buffer for the length of one copy.
class CopyBuffer {
public:
    CopyBuffer() : block_(kit_alloc(copy_chunk)) {}
    ~CopyBuffer()
    {
        if (block_) kit_release(block_);
    }
    CopyBuffer(const CopyBuffer&) = delete;
    CopyBuffer& operator=(const CopyBuffer&) = delete;
    void* get() const { return block_; }

private:
    void* block_;
};

// 916 when the device is full, else 913.
void show_write_failure(const std::string& target)
{
    if (dos_error() == DOS_ENOSPC)
        post_message(916, {target.c_str()});
    else
        post_message(913, {target.c_str()});
}

// Moves the bytes; a failure shows its message. 0 or -1.
int copy_bytes(BlockReader* in, WholeFile* out, void* buffer, const std::string& target)
{
    for (;;) {
        const long got = block_read(in, buffer, copy_chunk);
        if (got < 0) {
            // A read error ends the copy: what was read is never the file.
            post_message(913, {target.c_str()});
            return -1;
        }
        if (got == 0) break;
        if (whole_write(out, buffer, std::size_t(got)) < 0) {
            show_write_failure(target);
            return -1;
        }
    }
    if (whole_commit(out, in->fd) != 0) {
        show_write_failure(target);
        return -1;
    }
    return 0;
}

}  // namespace

int copy_action(const char* source, const char* destination, std::int32_t)
{
    // Each entry of a walk starts afresh: a drive that failed an entry
    // before has had its question.
    set_critical_error_flag(0);
    const std::string typed = stripped_destination(destination);
    std::string target = typed;
    FileInfo info;
    if (file_info(typed.c_str(), &info) == 0 && (info.mode & FI_DIRECTORY)) target = into_directory(typed, source);
    BlockReader in;
    if (block_open(source, &in) != 0) {
        post_message(911, {source});
        return -1;
    }
    // The destination is the source itself however it is written (drive
    // letter or not, relative, another drive on the same host directory, a
    // link): told by the host file, when the new file is made or, when it
    // cannot be, by the two paths.
    WholeFile out;
    const bool possible = !target.empty() && !directory_form(target);
    const bool made = possible && whole_create(target.c_str(), &out) == 0;
    const int error = dos_error();
    if ((made && whole_replaces_file(&out, in.fd)) || (!made && dos_same_file(source, target.c_str()))) {
        set_critical_error_flag(0);
        post_message(910, {source});
        return -1;
    }
    if (!made || critical_error_flag() != 0) {
        set_critical_error_flag(0);
        if (!made && possible && error == DOS_EACCES)
            post_message(912, {target.c_str()});
        else
            post_message(913, {target.c_str()});
        return -1;
    }
    const CopyBuffer buffer;
    int result = -1;
    if (buffer.get() == nullptr)
        post_message(913, {target.c_str()});
    else
        result = copy_bytes(&in, &out, buffer.get(), target);
    set_critical_error_flag(0);
    return result;
}
