/*
 * Runs a modal key loop over a full-screen window whose image is one page buffer from the near
 * heap. Each pass reads a page into that buffer, unscrambles and repaints it, then waits for a key
 * that next_page turns into a page number. The window and buffer last for one call of show_help
 * and go together in leave.
 */
#include "shell/help.h"

#include <cstdint>

#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "shell/help_file.h"
#include "shell/kit_memory.h"
#include "shell/messages.h"

namespace {

Window help_window;

constexpr int leave_help = -1000;   // Esc
constexpr int not_a_page_key = -1001;

// The page a key leads to from `page`, or one of the two values above.
int next_page(int key, int page)
{
    // Key codes fall from F1 to F10, so F1 gives index 0 (page 4) and F10 index 9 (page 101).
    if (key >= K_F10 && key <= K_F1)
        return function_key_pages[K_F1 - key];
    switch (key) {
    case K_PGDN: return page + 1;
    case K_PGUP: return page - 1;
    case K_HOME: return general_help_page;
    case K_ESC: return leave_help;
    default: return not_a_page_key;
    }
}

void leave(std::uint8_t* page)
{
    unset_wn(&help_window);
    // The window record outlives the call, so it must not keep a pointer to the freed page.
    help_window.image = nullptr;
    near_free(page);
}

}  // namespace

void show_help(int context)
{
    auto* page = static_cast<std::uint8_t*>(near_alloc(help_page_size));
    const bool defined = defs_wn(&help_window, 0, 0, 25, 80, BDR_NONE) == 1;
    help_window.attr = KIT_DEFAULT_ATTR;
    help_window.margin_left = help_window.margin_right = 0;
    help_window.save_under = true;
    if (page == nullptr || !defined || set_wn(&help_window) != 1) {
        near_free(page);
        post_message(927);
        return;
    }
    csr_hide();
    help_window.image = page;
    int current = context;
    int previous = -1;
    for (;;) {
        if (help_read_page(current, page) == help_page_size) {
            unscramble_page(page);
            // Repainting only after a full read keeps a partly filled buffer off the screen.
            repl_wi(&help_window);
        } else if (previous < 0) {
            leave(page);
            post_message(928);
            return;
        } else {
            bell();  // the screen still shows the previous page
            current = previous;
        }
        previous = current;
        int next;
        while ((next = next_page(read_key(), current)) == not_a_page_key)
            bell();
        if (next == leave_help) {
            leave(page);
            return;
        }
        // PgUp on page 2 asks for page 1, the background, and is held at 2.
        current = next < general_help_page ? general_help_page : next;
    }
}
