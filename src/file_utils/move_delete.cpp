// move_action and delete_action: a rename on one drive, a file or an empty
// directory removed.
#include <string>

#include "file_utils/destination.h"
#include "file_utils/file_ops.h"
#include "platform/dos/critical.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/netware/file_ops.h"
#include "shell/messages.h"

int move_action(const char* source, const char* destination, std::int32_t)
{
    set_critical_error_flag(0);  // each entry of a walk starts afresh
    const std::string typed = stripped_destination(destination);
    std::string target = typed;
    FileInfo info;
    if (file_info(typed.c_str(), &info) == 0) {
        if (!(info.mode & FI_DIRECTORY)) {
            post_message(917);
            return -1;
        }
        target = into_directory(typed, source);
        if (file_info(target.c_str(), &info) == 0) {
            post_message(917);
            return -1;
        }
    }
    if (critical_error_flag() != 0) {
        set_critical_error_flag(0);
        post_message(914);
        return -1;
    }
    if (!directory_form(target) && dos_rename(source, target.c_str()) == 0) return 1;
    const int error = directory_form(target) ? DOS_ENOENT : dos_error();
    // Only the first of these is seen: a message stays until the next key.
    if (critical_error_flag() != 0) post_message(914);
    if (error == DOS_EXDEV)
        post_message(918);
    else if (error == DOS_EACCES)
        post_message(919);
    else
        post_message(920, {source});
    set_critical_error_flag(0);
    return -1;
}

int delete_action(const char* path, const char*, std::int32_t)
{
    FileInfo info;
    if (file_info(path, &info) != 0) {
        post_message(921, {path});
        return -1;
    }
    if (info.mode & FI_DIRECTORY) {
        if (remove_dir(path) != 0) {
            post_message(922, {path});
            return -1;
        }
    } else if (dos_unlink(path) != 0) {
        post_message(923, {path});
        return -1;
    }
    return 1;
}
