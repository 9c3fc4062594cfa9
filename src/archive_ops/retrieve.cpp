// Retrieve: the prompt of kind 47 for the destination, and its completion.
//
// The destination goes onto the engine's command line, which DOS would cut
// at blanks and the suite's shell would read for redirections, pipes,
// variables and quotes: a destination holding any of those, or that makes
// the batch line longer than a DOS command line, is refused at the prompt.
#include <cstdio>
#include <cstring>
#include <string>

#include "archive_ops/archive_ops.h"
#include "archive_ops/engine_launch.h"
#include "archive_ops/preflight.h"
#include "archive_ops/questions.h"
#include "file_utils/destination.h"
#include "file_utils/file_ops.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "shell/line_editor.h"
#include "shell/messages.h"
#include "shell/screen_layout.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

// What the open prompt was made for: the choice of migrated and deleted
// tags, and the totals it was made with.
TagOffer offer;
TagTotals offered_for;

bool same_totals(const TagTotals& a, const TagTotals& b)
{
    return a.count == b.count && a.bytes == b.bytes && a.migrated_count == b.migrated_count &&
           a.migrated_bytes == b.migrated_bytes && a.deleted_count == b.deleted_count &&
           a.deleted_bytes == b.deleted_bytes;
}

}  // namespace

const char* destination_refusal(const char* destination)
{
    static char reason[80];
    for (const char* p = destination; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) return "A control character cannot be part of a destination";
        if (c == ' ') return "A blank cannot be part of a destination";
        if (std::strchr("&|<>^%\"", c)) {
            std::snprintf(reason, sizeof reason, "%c cannot be part of a destination", c);
            return reason;
        }
    }
    const std::string argument = command_file_argument();
    if (batch_line(disk_engine, std::string("/rf=") + destination, &argument).size() >
        static_cast<std::size_t>(command_line_max))
        return "Destination too long for the engine's command line";
    return nullptr;
}

void open_retrieve_prompt()
{
    if (tag_totals().count <= 0) {
        post_message(901);
        return;
    }
    offer = choose_tags("Retrieve");
    offered_for = tag_totals();
    EditRecord* r = status_editor();
    Window* w = start_question();
    set_active_editor(r);
    set_prompt_kind(r, prompt_retrieve);
    char text[96];
    std::snprintf(text, sizeof text, " Retrieve %lld files totalling %lld bytes to ", static_cast<long long>(offer.count),
                  static_cast<long long>(offer.bytes));
    v_st(text, w);
    if (shared_destination()[0] == '\0') {
        char path[144];
        set_shared_destination(current_dir(path, sizeof path) ? path : "");
    }
    show_preflight(offer.allow_migrated, offer.allow_deleted, false);
    edit_start(r, shared_destination(), w);
}

int retrieve_done(const char* typed)
{
    hide_preflight();
    const std::string destination = stripped_destination(typed);
    set_shared_destination(typed);
    if (destination.empty()) {
        bell();
        return 0;
    }
    if (const char* reason = destination_refusal(destination.c_str())) {
        post_message(905, {reason});
        return 0;
    }
    end_editor();
    // The menus stay open under the prompt: the tags may have changed since.
    if (tag_totals().count <= 0) {
        post_message(901);
        return 1;
    }
    if (!same_totals(tag_totals(), offered_for)) offer = choose_tags("Retrieve");
    cl_wn(status_window());
    set_walk_allowance(offer.allow_migrated, offer.allow_deleted);
    if (write_engine_commands() != 0) return 1;
    const std::string argument = command_file_argument();
    launch_engine(disk_engine, "/rf=" + destination, &argument);
    return 1;
}
