// The detail journal: the files that have a copy in the selected file set,
// one line each, in key 20 order (directory number, then name). The detail
// table holds the key of the file of every line found so far, so that a line
// already found is looked up at once and the next ones are searched for from
// the last found on.
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "catalog/journal_records.h"
#include "catalog/name_field.h"
#include "platform/isam/isam.h"
#include "platform/le.h"
#include "reports/journal_state.h"
#include "reports/journals.h"
#include "reports/report_frame.h"
#include "shell/attributes.h"

namespace {

using FileKey = std::array<std::uint8_t, key_file_size>;

// Entry n + 1: the file of line n; entry 0 is all zeros, where the search
// for line 0 starts.
std::vector<FileKey> detail;

// How many files are searched between two looks at the keyboard.
constexpr int files_between_polls = 64;

// The copy of the file record at pos that lies in the selected file set:
// the checkpoint chain first, then the save chain.
bool copy_in_set(IsamPos pos, CopyRecord* copy)
{
    std::uint8_t bytes[file_record_size];
    check_isam(isam_read_record(file_file_records, pos, bytes));
    FileRecord record;
    decode_file_record(bytes, &record);
    const std::int16_t set = selected_set().entry.file_set;
    for (std::uint32_t head : {record.checkpoint_chain, record.save_chain}) {
        CopyChain chain(head);
        while (chain.next(copy))
            if (copy->file_set == set) return true;
    }
    return false;
}

const char* line_of(const FileKey& key, const CopyRecord& copy, char* buffer)
{
    char name[name_field_size + 1];
    from_name_field(key.data() + 2, name);
    const char* path = dir_path(get_u16(key.data()));
    detail_line_text(path ? path : "", name, copy, buffer, 80);
    return buffer;
}

}  // namespace

void free_detail_table() { std::vector<FileKey>().swap(detail); }

const char* detail_line(int n, char* buffer)
{
    if (n < 0 || detail.empty()) return nullptr;
    CopyRecord copy;
    const auto index = static_cast<std::size_t>(n) + 1;
    if (index < detail.size()) {
        const IsamPos pos = isam_find_equal(key_file, detail[index].data());
        check_isam(isam_error());
        if (pos == 0 || !copy_in_set(pos, &copy)) return nullptr;
        return line_of(detail[index], copy, buffer);
    }
    // On from the last file found, to line n.
    FileKey key = detail.back(), found;
    for (int searched = 1;; ++searched) {
        if (searched % files_between_polls == 0 && fetch_stopped()) return nullptr;
        const IsamPos pos = isam_find_gt(key_file, key.data(), found.data());
        if (pos == 0) {
            check_isam(isam_error());
            return nullptr;
        }
        key = found;
        if (!copy_in_set(pos, &copy)) continue;
        detail.push_back(found);
        if (detail.size() == index + 1) return line_of(found, copy, buffer);
    }
}

bool show_detail_journal()
{
    const SelectedSet& selected = selected_set();
    VolumeRecord volume;
    if (!selected.chosen || !read_volume_named(selected.volume, &volume) || !volume_contents_exists(selected.entry))
        return false;
    // The set's drive is made the archive drive before the summary list goes,
    // so that a refusal leaves the summary as it was.
    if (!use_drive_record(selected.entry.drive)) return false;
    free_journals();
    detail.assign(1, FileKey{});
    char line[80];
    std::snprintf(line, sizeof line, "%s", selected.line);
    clear_report_frame();
    frame_text(1, 31, "Detail Journal");
    frame_row_attr(1, ATTR_CURSOR_LINE);
    draw_file_set_header(3);
    frame_text(5, 3, line[0] ? line + 1 : line);
    frame_row_attr(5, ATTR_CURSOR_LINE);
    char drive[24];
    std::snprintf(drive, sizeof drive, "%c:%s", drive_record().letter, drive_record().label);
    frame_text(7, 9, drive);
    draw_file_header(7);
    draw_key_line();
    show_report_list(11, detail_line);
    return true;
}

void free_journals()
{
    free_summary_list();
    free_detail_table();
}
