// The Archive menu: What's Next, Automatic, the four confirmed transfers
// (ChkPt, Save, Migrate, Xport) and Restore; the function keys F2 to F4.
#include <cstdio>

#include "archive_ops/archive_ops.h"
#include "archive_ops/engine_launch.h"
#include "archive_ops/preflight.h"
#include "archive_ops/questions.h"
#include "file_utils/dos_command.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"
#include "shell/line_editor.h"
#include "shell/screen_layout.h"
#include "shell/yes_no.h"
#include "tagging/tag_set.h"
#include "tagging/tagging.h"

namespace {

// Each row serves one of two launches: with tags the engine gets with_tags and the command file,
// without tags it gets whole_drive and the drive alone.
struct Transfer {
    const char* word;          // " Save "
    const char* with_tags;     // "/ss": the command file names the files
    const char* whole_drive;   // "/fs": every eligible file of the drive
};

// Archive menu items 4 to 7.
constexpr Transfer transfers[] = {
    {" Checkpoint ", "/sc", "/fc"},
    {" Save ", "/ss", "/fs"},
    {" Migrate ", "/sm", "/im"},
    {" Export ", "/sx", "/fx"},
};

// A 64-bit value takes at most 20 characters and a terminator, so 24 bytes hold it uncut.
void write_number(long long n, Window* w)
{
    char text[24];
    std::snprintf(text, sizeof text, "%lld", n);
    v_st(text, w);
}

// "<word><count> files totalling <bytes> bytes"
void write_files_totalling(const char* word, std::int64_t count, std::int64_t bytes, Window* w)
{
    v_st(word, w);
    write_number(count, w);
    v_st(" files totalling ", w);
    write_number(bytes, w);
    v_st(" bytes", w);
}

// Writes the command file and launches the engine with it; the command file
// that cannot be written whole launches nothing.
void launch_with_commands(const char* program, const std::string& switches)
{
    if (write_engine_commands() != 0) return;
    const std::string argument = command_file_argument();
    launch_engine(program, switches, &argument);
}

// Whether there are tags is read once, before the question, and decides both the wording and the
// launch, so the answer applies to what the question said.
void confirmed_transfer(const Transfer& t)
{
    Window* w = start_question();
    const TagTotals& totals = tag_totals();
    const bool tagged = totals.count > 0;
    if (!tagged) {
        v_st(" No files tagged! ", w);
        v_st(t.word, w);
        v_st("all eligible files on drive ", w);
        // Takes the letter alone out of an argument such as "C: ", so that the question reads "on
        // drive C?".
        const char letter[] = {drive_argument()[0], '\0'};
        v_st(letter, w);
        v_st("? [y/", w);
    } else {
        // Migrated and deleted tags are taken off because the walk further down is run with both
        // allowances off. With 10 tags, 2 of them migrated and 1 deleted, the question offers 7
        // files.
        write_files_totalling(t.word, totals.count - totals.migrated_count - totals.deleted_count,
                              totals.bytes - totals.migrated_bytes - totals.deleted_bytes, w);
        v_st("? [y/", w);
    }
    // Anything but a yes launches nothing; archive_menu then puts the command prompt back.
    if (yes_no_answer(w) != 1) return;
    if (tagged) {
        // Must come before launch_with_commands, whose walk over the tags obeys this allowance.
        set_walk_allowance(false, false);
        launch_with_commands(tape_engine, t.with_tags);
    } else {
        const std::string argument = drive_argument();
        launch_engine(tape_engine, t.whole_drive, &argument);
    }
}

}  // namespace

// An editor that is active in the status line is ended before the window is cleared, since the
// question is written over it. An active editor elsewhere, such as the command line's, is left
// alone.
Window* start_question()
{
    if (active_editor() == status_editor()) end_editor();
    Window* w = status_window();
    cl_wn(w);
    mv_csr(0, 0, w);
    return w;
}

// Builds a line such as "3 files (4096 bytes) have previously been MIGRATED;  Restore? [y/". It
// starts its own question, so whatever stood in the status window is gone afterwards.
bool ask_previously(const char* verb, const char* word, std::int64_t count, std::int64_t bytes)
{
    Window* w = start_question();
    write_number(count, w);
    v_st(" files (", w);
    write_number(bytes, w);
    v_st(" bytes) have previously been ", w);
    write_in_attr(ATTR_DEFAULT_ANSWER, word, w);
    v_st(";  ", w);
    v_st(verb, w);
    v_st("? [y/", w);
    return yes_no_answer(w) == 1;
}

// A kind of tag is asked about only when it is mixed with others. With 10 tags, 3 of them
// migrated, a no leaves an offer of 7 files without the migrated ones. With all 10 migrated
// nothing is asked, allow_migrated stays true and the offer is 10.
TagOffer choose_tags(const char* verb)
{
    const TagTotals& t = tag_totals();
    TagOffer offer;
    offer.allow_migrated = t.migrated_count != 0;
    offer.allow_deleted = t.deleted_count != 0;
    if (t.migrated_count != 0 && t.migrated_count != t.count)
        offer.allow_migrated = ask_previously(verb, "MIGRATED", t.migrated_count, t.migrated_bytes);
    if (t.deleted_count != 0 && t.deleted_count != t.count)
        offer.allow_deleted = ask_previously(verb, "DELETED", t.deleted_count, t.deleted_bytes);
    offer.count = t.count;
    offer.bytes = t.bytes;
    // When there are no migrated tags the flag is false as well, and the subtraction takes off
    // zero.
    if (!offer.allow_migrated) {
        offer.count -= t.migrated_count;
        offer.bytes -= t.migrated_bytes;
    }
    if (!offer.allow_deleted) {
        offer.count -= t.deleted_count;
        offer.bytes -= t.deleted_bytes;
    }
    return offer;
}

void what_next() { launch_engine(prediction_engine, "", nullptr); }

// A null argument leaves the batch line at its switches: "OVX2TAPE.EXE // /a".
void automatic_run() { launch_engine(tape_engine, "/a", nullptr); }

// choose_tags runs first because its questions use the same status line; the Restore question is
// then started afresh and shows the totals their answers left.
void restore_action()
{
    const bool tagged = tag_totals().count > 0;
    TagOffer offer;
    if (tagged) offer = choose_tags("Restore");
    Window* w = start_question();
    if (tagged) {
        write_files_totalling(" Restore ", offer.count, offer.bytes, w);
        v_st("? [y/", w);
    } else {
        v_st(" Restore ", w);
        v_st("all files to drive ", w);
        const char letter[] = {drive_argument()[0], '\0'};
        v_st(letter, w);
        v_st("? [y/", w);
    }
    // The pre-flight is built from the tags, so a restore of the whole drive gets the plain yes/no
    // question.
    const bool yes = tagged ? ask_with_preflight(w, offer.allow_migrated, offer.allow_deleted, true)
                            : yes_no_answer(w) == 1;
    if (yes && tagged) {
        // The same two answers shaped the totals and the pre-flight list, so the command file is
        // written from the selection the user agreed to.
        set_walk_allowance(offer.allow_migrated, offer.allow_deleted);
        launch_with_commands(disk_engine, "/ro");
    } else if (yes) {
        const std::string argument = all_files_argument();
        launch_engine(disk_engine, "/ro", &argument);
    }
    // Reached after a no or a launch that could not be made; a launch that succeeds ends the
    // program.
    redraw_command_prompt(command_editor());
}

void archive_menu(int item)
{
    switch (item) {
    case 1: what_next(); break;
    case 2: restore_action(); return;
    case 3: automatic_run(); break;
    case 4:
    case 5:
    case 6:
    // Items 4 to 7 index rows 0 to 3, so the table must keep the menu's order: item 6 takes
    // transfers[2], Migrate.
    case 7: confirmed_transfer(transfers[item - 4]); break;
    case 8: open_retrieve_prompt(); return;
    default: return;
    }
    // Items 2 and 8 return before this: restore_action redraws the prompt itself, and after item 8
    // the status line may hold the open Retrieve prompt.
    redraw_command_prompt(command_editor());
}
