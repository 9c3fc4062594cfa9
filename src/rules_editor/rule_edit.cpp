// Changing a rule: Enter on a row (the pop-up menu of the six kinds and the
// two period prompts) and Ins (the starname prompt of a new default rule).
#include <cctype>
#include <cstdio>
#include <cstring>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "catalog/name_field.h"
#include "platform/keyboard/keys.h"
#include "platform/wfc/wfc.h"
#include "rules/rule_lookup.h"
#include "rules/rule_values.h"
#include "rules_editor/rules_editor.h"
#include "rules_editor/rules_editor_internal.h"
#include "shell/edit_record.h"
#include "shell/help.h"
#include "shell/line_editor.h"
#include "shell/menus.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/screen_layout.h"

namespace {

// The order is shared by four tables: kind_help runs parallel to it, the first four items index
// kind_values, and choice_after and choice_every are the last two. The menu counts its choices
// from 1, so moving an item means changing all of them.
const char* const kind_items[] = {"On Change", "On Demand", "Always", "Never", "After Stability", "Every Period",
                                  nullptr};
const char* const kind_help[] = {
    "Copy file to Archives if changed.",
    "Copy file to Archives only when explicitly requested.",
    "Always copy this file to Archives.",
    "Never copy this file to Archives.",
    "Copy file to Archives if unchanged for a specified period.",
    "Copy file to Archives no more frequently than a specified period.",
    nullptr,
};
// Indexed by choice - 1, for the four kinds that need no period: choice 3, Always, stores
// rule_always.
const std::int32_t kind_values[] = {rule_on_change, rule_on_demand, rule_always, rule_never};
const char* const column_titles[] = {" Check Point ", " Save ", " Migrate "};
constexpr int kind_count = 6;
constexpr int kind_width = 17;
constexpr int choice_after = 5;
constexpr int choice_every = 6;
constexpr int help_rules_editor = 15;
constexpr int starname_max = name_field_size;

// The edit waiting for its period.
struct PendingEdit {
    // Filled by edit_row_column and read again by finish_period_prompt. The two run on different
    // Enter keys, so the edit has to outlive the first call.
    RuleRecord rule;
    std::uint32_t position = 0;
    bool own_key = false;
    int column = 0;
};
PendingEdit pending;

char typed_period[40] = "1 w";

// Points into the rule passed in, so writing through the result changes that column and leaves the
// other two as they were.
std::int32_t* column_value(RuleRecord* rule, int column)
{
    return column == 0 ? &rule->checkpoint : column == 1 ? &rule->save : &rule->migrate;
}

// The way out of a step that stores nothing.
void nothing_stored()
{
    release_rules_lock();
    rewrite_status_line();
    redraw_cursor_row();
}

}  // namespace

const char* period_default() { return typed_period; }

bool rules_prompt_open()
{
    // An editor open elsewhere than on the status line, or a status prompt of another kind, does
    // not count as the rules editor's own.
    const EditRecord* r = active_editor();
    if (r != status_editor()) return false;
    const int kind = prompt_kind(r);
    return kind == prompt_stability || kind == prompt_copy_interval || kind == prompt_default_rule;
}

void edit_row_column()
{
    RowRule r;
    const int row = cursor_row();
    // row_rule fills r only when row is valid, so the order of the tests matters. A file row
    // without any rule passes and starts from an empty RuleRecord; only a default row needs its
    // rule to exist still.
    if (row < 0 || !row_rule(row, &r) || (r.default_row && !r.found)) {
        // No row, or a default rule that another workstation removed.
        bell();
        nothing_stored();
        if (row >= 0) list_files();
        return;
    }
    pending = PendingEdit{};
    pending.rule = r.rule;
    pending.position = r.position;
    pending.own_key = r.keyed_by_name;
    pending.column = rule_column();
    // Position 0 makes store_rule write a new record, and write_rule then sets its directory
    // number. The inherited rule itself stays untouched, though its three column values are
    // carried over, so changing Save keeps the inherited Migrate.
    if (r.position == 0) {
        // An inherited rule: the file's own rule, starting from its values.
        to_name_field(r.name, pending.rule.starname);
        pending.rule.specificity = 0;
        std::memset(pending.rule.tail, 0, sizeof pending.rule.tail);
        pending.own_key = true;
    }

    Window* status = status_window();
    cl_wn(status);
    v_st("Select rule for writing copies of file to tape.", status);
    Window* w = rules_menu_window();
    w->title = column_titles[pending.column];
    const int choice = open_pop_up_menu(w, kind_items, kind_help, kind_count, kind_width);
    if (choice >= 1 && choice <= 4) {
        *column_value(&pending.rule, pending.column) = kind_values[choice - 1];
        store_rule(pending.rule, pending.position, pending.own_key);
    } else if (choice == choice_after) {
        open_status_prompt(prompt_stability, "Enter minimum file stability in hours, days or weeks: ", typed_period);
    } else if (choice == choice_every) {
        open_status_prompt(prompt_copy_interval, "Enter minimum tape copy interval in hours, days or weeks: ",
                    typed_period);
    } else if (choice == K_F1) {
        // Help, then the menu again; the lock stays for the Enter pushed back.
        show_help(help_rules_editor);
        rewrite_status_line();
        // The pushed back Enter comes through enter_key again, so the row is looked up afresh and
        // pending is rebuilt before the menu reopens.
        push_back_key(K_ENTER);
    } else {
        nothing_stored();
    }
}

// Turns the typed text into the value of the pending column. The sign tells the two kinds apart:
// "2 d" parses to 172800 seconds, stored as 172800 for After Stability and as -172800 for Every
// Period.
void finish_period_prompt()
{
    char line[edit_text_size];
    line_join(active_editor(), line, sizeof line);
    const std::int32_t seconds = parse_period(line);
    if (seconds == period_refused) {
        // Not a period: the prompt stays for another try.
        bell();
        return;
    }
    // The prompt's kind has to be read while its editor is still the active one, before
    // end_editor.
    const bool every = prompt_kind(active_editor()) == prompt_copy_interval;
    *column_value(&pending.rule, pending.column) = every ? -seconds : seconds;
    std::snprintf(typed_period, sizeof typed_period, "%.*s", static_cast<int>(sizeof typed_period) - 1, line);
    // The editor ends before the store, because store_rule rewrites the status line and
    // rewrite_status_line does nothing while a prompt is open.
    end_editor();
    store_rule(pending.rule, pending.position, pending.own_key);
}

void open_default_rule_prompt()
{
    open_status_prompt(prompt_default_rule, "Enter starname for default archive rule: ", "*.*");
}

void finish_default_rule_prompt()
{
    char line[edit_text_size];
    line_join(active_editor(), line, sizeof line);
    const std::size_t length = std::strlen(line);
    // A default rule belongs to the directory shown, so a starname with a path separator is
    // refused, as is an empty one or one that would not fit the name field. The editor is not
    // ended here.
    if (length == 0 || length > static_cast<std::size_t>(starname_max) || std::strpbrk(line, "\\/") != nullptr) {
        post_message(903, {line});
        return;
    }
    for (char* p = line; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));

    // The values the starname itself would get as a name; the rule of this
    // name among this directory's default rules is rewritten.
    rule_context(current_path());
    // The starting values come from the rule that governs the starname taken as a name: a new
    // "*.TXT" under an existing "*.*" begins with the values of "*.*". With no match the record
    // keeps its initial values.
    RuleRecord rule;
    if (const RuleRecord* found = find_rule(line)) rule = *found;
    std::uint32_t position = 0;
    const int top = rule_context_levels() - 1;
    // Returning true passes over a file's own rule, wildcard matches and an equal starname in a
    // directory above. Only an equal starname in the top frame, the directory shown, gives a
    // position to rewrite; otherwise position stays 0 and a record is added.
    visit_matching_rules(line, [&](const RuleMatch& m) {
        if (m.kind != RuleMatchKind::exact_default || m.level != top) return true;
        rule = *m.rule;
        position = m.position;
        return false;
    });
    to_name_field(line, rule.starname);
    // The lookup tries a directory's default rules most specific first, so the record must carry
    // the rank of its own starname, not that of the rule it was copied from.
    rule.specificity = static_cast<std::int16_t>(starname_specificity(line));
    // A rewritten rule keeps its tail; a new one must not inherit the tail of the rule that
    // supplied its values.
    if (position == 0) std::memset(rule.tail, 0, sizeof rule.tail);
    end_editor();
    store_rule(rule, position, false);
}
