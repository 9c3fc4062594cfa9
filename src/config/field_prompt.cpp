// The form prompt of the configuration screens and the archive ID's rule.
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "shell/screen_layout.h"

namespace {

// The kind of the form prompts: none of the main loop's completions.
constexpr int prompt_form_field = 40;

// What is typed shows as "*" (the line is short: it never scrolls).
void mask_line(const EditRecord* r, Window* w) {
    const int length = line_length(r);
    // Only the columns from the start of the typed text to the window's edge may be filled.
    const int room = wn_text_cols(w) - r->start;
    if (length <= 0 || room <= 0) return;
    mv_csr(0, r->start, w);
    v_rw('*', length < room ? length : room, w);
    // The cursor returns to the editor's column, since the stars were written from the start of
    // the text.
    mv_csr(0, editor_column(r), w);
}

}  // namespace

int valid_archive_id(const char* text) {
    static const char allowed[] = "!#$%-.@_{}~";
    int n = 0;
    for (; text[n] != '\0'; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        // The length test refuses a 13th character. The loop ends before the terminator, which
        // strchr would otherwise find in any string.
        if (n >= 12 || !(letter || digit || std::strchr(allowed, c))) return 0;
    }
    return n;
}

// Both ways out end the editor and hide the cursor; out is written only on Enter, so after Esc the
// caller must not use it.
bool edit_field_text(const char* initial, char* out, int size, bool masked) {
    EditRecord* r = status_editor();
    Window* w = status_window();
    set_active_editor(r);
    set_prompt_kind(r, prompt_form_field);
    edit_start(r, initial ? initial : "", w);
    for (;;) {
        mv_cs(0, editor_column(r), w);
        const int key = read_key();
        if (key == K_ENTER) {
            char text[edit_text_size];
            line_join(r, text, sizeof text);
            end_editor();
            csr_hide();
            std::snprintf(out, static_cast<std::size_t>(size), "%s", text);
            return true;
        }
        if (key == K_ESC) {
            if (clear_message()) continue;
            end_editor();
            csr_hide();
            return false;
        }
        clear_message();
        // Stars are drawn only after a key the editor has taken, so text offered at the start
        // would not be masked; edit_password therefore offers none.
        if (!edit_key(r, key))
            bell();
        else if (masked)
            mask_line(r, w);
    }
}
