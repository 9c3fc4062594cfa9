// Print Tags: the tagged files on the printer, directory by directory.
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "catalog/catalog_files.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "platform/dos/dos_env.h"
#include "platform/netware/net_state.h"
#include "reports/file_info_line.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "tagging/tag_dirs.h"
#include "tagging/tag_lists.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

std::FILE* printer = nullptr;
char last_directory[dir_path_max + 1];
std::uint32_t last_owner = 0;
bool headed = false;  // a heading is printed: an owner ID of 0 is an ID too

// Off NetWare every file has this owner: one heading for the whole listing.
constexpr std::uint32_t no_owner = 1;

void heading(const NetFileFacts* net)
{
    if (net) {
        std::fprintf(printer, "                %-15.15s   %-46.46s\n\n", net->owner_name, net->full_name);
        std::fputs("  File          Owner          Size     Last Modify     Access    Archive\n", printer);
    } else {
        std::fputs("  File                         Size     Last Modify\n", printer);
    }
}

// The time of the latest copy of a file not on disk; 0 when the Archive
// History has none.
std::int32_t latest_copy_time(const char* dir, const char* name)
{
    std::uint16_t number = 0;
    FileRecord record;
    if (!find_dir_entry(dir, &number) || !read_file_record(number, name, &record)) return 0;
    return record.last_save >= record.last_checkpoint ? record.last_save : record.last_checkpoint;
}

}  // namespace

int print_writer(const char* path, const char*, std::int32_t value)
{
    char dir[dir_path_max + 1], name[tag_name_size];
    if (printer == nullptr || !split_tagged_path(path, dir, name)) return -1;
    NetFileFacts net;
    const bool scanned = scan_net_file(path, &net, true);
    const std::uint32_t owner = scanned ? net.owner : no_owner;
    if (std::strcmp(dir, last_directory) != 0) {
        std::snprintf(last_directory, sizeof last_directory, "%s", dir);
        if (!headed || owner != last_owner) {
            if (headed) std::fputc('\f', printer);
            heading(netware_mode() ? &net : nullptr);
            last_owner = owner;
            headed = true;
        }
        std::fprintf(printer, "\n%s\n", dir);
    }
    char line[96];
    if (file_info_line(dir, name, line, sizeof line, value)) {
        std::fprintf(printer, "%s\n", line);
        return 0;
    }
    const std::int32_t when = is_version_tag(value) ? value : latest_copy_time(dir, name);
    if (when == 0) return 0;
    std::fprintf(printer, "  %-12s  %37.37s\n", name, time_text(when));
    return 0;
}

void print_tags()
{
    if (tag_totals().count <= 0) return;
    printer = prn_open();
    if (printer == nullptr) {
        post_message(925);
        return;
    }
    tree_busy(1);
    set_walk_allowance(true, true);
    last_directory[0] = '\0';
    last_owner = 0;
    headed = false;
    tag_walk(print_writer, "");
    // A printer command that failed has printed nothing that can be trusted.
    if (prn_close(printer) != 0) post_message(925);
    printer = nullptr;
    tree_busy(0);
}
