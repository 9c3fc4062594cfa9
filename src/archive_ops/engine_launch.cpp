// The command file, the batch file and the launch of an engine.
#include "archive_ops/engine_launch.h"

#include <cstdio>
#include <cstdlib>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "platform/dos/drives.h"
#include "platform/dos/whole_file.h"
#include "platform/netware/file_ops.h"
#include "platform/video/console.h"
#include "platform/wfc/wfc.h"
#include "shell/dates.h"
#include "shell/help_file.h"
#include "shell/messages.h"
#include "shell/screen_layout.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

constexpr int engine_command_waiting = 255;
constexpr char line_end[] = "\r\n";

// Falls back on the archive drive when the current directory cannot be had.
char drive_letter()
{
    char dir[144];
    return current_dir(dir, sizeof dir) ? dir[0] : archive_drive();
}

}  // namespace

std::string command_file_path() { return std::string(catalog_dir()) + "\\COMMANDS"; }
std::string batch_file_path() { return std::string(catalog_dir()) + "\\command.bat"; }

std::string drive_argument()
{
    // The X is overwritten with the drive letter. The trailing blank matters:
    // command_file_argument appends "/c" straight after it.
    std::string argument = "X: ";
    argument[0] = drive_letter();
    return argument;
}

std::string command_file_argument() { return drive_argument() + "/c" + command_file_path(); }
std::string all_files_argument() { return drive_argument() + "\\*.*"; }

// For example "OVX2DISK.EXE // /ro C: \*.*". destination_refusal measures this same string against
// command_line_max, so a change of layout here also changes which destinations fit.
std::string batch_line(const char* program, const std::string& switches, const std::string* argument)
{
    std::string line = std::string(program) + " // " + switches;
    if (argument) line += " " + *argument;
    return line;
}

int command_line_writer(const char* path, const char*, std::int32_t value)
{
    std::FILE* out = command_output();
    if (out == nullptr) return -1;
    // Stays empty for a tag that names no version, so that the line holds the path alone.
    char stamp[32] = "";
    if (is_version_tag(value)) version_stamp(stamp, sizeof stamp, value);
    std::fputs(path, out);
    std::fputs(stamp, out);
    std::fputs(line_end, out);
    // The stream's error state persists, so one test here covers all three writes.
    return std::ferror(out) ? -1 : 0;
}

int write_engine_commands() { return write_command_file(command_file_path().c_str(), command_line_writer); }

int launch_engine(const char* program, const std::string& switches, const std::string* argument)
{
    // The batch file is written while everything is still open: a program
    // that cannot leave its line for the shell runs on as it was.
    const std::string line = batch_line(program, switches, argument) + line_end;
    const std::string path = batch_file_path();
    WholeFile batch;
    // The steps run in order and stop at the first failure, a short write included. Nothing has
    // been closed by then, which is what lets the caller carry on after the -1.
    if (whole_create(path.c_str(), &batch) != 0 ||
        whole_write(&batch, line.data(), line.size()) != static_cast<long>(line.size()) ||
        whole_commit(&batch, -1) != 0) {
        whole_discard(&batch);
        post_message(924, {path.c_str()});
        return -1;
    }
    // From here on there is no way back into the program: the catalogs, the lock file and the help
    // file are let go before the engine starts.
    remove_created_directories();
    close_catalogs();
    close_lock_file();
    help_close();
    Window* whole = whole_screen_window();
    mv_cs(24, 0, whole);
    cl_wn(whole);
    console_stop();
    dos_session_save();
    // _Exit runs no destructors or atexit handlers and need not flush stdio, so buffered output is
    // written out first.
    std::fflush(nullptr);
    std::_Exit(engine_command_waiting);
}
