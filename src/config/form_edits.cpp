// The edit actions of the configuration form. Each reads its value from the
// record as read again after the lock, stores a change at once, and counts it.
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/config_password.h"
#include "catalog/config_store.h"
#include "config/config.h"
#include "config/config_internal.h"
#include "config/form_fields.h"
#include "platform/wfc/wfc.h"
#include "shell/edit_record.h"
#include "shell/messages.h"
#include "shell/screen_layout.h"

namespace {

constexpr int day_minutes = 24 * 60;

// One change, applied to the record as read inside the catalog write.
struct Change {
    // The field decides whether number or text counts. The text is not copied: the caller's buffer
    // must last until store returns.
    FormField field;
    int number = 0;
    const char* text = "";
};

// Cuts text to size - 1 characters and always ends it with a zero byte.
void copy_text(char* field, std::size_t size, const char* text) { std::snprintf(field, size, "%s", text); }

// Called back by store_configuration with the Change as context. Values that depend on other
// fields, such as the interval or the next rotation day, are worked out from the record given
// here, not from what the screen showed.
void apply(ConfigRecord* r, const void* context) {
    const Change& c = *static_cast<const Change*>(context);
    const char yes_no = static_cast<char>(c.number);
    switch (c.field) {
    case f_archive_id:
        copy_text(r->archive_id, sizeof r->archive_id, c.text);
        retire_tapes(r);
        break;
    case f_auto_command: copy_text(r->auto_command, sizeof r->auto_command, c.text); break;
    case f_error_log: copy_text(r->error_log, sizeof r->error_log, c.text); break;
    case f_checkpoint_password:
        scramble_password(c.text, r->checkpoint_password, sizeof r->checkpoint_password);
        break;
    case f_save_password: scramble_password(c.text, r->save_password, sizeof r->save_password); break;
    case f_concurrent_dma: r->concurrent_dma = yes_no; break;
    case f_split_saves: r->split_saves = yes_no; break;
    case f_verify_ecc: r->verify_ecc = yes_no; break;
    case f_auto_format: r->auto_format = yes_no; break;
    case f_auto_migrate: r->auto_migrate = yes_no; break;
    case f_leave_phantom: r->leave_phantom = yes_no; break;
    case f_allow_redirect: r->allow_redirect = yes_no; break;
    case f_overwrite: r->overwrite = static_cast<char>(c.number); break;
    case f_save_copies: r->save_copies = static_cast<std::int16_t>(c.number); break;
    // The number is a count of runs, but the record keeps minutes between runs. A later change of
    // start or end leaves the interval alone and so alters the count shown: 4 runs in 240 minutes
    // store 60, which over 480 minutes shows as 8.
    case f_auto_intervals: r->auto_interval = interval_for_runs(r->auto_start, r->auto_end, c.number); break;
    // When the two times become equal it is the end that moves, even if the end was the one typed:
    // both at 1425 (11:45p) give 1455 % 1440 = 15 (12:15a).
    case f_auto_start:
    case f_auto_end: {
        (c.field == f_auto_start ? r->auto_start : r->auto_end) = static_cast<std::int16_t>(c.number);
        // An empty period is taken as half an hour; past midnight it wraps.
        if (r->auto_start == r->auto_end)
            r->auto_end = static_cast<std::int16_t>((r->auto_start + 30) % day_minutes);
        break;
    }
    case f_rotation:
        // Daily, Monday ... Saturday, daily: Sunday is kept only as read.
        if (r->rotation_day == rotation_daily) {
            // Leaving daily sets day, period and word together; the steps from day to day below
            // then change only the day, until 6 goes back to daily.
            r->rotation_day = 1;
            r->rotation_period = 7;
            r->rotation_word = 1;
        } else if (r->rotation_day >= 6) {
            r->rotation_day = rotation_daily;
            r->rotation_period = 1;
            r->rotation_word = 3;
        } else {
            ++r->rotation_day;
        }
        // Worked out again at every step, because the word it depends on may just have changed.
        r->rotation_remainder = static_cast<std::int16_t>(r->rotation_base - r->rotation_word);
        break;
    default: break;
    }
}

void store(const Change& change) {
    // A write that fails is not counted, so config_changed tells only of changes really stored.
    if (store_configuration(apply, &change)) count_config_change();
}

// The prompt text at the start of the status window.
void write_prompt(const char* prompt) {
    Window* w = status_window();
    cl_wn(w);
    v_st(prompt, w);
}

// The buffer out must hold edit_text_size bytes, as that size is passed on whatever the caller
// has.
bool prompt_text(const char* prompt, const char* initial, char* out, bool masked = false) {
    write_prompt(prompt);
    return edit_field_text(initial, out, edit_text_size, masked);
}

int text_length(const char* text) { return static_cast<int>(std::strlen(text)); }

void edit_archive_id() {
    ConfigRecord& r = config_record();
    // Told before the prompt opens; the message stays until the first key there, and an Esc then
    // closes only the message.
    if (r.active_tapes != 0) post_message(943, {static_cast<int>(r.active_tapes)});
    char text[edit_text_size];
    const char* offered = r.archive_id;
    char typed[edit_text_size];
    for (;;) {
        if (!prompt_text("Enter a three to six character archive ID: ", offered, text)) return;
        // A refused ID is offered again for correction. It needs its own copy, because text is the
        // buffer the next prompt writes to while offered is its starting text.
        std::snprintf(typed, sizeof typed, "%s", text);
        offered = typed;
        // A result of 0 covers an empty text, a forbidden character and more than 12 characters.
        // Valid texts of the wrong length get a message: "AB" is too short with 2, "ABCDEFG" too
        // long with 7.
        const int n = valid_archive_id(text);
        if (n == 0)
            bell();
        else if (n <= 2)
            post_message(944, {text});
        else if (n > 6)
            post_message(942, {text});
        else
            break;
    }
    // The ID it has already: nothing changes, no tape is retired.
    if (std::strcmp(text, r.archive_id) == 0) return;
    store(Change{f_archive_id, 0, text});
}

// Accepts 3 to 20 characters. A shorter text, even an empty one, simply brings the prompt back
// with the stored value, so the field cannot be emptied here.
void edit_path_text(FormField field, const char* prompt, const char* current) {
    char text[edit_text_size];
    for (;;) {
        if (!prompt_text(prompt, current, text)) return;
        const int n = text_length(text);
        if (n > 20)
            post_message(941, {text});
        else if (n >= 3)
            break;
    }
    store(Change{field, 0, text});
}

void edit_time(FormField field, Window* form) {
    ConfigRecord& r = config_record();
    char time[time_text_size];
    format_time(field == f_auto_start ? r.auto_start : r.auto_end, time);
    char text[edit_text_size];
    int minutes = 0;
    const char* prompt = field == f_auto_start ? "Enter interval start time: " : "Enter interval end time: ";
    for (;;) {
        if (!prompt_text(prompt, time, text)) return;
        if (parse_time(text, &minutes)) break;
        bell();
    }
    store(Change{field, minutes});
    // A new start can also push the end on (see apply), and either time changes the number of
    // runs.
    if (field == f_auto_start) show_field(f_auto_end, form, false);
    show_field(f_auto_intervals, form, false);
}

void edit_intervals() {
    ConfigRecord& r = config_record();
    char runs[16];
    // The count is not stored but derived from period and interval, so what is offered may differ
    // from what was typed last.
    std::snprintf(runs, sizeof runs, "%d", runs_in_period(r.auto_start, r.auto_end, r.auto_interval));
    char text[edit_text_size];
    int n = 0;
    for (;;) {
        if (!prompt_text("Enter number of executions during interval: ", runs, text)) return;
        // Only the leading digits count: "5x" is taken as 5.
        if (text[0] == '\0' || leading_number(text, &n)) break;   // empty: no runs
        bell();   // a negative or non-numeric count
    }
    if (text[0] == '\0') n = 0;
    store(Change{f_auto_intervals, n});
}

void edit_save_copies() {
    char text[edit_text_size];
    int n = 0;
    for (;;) {
        // The prompt offers 3 whatever the record holds, so Enter alone stores 3.
        if (!prompt_text("Enter number (1-9) of permanent archive copies: ", "3", text)) return;
        if (leading_number(text, &n) && n >= 1 && n <= 9) break;
    }
    store(Change{f_save_copies, n});
}

void edit_password(FormField field) {
    char text[edit_text_size];
    for (;;) {
        if (!prompt_text("Enter up to 8 characters for password: ", "", text, true)) return;
        // One byte of password_size is left for the terminator. An empty text passes as well and
        // is stored.
        if (text_length(text) <= password_size - 1) break;
        // The typed password is never shown.
        post_message(940, {"Password"});
    }
    store(Change{field, 0, text});
}

// Any byte other than 'y', not just 'n', turns into 'y'.
char toggled(char byte) { return byte == 'y' ? 'n' : 'y'; }

// The cycle is o, n, a, p and back to o. 'y' steps on just as 'a' does, and an unknown byte starts
// again at 'o'.
char next_overwrite(char byte) {
    switch (byte) {
    case 'o': return 'n';
    case 'n': return 'a';
    case 'a':
    case 'y': return 'p';
    default: return 'o';
    }
}

// The default stands for f_allow_redirect. A new yes/no field needs a case here and in apply:
// without them it would toggle from the redirect byte, and apply would change nothing.
char yes_no_byte(FormField field) {
    const ConfigRecord& r = config_record();
    switch (field) {
    case f_concurrent_dma: return r.concurrent_dma;
    case f_split_saves: return r.split_saves;
    case f_verify_ecc: return r.verify_ecc;
    case f_auto_format: return r.auto_format;
    case f_auto_migrate: return r.auto_migrate;
    case f_leave_phantom: return r.leave_phantom;
    default: return r.allow_redirect;
    }
}

}  // namespace

// Expects the catalog lock to be held and the record just reread, as edit_under_lock arranges: the
// next overwrite and yes/no values are computed from that record before the write.
void edit_field(FormField field, Window* form) {
    const ConfigRecord& r = config_record();
    switch (field) {
    case f_archive_id: edit_archive_id(); break;
    case f_media_type: post_message(945); break;
    case f_auto_command: edit_path_text(field, "Enter auto execution command string: ", r.auto_command); break;
    case f_error_log: edit_path_text(field, "Enter pathname of error log file: ", r.error_log); break;
    case f_auto_start:
    case f_auto_end: edit_time(field, form); break;
    case f_auto_intervals: edit_intervals(); break;
    case f_save_copies: edit_save_copies(); break;
    case f_checkpoint_password:
    case f_save_password: edit_password(field); break;
    case f_overwrite: store(Change{field, next_overwrite(r.overwrite)}); break;
    // No value is passed, since apply finds the next day from the record itself.
    case f_rotation: store(Change{field}); break;
    // Every field not named above is taken as a yes/no field and toggled at once, without a
    // prompt.
    default: store(Change{field, toggled(yes_no_byte(field))}); break;
    }
}
