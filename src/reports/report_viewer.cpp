// The report viewer's own key loop: the views, their keys, and the way out.
#include "reports/reports.h"

#include "catalog/catalog.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "reports/file_view.h"
#include "reports/journals.h"
#include "reports/print_view.h"
#include "reports/report_frame.h"
#include "shell/help.h"
#include "shell/list_window.h"
#include "shell/messages.h"

namespace {

constexpr int journals_help = 13;
constexpr int text_view_help = 12;

char entered = 0;   // the view the viewer was entered with
char shown = 0;     // the view on the screen
int start_drive = 0;
bool end_at_next_key = false;  // its file could not be opened
bool leaving = false;

bool is_text_view(char view) { return view == 'l' || view == 'f'; }

// The text file views are shown on the drive the viewer started from, where
// the file list's directory and the error log's path are meant.
void end_text_view()
{
    if (char kind = file_view_kind()) {
        use_drive_record(start_drive);
        end_file_view(kind);
    }
}

void show_text_view(char kind)
{
    free_journals();
    end_text_view();
    use_drive_record(start_drive);
    end_at_next_key = file_view(kind) != 0;
    shown = kind;
}

void show_summary()
{
    end_text_view();
    show_summary_journal();
    shown = 's';
}

// A journal of the selected file set; a refused one rings the bell and the
// view shown stays (a text view that had to go for it comes back).
void show_set_journal(char view, bool (*show)())
{
    if (shown == view) {
        bell();
        return;
    }
    const char text = file_view_kind();
    end_text_view();
    if (show()) {
        shown = view;
        return;
    }
    bell();
    if (text) show_text_view(text);
}

void show_view(char view)
{
    if (is_text_view(view))
        show_text_view(view);
    else
        show_summary();
}

void summary_key(int)
{
    if (shown == 's')
        bell();
    else
        show_summary();
}
void detail_key(int) { show_set_journal('d', show_detail_journal); }
void tape_key(int) { show_set_journal('t', show_tape_journal); }
void log_key(int) { show_text_view('l'); }
void contents_key(int) { show_text_view('f'); }
void print_key(int) { print_view(); }
void help_key(int) { show_help(is_text_view(shown) ? text_view_help : journals_help); }

void scroll_key(int key)
{
    list_key(key, report_list());
    set_break_flag(0);  // a redraw broken off leaves it for us
}

void escape_key(int)
{
    if (shown != entered)
        show_view(entered);
    else
        leaving = true;
}

struct ViewerKey {
    int key;
    void (*act)(int key);
};

const ViewerKey viewer_keys[] = {
    {'s', summary_key}, {'S', summary_key},   {'d', detail_key},   {'D', detail_key}, {K_ENTER, detail_key},
    {'t', tape_key},    {'T', tape_key},      {'l', log_key},      {'L', log_key},    {'f', contents_key},
    {'F', contents_key}, {'p', print_key},    {'P', print_key},    {K_F1, help_key},  {K_ESC, escape_key},
    {K_PGDN, scroll_key}, {K_END, scroll_key}, {K_DOWN, scroll_key}, {K_PGUP, scroll_key}, {K_UP, scroll_key},
    {K_HOME, scroll_key},
};

void act_on(int key)
{
    for (const ViewerKey& k : viewer_keys)
        if (k.key == key) return k.act(key);
    bell();
}

}  // namespace

void report_viewer(char view)
{
    start_drive = drive_record().number;
    entered = view;
    shown = 0;
    leaving = false;
    remember_viewed_file();
    forget_selected_set();
    open_report_frame();
    show_view(view);
    while (!leaving) {
        const int key = read_key();
        if (message_shown()) {
            clear_message();
            if (key != K_ESC) bell();
            if (end_at_next_key) break;
            continue;
        }
        if (end_at_next_key) break;
        act_on(key);
    }
    end_text_view();
    free_journals();
    use_drive_record(start_drive);
    end_at_next_key = false;
    close_report_frame();
}
