/*
 * Shows a text file, either the one chosen in the file list or the archive error log, in the
 * report list. remember_viewed_file must run before a file view, because file_view works from the
 * stored directory and name. The list then pulls its lines through text_line and its length
 * through count_text_lines, both from the one shared TextFile. end_file_view closes it and, on a
 * NetWare drive, restores the access date noted at opening.
 */
#include "reports/file_view.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "platform/dos/dos_file.h"
#include "platform/netware/net_state.h"
#include "platform/netware/nw_requests.h"
#include "platform/wfc/wfc.h"
#include "reports/file_info_line.h"
#include "reports/report_frame.h"
#include "reports/text_file.h"
#include "shell/attributes.h"
#include "shell/list_window.h"
#include "shell/messages.h"

namespace {

TextFile text;
// 0 while no view is open, else the kind passed to file_view: 'l' is the error log.
char open_kind = 0;

// The file of the file contents view, from the file list.
char directory[160], name[16];
// Its path from the root, and the last access date file_info_line read of it
// on a NetWare drive (put back when the view ends).
char net_path[176];
bool access_read = false;
std::uint16_t access_date = 0;

bool stop_requested() { return fetch_stopped(); }

// Gives the index of the last line, not the count: 100 lines give 99 and an empty file -1. A
// negative total means the count was not completed, and the lines reached so far are used. The cap
// keeps the result below list_length_unknown.
int count_text_lines(int)
{
    std::int64_t reached = 0;
    const std::int64_t total = text.count(&reached);
    const std::int64_t last = (total >= 0 ? total : reached) - 1;
    return static_cast<int>(std::min<std::int64_t>(last, list_length_unknown - 1));
}

// Scans the file again for its present attributes, dates and owner and writes them all back, so
// that only the access date changes. The bell rings if either request fails.
void put_access_date_back()
{
    std::uint16_t sequence = 0xFFFF, created = 0, accessed = 0;
    std::uint32_t size = 0, updated = 0, archived = 0, owner = 0;
    std::uint8_t attributes = 0, extended = 0;
    char found[NW_FILE_NAME_SIZE];
    if (nw_scan_file_info(root_handle(), net_path, NW_SEARCH_ALL, &sequence, found, &attributes, &extended, &size,
                          &created, &accessed, &updated, &archived, &owner) != 0 ||
        nw_set_file_info(root_handle(), net_path, NW_SEARCH_ALL, attributes, extended, &created, &access_date, &updated,
                         &archived, owner) != 0)
        bell();
}

}  // namespace

void remember_viewed_file()
{
    std::snprintf(directory, sizeof directory, "%s", current_path());
    std::snprintf(name, sizeof name, "%s", highlighted_name());
}

char file_view_kind() { return open_kind; }

const char* text_line(int n, char* buffer) { return text.line(n, buffer); }

int file_view(char kind)
{
    // The earlier view must end before anything is set up, as its access date is restored from
    // net_path and access_date, which are overwritten below.
    if (open_kind) end_file_view(open_kind);
    clear_report_frame();
    const char* path = name;
    int row = 1;
    access_read = false;
    if (kind == 'l') {
        frame_text(1, 24, "Archive Error Log");
        path = config_record().error_log;
    } else {
        frame_text(1, 0,
                   netware_mode() ? "  File          Owner          Size     Last Modify     Access   Archive"
                                  : "  File                         Size     Last Modify");
        char info[96];
        if (file_info_line(directory, name, info, sizeof info, 0)) {
            frame_text(2, 0, info);
            row = 2;
            // Noted before the file is opened, since reading it can change the date on the server.
            access_date = file_info_access_date();
            access_read = netware_mode() && access_date != 0;
            std::snprintf(net_path, sizeof net_path, "%s%s%s", directory, std::strlen(directory) == 1 ? "" : "\\", name);
        }
    }
    frame_row_attr(row, ATTR_CURSOR_LINE);
    draw_key_line();
    frame_text(22, 0, " ");
    show_report_list(6, text_line, false);

    // Opened without waiting: a pipe or a device is no text file to view.
    text.set_interrupt(stop_requested);
    // On failure open_kind stays 0, so a later end_file_view does not write an access date.
    if (!text.open_fd(dos_open(path, O_RDONLY | O_NONBLOCK))) {
        post_message(929, {path});
        return 1;
    }
    open_kind = kind;
    // The counter reads from text, so it is set only once the file is open; the redraw then fills
    // the list.
    list_set_counter(report_list(), count_text_lines);
    list_redraw(report_list());
    return 0;
}

void end_file_view(char kind)
{
    // Closed before the date is put back, so that this view no longer holds the file open during
    // the write. Clearing open_kind afterwards keeps a second call from writing again.
    text.close();
    if (kind == 'f' && open_kind == 'f' && access_read && netware_mode()) put_access_date_back();
    open_kind = 0;
    access_read = false;
}
