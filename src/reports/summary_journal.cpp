// The summary journal and the tape journal: a list of volume contents
// entries, highest file set number first, each shown as the line of its file
// set; the selected file set is the one of the line fetched last.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/journal_records.h"
#include "reports/journal_state.h"
#include "reports/journals.h"
#include "reports/report_frame.h"
#include "shell/attributes.h"

namespace {

// The entries of the list shown; one whose drive or file set is gone is
// dropped for the rest of the view.
std::vector<VolumeContents> summary;

SelectedSet selected;

void sort_summary()
{
    std::stable_sort(summary.begin(), summary.end(),
                     [](const VolumeContents& a, const VolumeContents& b) { return a.file_set > b.file_set; });
}

}  // namespace

const SelectedSet& selected_set() { return selected; }

void forget_selected_set() { selected = SelectedSet{}; }

void free_summary_list() { std::vector<VolumeContents>().swap(summary); }

const char* summary_line(int n, char* buffer)
{
    while (n >= 0 && static_cast<std::size_t>(n) < summary.size()) {
        const VolumeContents entry = summary[static_cast<std::size_t>(n)];
        FileSetRecord set;
        if (use_drive_record(entry.drive) && read_file_set(entry.file_set, &set)) {
            summary_line_text(set, drive_record().letter, buffer, 80);
            selected.chosen = true;
            selected.entry = entry;
            std::snprintf(selected.volume, sizeof selected.volume, "%s", set.volume);
            std::snprintf(selected.line, sizeof selected.line, "%s", buffer);
            return buffer;
        }
        summary.erase(summary.begin() + n);
    }
    return nullptr;
}

void show_summary_journal()
{
    free_journals();
    read_volume_contents(&summary);
    sort_summary();
    clear_report_frame();
    frame_text(1, 27, "Archive Summary Journal");
    frame_row_attr(1, ATTR_CURSOR_LINE);
    draw_file_set_header(3);
    draw_key_line();
    show_report_list(7, summary_line);
}

bool show_tape_journal()
{
    VolumeRecord volume;
    if (!selected.chosen || !read_volume_named(selected.volume, &volume)) return false;
    free_journals();
    read_volume_contents_of(volume.number, &summary);
    sort_summary();
    clear_report_frame();
    draw_key_line();
    char title[40], name[16];
    std::snprintf(name, sizeof name, "%.12s", selected.volume);
    std::snprintf(title, sizeof title, "%12s Tape Journal", name);
    frame_text(1, 28, title);
    char rows[volume_statistics_rows][80];
    volume_statistics_text(volume, rows);
    for (int i = 0; i < volume_statistics_rows; ++i) frame_text(4 + i, volume_statistics_columns[i], rows[i]);
    frame_row_attr(1, ATTR_CURSOR_LINE);
    draw_file_set_header(10);
    show_report_list(14, summary_line);
    return true;
}
