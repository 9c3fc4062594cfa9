// The DOS command: the command window with "COMMAND>", the recall of the
// previous command, and running it with the screen saved and restored.
#include <cstdio>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "file_utils/dos_command.h"
#include "file_utils/shell_key.h"
#include "platform/dos/dos_env.h"
#include "platform/dos/dos_path.h"
#include "platform/keyboard/keys.h"
#include "platform/video/console.h"
#include "platform/video/screen.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

// A command line holds at most this many characters.
constexpr int command_size = 100;

constexpr const char prompt_text[] = "COMMAND>";
constexpr int prompt_length = sizeof prompt_text - 1;

}  // namespace

void open_command_window()
{
    EditRecord* r = command_editor();
    set_active_editor(r);
    set_prompt_kind(r, prompt_dos_command);
    char previous[command_size];
    line_join(r, previous, sizeof previous);
    r->editing = false;
    Window* w = command_window();
    if (!set_wn(w)) {
        end_editor();
        bell();
        return;
    }
    mv_cs(0, r->column, w);
    redraw_command_prompt(r);
    if (previous[0]) edit_start(r, previous, w);
}

void redraw_command_prompt(EditRecord* r)
{
    Window* w = command_window();
    if (!w->shown) return;
    mv_csr(0, 0, w);
    v_st(prompt_text, w);
    set_attr_run(0, 0, prompt_length, ATTR_DEFAULT_ANSWER, w);
    if (r->editing) {
        write_in_attr(ATTR_STATUS, editor_before(r), w);
        r->column = w->csr_col;
        if (after_length(r) > 0) write_in_attr(ATTR_STATUS, editor_after(r), w);
    } else {
        r->column = w->csr_col;
    }
}

void run_command(const char* before, const char* after, bool wait)
{
    char command[command_size];
    std::snprintf(command, sizeof command, "%s%s", before, after);

    // The start-up image stays aside while the screen of the moment is saved.
    Window* whole = whole_screen_window();
    void* start_image = whole->saved_image;
    whole->saved_image = nullptr;
    if (!sav_wi(whole)) {
        whole->saved_image = start_image;
        bell();
        return;
    }
    clear_rows(0, static_cast<std::uint8_t>(start_screen_attribute()));
    mv_cs(24, 0, whole);
    console_suspend();
    std::fputc('\n', stdout);
    close_catalogs();
    std::printf("%s\n", command);
    std::fflush(stdout);

    const int result = dos_run_command(command);
    // A Ctrl-C that stopped the command was meant for it, not for the
    // listing that follows.
    set_break_flag(0);

    if (video_mode() != start_video_mode()) set_video_mode(start_video_mode());
    if (wait) {
        std::fputs("\n [ Strike any key to continue! ]\n", stdout);
        std::fflush(stdout);
        wait_shell_key();
    }
    unsav_wi(whole);
    whole->saved_image = start_image;
    console_resume();
    // Reopened on the program's own screen, so that a fatal message of the
    // start-up checks is seen there. A drive that went away leaves the
    // program on the catalog's drive, whose tree is another.
    const int drive = dos_current_disk();
    open_catalogs();
    if (dos_current_disk() != drive) set_tree_stale(1);
    if (result != 0) post_message(905, {command});
    csr_hide();
    list_files();
}
