// The File menu: the confirmed deletion, the Copy and Move prompts and their
// completions.
#include <cstdio>
#include <cstring>
#include <string>

#include "browser/browser.h"
#include "file_utils/dos_command.h"
#include "file_utils/file_ops.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/edit_record.h"
#include "shell/line_editor.h"
#include "shell/screen_layout.h"
#include "shell/yes_no.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

// Shared by Copy and Move and kept between prompts, so the last destination typed for one is
// offered for the other.
char destination[edit_text_size];

// What the open Copy or Move prompt names: the tagged files, or the file
// highlighted when it opened (the cursor may move while the prompt is open).
bool prompt_on_tags = false;
char prompt_name[16];

bool anything_tagged() { return tag_totals().count > 0; }

// "3 entries totalling 2177 bytes" of the tag set.
std::string tagged_entries()
{
    // Large enough for any counts: two 64-bit numbers of up to 20 characters and 25 characters of
    // text make 65.
    char text[80];
    std::snprintf(text, sizeof text, "%lld entries totalling %lld bytes",
                  static_cast<long long>(tag_totals().count), static_cast<long long>(tag_totals().bytes));
    return text;
}

void confirmed_deletion()
{
    // Read once, so that the question and the deletion speak of the same thing. Tagged files take
    // precedence over the highlighted one.
    const bool tagged = anything_tagged();
    char name[16];
    std::snprintf(name, sizeof name, "%s", highlighted_name());
    if (!tagged && name[0] == '\0') {
        bell();
        return;
    }
    // The question takes the status line: a prompt open there ends.
    if (active_editor() == status_editor()) end_editor();
    Window* w = status_window();
    cl_wn(w);
    mv_csr(0, 0, w);
    v_st("Confirm ", w);
    write_in_attr(ATTR_DEFAULT_ANSWER, "deletion", w);
    v_st(" of ", w);
    v_st(tagged ? tagged_entries().c_str() : name, w);
    v_st("! [y/", w);
    const bool confirmed = yes_no_answer(w) == 1;
    if (confirmed && tagged) {
        // Any answer but yes skips both branches. For a single file the list is rebuilt only when
        // delete_action returns 1.
        run_on_tagged("Deleting", delete_action, "", true, false);
    } else if (confirmed && delete_action(name, "", tag_value_plain) == 1) {
        list_files();
    }
    cl_wn(w);
    redraw_command_prompt(command_editor());
}

// Only fixes what is to be copied or moved and opens the prompt; the work waits for copy_done or
// move_done.
void open_destination_prompt(int kind, const char* verb)
{
    prompt_on_tags = anything_tagged();
    std::snprintf(prompt_name, sizeof prompt_name, "%s", highlighted_name());
    if (!prompt_on_tags && prompt_name[0] == '\0') {
        bell();
        return;
    }
    char text[120];
    if (prompt_on_tags)
        std::snprintf(text, sizeof text, "  %s %s to ", verb, tagged_entries().c_str());
    else
        std::snprintf(text, sizeof text, "  %s %s to ", verb, prompt_name);
    // An empty destination, as at the first prompt, is replaced by the previous path.
    if (destination[0] == '\0') set_shared_destination(previous_path());
    open_status_prompt(kind, text, destination);
}

// The value of done is what the action returns on success, which differs: 0 for copy_action, 1 for
// move_action. With any other result the list is left as it is.
void destination_done(const char* typed, const char* title, EntryAction action, int done)
{
    end_editor();
    // Kept as typed for the next prompt; the upper-case copy below serves only the single file's
    // action.
    set_shared_destination(typed);
    if (prompt_on_tags) {
        run_on_tagged(title, action, typed, false, false);
        return;
    }
    cl_wn(status_window());
    std::string upper = typed;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (action(prompt_name, upper.c_str(), tag_value_plain) == done) list_files();
}

}  // namespace

const char* shared_destination() { return destination; }

// Null clears the destination, and a longer text is cut to the buffer.
void set_shared_destination(const char* text)
{
    std::snprintf(destination, sizeof destination, "%s", text ? text : "");
}

void file_menu(int item)
{
    switch (item) {
    case 1: confirmed_deletion(); break;
    case 2: open_destination_prompt(prompt_copy, "Copy"); break;
    case 3: open_destination_prompt(prompt_move, "Move"); break;
    default: break;
    }
}

void copy_done(const char* typed) { destination_done(typed, "Copying", copy_action, 0); }

void move_done(const char* typed) { destination_done(typed, "Moving", move_action, 1); }
