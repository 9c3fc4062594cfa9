// Read Tags: the files of a tag list tagged again, where the list still
// applies to them.
#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "browser/browser.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_write.h"
#include "catalog/dir_numbers.h"
#include "platform/dos/critical.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/find.h"
#include "platform/netware/file_ops.h"
#include "platform/netware/net_state.h"
#include "reports/file_info_line.h"
#include "shell/dates.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "tagging/tag_dirs.h"
#include "tagging/tag_list_line.h"
#include "tagging/tag_lists.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

// What the disk holds of a file named by a line.
struct OnDisk {
    bool present = false;
    bool phantom = false;
    std::int64_t size = 0;
    std::int32_t modified = 0;
};

OnDisk look_up(const char* path)
{
    OnDisk disk;
    FileInfo info;
    if (file_info(path, &info) != 0 || (info.mode & FI_DIRECTORY)) return disk;
    disk.present = true;
    disk.size = static_cast<std::int64_t>(info.size);
    disk.modified = info.modify_time;
    std::uint8_t found[FIND_RECORD_SIZE];
    if (disk.size == 0 && find_first(path, DA_READONLY | DA_HIDDEN | DA_SYSTEM, found) == 0) {
        FindEntry entry;
        decode_find_record(found, &entry);
        disk.phantom = is_phantom(entry.size, entry.packed());
    }
    return disk;
}

// The files of the directory the lines name, read with one search of it: a
// list names its files directory by directory, and one search costs less
// than looking each path up. On a NetWare drive the file information comes
// from the shell, file by file.
class DiskFiles {
public:
    OnDisk find(const char* directory, const char* name)
    {
        if (directory_ != directory) load(directory);
        if (by_file_) return look_up(file_path(directory, name).c_str());
        auto found = files_.find(name);
        return found == files_.end() ? OnDisk{} : found->second;
    }

private:
    void load(const char* directory)
    {
        directory_ = directory;
        files_.clear();
        const std::string pattern = file_path(directory, "*.*");
        by_file_ = netware_mode() || pattern.size() > dos_path_limit;
        if (by_file_) return;
        std::uint8_t record[FIND_RECORD_SIZE];
        for (int r = find_first(pattern.c_str(), DA_READONLY | DA_HIDDEN | DA_SYSTEM, record); r == 0;
             r = find_next(record)) {
            FindEntry entry;
            decode_find_record(record, &entry);
            OnDisk disk;
            disk.present = true;
            disk.size = static_cast<std::int64_t>(entry.size);
            disk.modified = static_cast<std::int32_t>(packed_to_time(entry.packed()));
            disk.phantom = is_phantom(entry.size, entry.packed());
            files_.emplace(entry.name, disk);
        }
        set_critical_error_flag(0);
    }

    // A search pattern longer than a DOS path cannot be searched for.
    static constexpr std::size_t dos_path_limit = 127;
    std::string directory_ = std::string(1, '\0');
    bool by_file_ = false;
    std::unordered_map<std::string, OnDisk> files_;
};

// The file's last access date as the list writes it, on a NetWare drive.
std::string access_text(const char* path)
{
    NetFileFacts net;
    char text[9] = "";
    if (scan_net_file(path, &net, false)) short_date(static_cast<std::uint32_t>(net.accessed) << 16, text);
    return text;
}

// One well-formed line; false when its date cannot be read.
bool apply_line(const TagListLine& line, DiskFiles* files)
{
    const std::string path = file_path(line.directory(), line.name());
    OnDisk disk = files->find(line.directory(), line.name());
    const char mark = line.mark();
    std::int32_t version = 0;
    if (mark == '~' || mark == '=') {
        version = parse_date_text(line.date());
        if (version == 0) return false;
        // A file changed since the line was written is not the one it names.
        if (disk.present && !within_version(version, disk.modified)) disk.present = false;
    }
    if (mark == '~' && (!disk.present || (netware_mode() && access_text(path.c_str()) != line.access_date())))
        return true;

    std::uint16_t number = 0;
    if (!find_dir_entry(line.directory(), &number)) return true;
    const int tree_line_index = line_of_number(number);
    if (tree_line_index < 0) return true;
    TagEntry* entry = add_tag(tree_line_index, line.name());
    if (entry == nullptr) return true;

    if (!disk.present) {
        const std::uint64_t listed = tag_list_size(line);
        const std::int32_t named = mark == '=' ? version : tag_value_deleted;
        const std::int64_t bytes = line.size()[0] ? static_cast<std::int64_t>(listed)
                                                  : archived_copy_size(line.directory(), line.name(), named);
        entry->value = tag_value_deleted;
        count_tag(entry, bytes, mark == '=' ? TagShare::none : TagShare::deleted);
    } else if (disk.phantom && mark == '>') {
        entry->value = tag_value_migrated;
        count_tag(entry, archived_copy_size(line.directory(), line.name(), tag_value_migrated), TagShare::migrated);
    } else {
        count_tag(entry, disk.size, TagShare::none);
    }
    if (mark == '=') entry->value = version;
    if (mark == '~') entry->value = tag_value_eligible;
    show_totals();
    return true;
}

void format_error(int line_number, const char* path) { post_message(909, {line_number, path}); }

}  // namespace

void read_tag_list()
{
    char path[edit_text_size];
    if (EditRecord* r = active_editor()) line_join(r, path, sizeof path); else path[0] = '\0';
    set_tag_list_path(path);
    end_editor();
    read_tag_list_file(path);
}

void read_tag_list_file(const char* path)
{
    const int fd = dos_open(path, O_RDONLY);
    std::FILE* in = fd >= 0 ? ::fdopen(fd, "r") : nullptr;
    if (in == nullptr) {
        if (fd >= 0) dos_close(fd);
        post_message(908, {path});
        return;
    }
    tree_busy(1);
    TagListReader reader(in);
    TagListLine line;
    DiskFiles files;
    {
        // Every line reads the Archive History only: one read for the list.
        const CatalogRead read({file_dir_names, key_dir, key_file, file_file_records, file_copies});
        for (int result; (result = reader.next(&line)) != 0;)
            if (result < 0 || !apply_line(line, &files)) format_error(reader.line_number(), path);
    }
    list_files();
    redraw_tree_marks();
    std::fclose(in);
    tree_busy(0);
}
