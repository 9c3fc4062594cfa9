/*
 * Lets the user pick a volume by name, shows how many copies it has and, after a yes, forgets it.
 * The names come from a walk over the volume key, the counts are made for the chosen name, and the
 * forget polls a callback through which the user can stop it. The catalog lock is taken before the
 * names are read and held until the catalogs have been closed and reopened, so the choice, the
 * counts and the forget belong to one locked stretch. The file list is brought up to date last.
 */
#include "archive_ops/forget_tape.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/forget_volume.h"
#include "catalog/volume_records.h"
#include "platform/isam/isam.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/menus.h"
#include "shell/messages.h"
#include "shell/screen_layout.h"
#include "shell/yes_no.h"

namespace {

constexpr int most_rows = 16;
constexpr int item_width = 10;
constexpr char help_text[] = "Forget selected Archive Volume.";

// The volume names in key 13 order.
std::vector<std::string> volume_names()
{
    std::vector<std::string> names;
    std::uint8_t key[key_volume_name_size];
    for (IsamPos pos = isam_first_key(key_volume_name, key); pos != 0; pos = isam_next_key(key_volume_name, key)) {
        std::uint8_t bytes[volume_record_size] = {};
        // Checked for each record, since the decoding below relies on the bytes having been read.
        check_isam(isam_read_vrecord(file_workstation, pos, bytes, volume_record_size));
        VolumeRecord v;
        decode_volume_record(bytes, &v);
        // A name may fill all 12 bytes without a terminator, so its length is bounded here.
        names.emplace_back(reinterpret_cast<const char*>(v.name), strnlen(reinterpret_cast<const char*>(v.name), 12));
    }
    // Position 0 ends the loop at the last key and on a failure alike; the error state tells the
    // two apart.
    check_isam(isam_error());
    return names;
}

// The menu of names: the chosen one, or empty.
std::string choose_volume(const std::vector<std::string>& names)
{
    const int count = static_cast<int>(names.size());
    MenuField* items = mf_def(nullptr, count + 1, 80);
    MenuField* help = mf_def(nullptr, count + 1, 80);
    std::string chosen;
    if (items && help) {
        for (const std::string& n : names) {
            mf_rwrpl(n.c_str(), -1, items);
            mf_rwrpl(help_text, -1, help);
        }
        const int m = count < most_rows ? count : most_rows;
        Window w;
        // The top row moves with the number of names so that the bottom border stays on row 22: 3
        // names give top row 18 and height 5, 16 names give row 5 and height 18.
        defs_wn(&w, 21 - m, 49, m + 2, 14, BDR_DOUBLE);
        w.border_attr = ATTR_MENU;
        w.attr = ATTR_MENU;
        w.save_under = true;
        w.title = " Forget: ";
        w.title_place = TITLE_TOP_CENTRE;
        w.help_window = help_line_window();
        w.field = items;
        w.help_lines = help;
        const int c = menu(&w, count, item_width, 1, 1);
        // Choices count from 1, so choice 3 is names[2]. When the menu was left by a key the name
        // stays empty, which forget_tape takes as nothing to do.
        if (c >= 1 && c <= count && !menu_ended_by_key()) chosen = names[c - 1];
    }
    mf_free(items);
    mf_free(help);
    return chosen;
}

bool confirmed(const std::string& name, const ForgetCounts& counts)
{
    Window* w = status_window();
    cl_wn(w);
    mv_csr(0, 0, w);
    char text[120];
    std::snprintf(text, sizeof text, "%s has %lld save copies and %lld checkpoint copies.  Forget? [y/", name.c_str(),
                  static_cast<long long>(counts.saves), static_cast<long long>(counts.checkpoints));
    v_st(text, w);
    const bool yes = yes_no_answer(w) == 1;
    csr_hide();
    if (!yes) {
        mv_csr(0, 0, w);
        v_st(" ", w);
        return false;
    }
    // The wait note is written over the end of the answered question and stays up while the forget
    // runs.
    mv_csr(w->csr_row, w->csr_col - 14, w);
    v_st("[ Please Wait ]", w);
    return true;
}

// Esc or Ctrl-Break between file records stops the forget.
bool stop_requested()
{
    // ki_chk leaves the key waiting, so the Escs are read away below and the break flag is
    // cleared; otherwise the same request would be seen again by whatever looks next.
    if (ki_chk() != K_ESC && break_flag() == 0) return false;
    bell();
    while (ki_chk() == K_ESC) read_key();
    set_break_flag(0);
    return true;
}

}  // namespace

void forget_tape()
{
    std::uint8_t key[key_volume_name_size];
    // With no volumes there is nothing to offer, so it returns before taking the lock; the check
    // is there because 0 can also mean an error.
    if (isam_first_key(key_volume_name, key) == 0) {
        check_isam(isam_error());
        return;
    }
    if (lock_catalog() == 0) {
        post_message(714);
        return;
    }
    const std::string name = choose_volume(volume_names());
    if (!name.empty()) {
        ForgetCounts counts;
        // The question is asked only when the count returned 1, and the forget needs the yes as
        // well.
        if (count_volume_copies(name.c_str(), &counts) == 1 && confirmed(name, counts))
            forget_volume(name.c_str(), stop_requested);
    }
    // Done whether or not anything was forgotten, and before the lock is released.
    close_catalogs();
    open_catalogs();
    unlock_catalog();
    list_files();
}
