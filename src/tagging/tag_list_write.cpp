// Write Tags: the tag set saved as a tag list file, and the two prompts.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "browser/browser.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "reports/file_info_line.h"
#include "shell/dates.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "shell/screen_layout.h"
#include "shell/yes_no.h"
#include "tagging/tag_dirs.h"
#include "tagging/tag_list_line.h"
#include "tagging/tag_lists.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

// Shared by the read and the write prompt, so a path entered in one is offered in the other.
std::string list_path;

void open_prompt(int kind, const char* text)
{
    // The default comes back whenever the path is empty, also after the user has entered an empty
    // one.
    if (list_path.empty()) list_path = std::string(catalog_dir()) + "\\SAVE.TAG";
    open_status_prompt(kind, text, list_path.c_str());
}

// A text made fit for a field: no quote (fields are not escaped), no line
// end, at most limit characters.
std::string field_text(const char* text, int limit)
{
    std::string out;
    // Each unfit character is replaced one for one by an apostrophe, so A"B becomes A'B and keeps
    // its length. The limit matters because split_tag_list_line rejects a line with a longer
    // field.
    for (const char* p = text; *p && static_cast<int>(out.size()) < limit; ++p)
        out += (*p == '"' || *p == '\r' || *p == '\n') ? '\'' : *p;
    return out;
}

void write_line(std::FILE* out, const char* const fields[tag_list_field_count])
{
    for (int f = 0; f < tag_list_field_count; ++f)
        std::fprintf(out, "%s\"%s\"", f == 0 ? "" : ",", fields[f]);
    std::fputs("\r\n", out);
}

// The names of the catalog files and of the files that go with them.
bool is_catalog_name(const char* name)
{
    // The comparison below starts at n + 1 to pass over the leading backslash, so an entry added
    // here needs one too.
    static const char* const names[] = {name_workstation, name_workstation_index, name_dir_names, name_rules,
                                        name_copies, name_file_records, name_file_sets, name_history_index,
                                        "\\OVX.HLP", "\\OVXLOCK", "\\TMPTEST"};
    for (const char* n : names)
        if (strcasecmp(n + 1, name) == 0) return true;
    return false;
}

// Device and inode together identify the file, however its path is spelled. A path that does not
// resolve or has no file behind it counts as different.
bool same_file(const struct stat& a, const char* dos_path)
{
    std::string host;
    struct stat b {};
    return dos_host_path(dos_path, &host) == 0 && ::stat(host.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// A catalog file, by its name or as the same file under another one.
bool is_catalog_file(const DosPath& target)
{
    // The name is tested before existence, so a catalog name is refused in any directory, even
    // when no such file is there yet.
    const char* slash = std::strrchr(target.dos, '\\');
    if (is_catalog_name(slash ? slash + 1 : target.dos)) return true;
    struct stat st {};
    if (!target.exists || ::stat(target.host.c_str(), &st) != 0) return false;
    // These two names are looked up through catalog_path, the six below through history_path. The
    // three literal names in is_catalog_name are matched by name only.
    for (const char* n : {name_workstation, name_workstation_index})
        if (same_file(st, catalog_path(n))) return true;
    for (const char* n : {name_dir_names, name_rules, name_copies, name_file_records, name_file_sets,
                          name_history_index})
        if (same_file(st, history_path(n))) return true;
    return false;
}

// Every line must be well formed: the first bad one ends the loop with -1. An empty file gives 0
// at once and so passes as a tag list. A file that cannot be opened does not pass.
bool is_tag_list(const char* path)
{
    const int fd = dos_open(path, O_RDONLY);
    std::FILE* in = fd >= 0 ? ::fdopen(fd, "r") : nullptr;
    if (in == nullptr) {
        // Without a stream the descriptor has to be closed here; otherwise fclose closes it along
        // with the stream.
        if (fd >= 0) dos_close(fd);
        return false;
    }
    TagListReader reader(in);
    TagListLine line;
    int result;
    while ((result = reader.next(&line)) > 0) {
    }
    std::fclose(in);
    return result == 0;
}

// Whether the list may be written to path: never over a catalog file (924),
// and over a file that is not a tag list only when the user says so.
bool may_write(const char* path)
{
    DosPath target;
    if (dos_resolve(path, &target) != 0) return true;  // write_command_file tells why not
    if (is_catalog_file(target)) {
        post_message(924, {path});
        return false;
    }
    if (!target.exists || target.is_dir || is_tag_list(path)) return true;
    Window* w = status_window();
    cl_wn(w);
    // Room for 36 characters and a terminator. With them the question comes to 69 characters,
    // which fits its 80 bytes.
    char shown[37];
    shorten_text(path, shown, 36);
    char question[80];
    std::snprintf(question, sizeof question, "  %s is not a tag list.  Replace it", shown);
    return ask_yes_no(w, question) == 1;
}

}  // namespace

const char* tag_list_path() { return list_path.c_str(); }
void set_tag_list_path(const char* path) { list_path = path; }

void open_read_tags_prompt() { open_prompt(prompt_read_tags, "  Tag files from tag list "); }
void open_write_tags_prompt() { open_prompt(prompt_write_tags, "  Save tag list in "); }

// Facts come from the network scan, else from the disk, else from the Archive History. A version
// tag keeps its own date and an empty size in all three cases. The result is -1 only when there is
// no output or the path cannot be split.
int tag_list_writer(const char* path, const char*, std::int32_t value)
{
    std::FILE* out = command_output();
    char dir[dir_path_max + 1], name[tag_name_size];
    if (out == nullptr || !split_tagged_path(path, dir, name)) return -1;
    // The eligible value is tested first; whatever is neither that nor a version gets ">".
    const char* mark = value == tag_value_eligible ? "~" : is_version_tag(value) ? "=" : ">";
    char date[date_text_length + 1] = "", size[24] = "";
    // The text holds minutes only, and within_version makes up for it: a version of 14:05:37 is
    // read back as 14:05:00, and the file's time, 37 seconds later, is within the 60 allowed.
    if (is_version_tag(value)) std::snprintf(date, sizeof date, "%s", time_text(value));

    NetFileFacts net;
    if (scan_net_file(path, &net, true)) {
        char accessed[9], archived[9];
        // The access date goes into the high word with a time of 0. access_text in the reader does
        // the same, and for "~" lines the two texts must be equal.
        short_date(static_cast<std::uint32_t>(net.accessed) << 16, accessed);
        short_date(net.archived, archived);
        if (!is_version_tag(value)) {
            std::snprintf(date, sizeof date, "%s", net.updated ? date_text(net.updated) : "");
            std::snprintf(size, sizeof size, "%lu", static_cast<unsigned long>(net.size));
        }
        const std::string owner = field_text(net.owner_name, tag_list_field_limits[2]);
        const std::string full = field_text(net.full_name, tag_list_field_limits[8]);
        const char* fields[] = {dir, name, owner.c_str(), size, mark, date, accessed, archived, full.c_str()};
        write_line(out, fields);
        return 0;
    }
    FileInfo info;
    if (file_info(path, &info) == 0) {
        if (!is_version_tag(value)) {
            std::snprintf(date, sizeof date, "%s", time_text(info.modify_time));
            std::snprintf(size, sizeof size, "%llu", static_cast<unsigned long long>(info.size));
        }
    } else if (!is_version_tag(value)) {
        std::uint16_t number = 0;
        FileRecord record;
        // A file with no record, or with neither a save nor a checkpoint, gets no line, yet this
        // is not reported as an error.
        if (!find_dir_entry(dir, &number) || !read_file_record(number, name, &record) ||
            (record.last_save == 0 && record.last_checkpoint == 0))
            return 0;
        // With a save at 1000 and a checkpoint at 2000, 2000 is written. The size stays empty,
        // which makes apply_line ask archived_copy_size if the file is still not on disk.
        const std::int32_t later = record.last_save >= record.last_checkpoint ? record.last_save : record.last_checkpoint;
        std::snprintf(date, sizeof date, "%s", time_text(later));
    }
    // Without a size, directory, name, mark and date are the four filled fields
    // check_tag_list_line asks for at least.
    const char* fields[] = {dir, name, "", size, mark, date, "", "", ""};
    write_line(out, fields);
    return 0;
}

void write_tag_list()
{
    char path[edit_text_size];
    if (EditRecord* r = active_editor()) line_join(r, path, sizeof path); else path[0] = '\0';
    // Remembered before any check, so the next prompt offers this path again even when nothing was
    // written.
    list_path = path;
    end_editor();
    // The count is tested first, so an empty tag set never leads to the question about replacing a
    // file.
    if (tag_totals().count <= 0 || !may_write(path)) return;
    tree_busy(1);
    set_walk_allowance(true, true);
    write_command_file(path, tag_list_writer);
    tree_busy(0);
}
