// "?" and F9: why the highlighted row has its rule. The governing rule and
// where it comes from, the rules it won against, and what each column means
// now for the file; for migration the verdict of the Eligible command
// itself (tagging/tagging.h), so the two can never disagree.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "catalog/catalog.h"
#include "catalog/dir_numbers.h"
#include "catalog/file_copies.h"
#include "catalog/name_field.h"
#include "platform/keyboard/keys.h"
#include "platform/netware/file_ops.h"
#include "platform/wfc/wfc.h"
#include "rules/migration.h"
#include "rules/rule_lookup.h"
#include "rules/rule_values.h"
#include "rules_editor/rules_editor_internal.h"
#include "shell/attributes.h"
#include "shell/dates.h"
#include "tagging/tag_dirs.h"
#include "tagging/tagging.h"

namespace {

constexpr int popup_row = 2, popup_col = 1, popup_cols = 78;
// Rows inside the border. The last two go to a blank row and the closing hint, so at most 19 text
// lines are drawn.
constexpr int popup_rows_max = 21;
constexpr int text_cols = popup_cols - 4;
// The number of beaten rules listed one by one; explain_choice only counts the rest, so a name
// with many matches leaves room for the column lines.
constexpr int beaten_shown = 4;

Window popup;
// The explain functions append to this list through line and column_line, and show_lines draws it.
// It outlives a call, so explain_row_rule clears it before anything is added.
std::vector<std::string> lines;

// One line of the pop-up, wrapped at a blank when it is longer than the
// pop-up is wide; its continuations are indented by `indent`.
void wrapped(int indent, const char* format, va_list args)
{
    // A formatted text longer than 511 characters is cut here, before it is wrapped.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string rest = text;
    std::string lead;
    while (static_cast<int>(lead.size() + rest.size()) > text_cols) {
        const int room = text_cols - static_cast<int>(lead.size());
        // The search includes position `room` itself: a blank there means that exactly `room`
        // characters fit before it. With an empty lead and the last blank at 70, a 100-character
        // text gives a line of 70, and the other 29 follow behind the indent.
        std::size_t cut = rest.rfind(' ', static_cast<std::size_t>(room));
        // A word too long for the line is cut hard at the edge. A cut of 0 would push an empty
        // line. As the cut is never 0 and both indents are well below text_cols, each pass
        // shortens the rest and the loop ends.
        if (cut == std::string::npos || cut == 0) cut = static_cast<std::size_t>(room);
        lines.push_back(lead + rest.substr(0, cut));
        // Only the one blank at the cut is dropped; after a hard cut no character is lost.
        rest = rest.substr(cut < rest.size() && rest[cut] == ' ' ? cut + 1 : cut);
        lead.assign(static_cast<std::size_t>(indent), ' ');
    }
    lines.push_back(lead + rest);
}

void line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    wrapped(4, format, args);
    va_end(args);
}

// A column's line: its continuations line up under the meaning.
void column_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void column_line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    wrapped(20, format, args);
    va_end(args);
}

std::string starname_of(const RuleRecord& rule)
{
    char text[name_field_size + 1];
    from_name_field(rule.starname, text);
    return text;
}

std::string dir_of(const RuleRecord& rule)
{
    // A directory number without a path still gives a printable text, as the result goes into %s
    // formats.
    const char* p = dir_path(rule.dir);
    return p ? p : "?";
}

std::string value_text(std::int32_t value)
{
    char text[rule_text_width + 1];
    // The buffer is blanked and terminated first because rule_value_text fills column cells, as it
    // does in the middle of a list row. The result keeps the column's full width, so the meanings
    // after it line up.
    std::memset(text, ' ', rule_text_width);
    text[rule_text_width] = '\0';
    rule_value_text(value, text);
    return text;
}

// A span of seconds as a person reads it: "45m", "36h", "3d 4h", "2w 1d".
std::string span(std::int64_t seconds)
{
    char text[32];
    if (seconds < 0) return "less than nothing (a time ahead of the clock)";
    // Divisions round down, and units below the ones shown are dropped: 2700 seconds give "45m",
    // 129600 give "36h", 273600 are 76 hours and give "3d 4h". From 14 days on the hours
    // disappear, so 15 days and 5 hours read "2w 1d".
    const std::int64_t hours = seconds / 3600, days = hours / 24;
    if (hours < 1)
        std::snprintf(text, sizeof text, "%lldm", static_cast<long long>(seconds / 60));
    else if (hours < 48)
        std::snprintf(text, sizeof text, "%lldh", static_cast<long long>(hours));
    else if (days < 14 && hours % 24 == 0)
        std::snprintf(text, sizeof text, "%lldd", static_cast<long long>(days));
    else if (days < 14)
        std::snprintf(text, sizeof text, "%lldd %lldh", static_cast<long long>(days),
                      static_cast<long long>(hours % 24));
    else if (days % 7 == 0)
        std::snprintf(text, sizeof text, "%lldw", static_cast<long long>(days / 7));
    else
        std::snprintf(text, sizeof text, "%lldw %lldd", static_cast<long long>(days / 7),
                      static_cast<long long>(days % 7));
    return text;
}

// A time value as the file list shows it, without its leading blank.
std::string when(std::int32_t t)
{
    const char* text = time_text(t);
    while (*text == ' ') ++text;
    // The copy into a string matters: time_text returns a static buffer that its next call
    // overwrites. A value of no time is all blanks there and becomes an empty string here.
    return text;
}

// Where the governing rule comes from, seen from the directory shown.
std::string origin(const RuleMatch& m, int top)
{
    // The file's own rule is tested first, since its level says nothing more about where it comes
    // from.
    if (m.kind == RuleMatchKind::own_key) return "the file's own rule in this directory";
    const std::string dir = dir_of(*m.rule);
    if (m.level == top)
        return m.kind == RuleMatchKind::exact_default ? "a default rule of this directory, named for this file"
                                                      : "a default rule of this directory";
    // Levels grow towards the directory shown, which is `top`: with top 3, a rule at level 1 is "2
    // levels up".
    const int up = top - m.level;
    char text[200];
    std::snprintf(text, sizeof text, "inherited from %s (%d level%s up)", dir.c_str(), up, up == 1 ? "" : "s");
    return text;
}

// The rule found and the ones it won against, in the lookup's own order.
void explain_choice(const char* name)
{
    // The lookup works on the rule context that row_rule set for the current directory, so
    // row_rule must have run before this.
    std::vector<RuleMatch> matches;
    std::vector<RuleRecord> copies;
    visit_matching_rules(name, [&](const RuleMatch& m) {
        copies.push_back(*m.rule);
        matches.push_back(m);
        // Returning true keeps the visit going past the winner, so that the beaten rules are
        // collected too; row_rule returns false to stop at its match.
        return true;
    });
    if (matches.empty()) {
        line("No rule matches %s: the archive engines have nothing to go by.", name);
        return;
    }
    const int top = rule_context_levels() - 1;
    // The pointers are set only now because `copies` may move its elements while it grows; a
    // pointer taken during the visit could be left dangling.
    for (std::size_t i = 0; i < matches.size(); ++i) matches[i].rule = &copies[i];
    // The visit starts with the governing rule, so the first match is the winner and the rest are
    // those it beat.
    const RuleMatch& won = matches[0];
    line("Rule %s of %s, specificity %d: %s.", starname_of(*won.rule).c_str(), dir_of(*won.rule).c_str(),
         won.rule->specificity, origin(won, top).c_str());
    if (matches.size() == 1) {
        line("It is the only rule that matches the name.");
        return;
    }
    line(won.kind == RuleMatchKind::own_key ? "It wins over every default rule that matches:"
                                            : "Nearer directories first, then the higher specificity; it won against:");
    for (std::size_t i = 1; i < matches.size() && i <= beaten_shown; ++i) {
        const RuleMatch& m = matches[i];
        // The tests follow the order of precedence, and the first difference is the reason given.
        // Against a winner at level 2 with specificity 5, a rule at level 1 with specificity 9 is
        // "further up", although it is the more specific one.
        const char* why = won.kind == RuleMatchKind::own_key            ? "a default rule"
                          : m.level < won.level                          ? "further up"
                          : m.rule->specificity < won.rule->specificity ? "less specific"
                                                                        : "equal, earlier in key order";
        line("  %-12s of %-24.24s specificity %2d: %s", starname_of(*m.rule).c_str(), dir_of(*m.rule).c_str(),
             m.rule->specificity, why);
    }
    // The 1 stands for the winner: 7 matches are 6 beaten rules, of which 4 are listed and "2
    // more" reported.
    if (matches.size() > beaten_shown + 1)
        line("  ... and %d more", static_cast<int>(matches.size() - beaten_shown - 1));
}

// What a Check Point or Save value means.
std::string copy_kind(std::int32_t value)
{
    // The named values are compared before the sign is looked at, as the last two returns would
    // read them as plain spans of seconds. The same order holds in copy_meaning and
    // migration_meaning.
    if (value == rule_always) return "copied at every run";
    if (value == rule_never) return "never copied";
    if (value == rule_on_demand) return "copied only when tagged and asked for";
    if (value == rule_on_change) return "copied when changed";
    if (value > 0) return "copied once unchanged for " + span(value);
    // Widened before the negation, because the lowest 32-bit value has no positive counterpart in
    // 32 bits.
    return "copied at most every " + span(-static_cast<std::int64_t>(value));
}

// What a Check Point or Save value means now for a file.
std::string copy_meaning(std::int32_t value, const char* copy, bool on_disk, std::int32_t modified,
                         std::int32_t last_copy, std::int64_t now)
{
    const bool copied = !is_no_time(last_copy);
    // last_copy is the modification time of the version copied, not the moment of copying. Any
    // difference counts as a change, so a file put back with an older date is "changed" too.
    const bool changed = !copied || modified != last_copy;
    std::string fact;
    if (!on_disk)
        fact = "the file is not on disk";
    else if (!copied)
        fact = std::string("it has no ") + copy + " copy yet";
    else
        fact = std::string(changed ? "changed since" : "unchanged since") + " its last " + copy + " copy of " +
               when(last_copy);
    if (value == rule_always) return "copied at every run; " + fact;
    if (value == rule_never) return "never copied";
    if (value == rule_on_demand) return "copied only when tagged and asked for; " + fact;
    if (value == rule_on_change) return "copied when changed; " + fact;
    if (value > 0) {
        std::string text = "copied once unchanged for " + span(value);
        if (on_disk) text += "; unchanged for " + span(now - modified);
        // The last copy is added only if it holds the version on disk. A file that is not on disk
        // gets the rule's general meaning alone.
        return text + (on_disk && copied && !changed ? ", " + fact : "");
    }
    std::string text = "copied at most every " + span(-static_cast<std::int64_t>(value));
    if (copied) return text + "; last " + copy + " copy made of the version of " + when(last_copy);
    return text + "; " + fact;
}

std::string migration_meaning(std::int32_t value)
{
    if (value == rule_always) return "migrated as soon as it is saved";
    // This catches the whole range from rule_never up: rule_on_demand has its own text, and any
    // other value there reads as never.
    if (value >= rule_never) return value == rule_on_demand ? "migrated only when tagged and asked for" : "never migrated";
    if (value == rule_on_change) return "migrated when saved, whatever its last access";
    if (value > 0) return "migrated when saved and not accessed for " + span(value);
    return "migrated when saved and " + span(-static_cast<std::int64_t>(value)) + " past its access mark";
}

std::string not_candidate(const MigrationVerdict& v)
{
    // There is no default case, so a compiler that checks enum switches can point out a new reason
    // that has no text here.
    switch (v.reason) {
    case MigrationReason::no_rule: return "no rule governs it";
    case MigrationReason::kept_by_rule: return "its rule keeps it on disk";
    case MigrationReason::no_file: return "the file cannot be read on disk";
    case MigrationReason::not_saved:
        return "its contents of " + when(v.modified) + " are not those of its latest save copy";
    case MigrationReason::not_idle:
        // netware_idle chooses between two wordings of the same comparison: "last accessed 3d ago,
        // less than 2w" or "idle since its access mark for 3d, less than 2w".
        return std::string(v.netware_idle ? "last accessed " : "idle since its access mark for ") + span(v.idle) +
               (v.netware_idle ? " ago" : "") + ", less than " + span(v.needed);
    case MigrationReason::empty: return "it is empty: migrating it frees nothing";
    case MigrationReason::candidate: break;
    }
    return "";
}

// Eligible's own verdict on the file, with the facts it weighed.
void explain_migration(const char* dir_path, const char* name)
{
    std::uint16_t dir = 0;
    FileRecord record;
    // Both lookups must succeed, the directory's number first, since the file's record is read by
    // that number.
    if (!find_dir_entry(dir_path, &dir) || !read_file_record(dir, name, &record)) {
        line("  Eligible now: no - the Archive History has no record of it (never saved).");
        return;
    }
    const EligibleVerdict v = eligible_verdict(dir_path, name, record);
    line("  Save copies: %d, \"Save Copies:\" asks for %d; state bits %d%s.", record.save_copies,
         config_record().save_copies, file_state_value(record),
         file_state_value(record) == file_state_migrated  ? " (migrated)"
         : file_state_value(record) == file_state_excluded ? " (kept out of migration)"
                                                          : "");
    std::string why;
    switch (v.reason) {
    case EligibleReason::eligible: {
        const MigrationVerdict& m = v.migration;
        why = "yes, " + std::to_string(v.bytes) + " bytes: saved as it is on disk";
        // The idle time is named only when the rule asks for one, as in "idle 3w of 2w".
        if (m.needed > 0) why += ", idle " + span(m.idle) + " of " + span(m.needed);
        break;
    }
    case EligibleReason::name_filtered: why = std::string("no - the pattern filter ") + starname_filter() + " leaves it out"; break;
    case EligibleReason::date_filtered: why = "no - its last save lies outside the date filter"; break;
    case EligibleReason::excluded: why = "no - its state keeps it out of migration"; break;
    case EligibleReason::migrated: why = "no - it is migrated already"; break;
    case EligibleReason::too_few_saves: why = "no - fewer save copies than \"Save Copies:\" asks for"; break;
    case EligibleReason::migration: why = "no - " + not_candidate(v.migration); break;
    }
    // The reason is passed as an argument, not as the format, so a % in the filter text is printed
    // as it stands.
    line("  Eligible now: %s.", why.c_str());
}

void explain_file(const RowRule& r, const char* row)
{
    const std::string path = file_path(current_path(), r.name);
    FileInfo info;
    // An archive-only row is not looked up on disk at all; for other rows, a file_info result
    // other than 0 counts as not on disk.
    const bool on_disk = !is_archive_row(row) && file_info(path.c_str(), &info) == 0;
    line("File %s", path.c_str());
    explain_choice(r.name);
    // Without a rule there are no column values to explain; explain_choice has already said so.
    if (!r.found) return;
    std::uint16_t dir = 0;
    FileRecord record;
    // A file unknown to the catalog gets a fresh record, so its columns are still explained.
    // explain_migration does its own lookup and reports the missing record.
    if (!find_dir_entry(current_path(), &dir) || !read_file_record(dir, r.name, &record)) record = FileRecord{};
    // This is the clock that explain_row_rule set, so the copy lines and the migration verdict
    // count from the same moment. In 64 bits, subtracting a file time cannot overflow.
    const std::int64_t now = migration_now();
    lines.emplace_back();
    column_line("Check Pt %s %s", value_text(r.rule.checkpoint).c_str(),
         copy_meaning(r.rule.checkpoint, "checkpoint", on_disk, info.modify_time, record.last_checkpoint, now).c_str());
    column_line("Save     %s %s", value_text(r.rule.save).c_str(),
         copy_meaning(r.rule.save, "save", on_disk, info.modify_time, record.last_save, now).c_str());
    column_line("Migrate  %s %s", value_text(r.rule.migrate).c_str(), migration_meaning(r.rule.migrate).c_str());
    explain_migration(current_path(), r.name);
}

void explain_default(const RowRule& r)
{
    // row_rule reports a default row from the remembered listing even when the rule itself is no
    // longer found; only r.name is filled in then.
    if (!r.found) {
        line("Default rule %s: no longer in the Archive History.", r.name);
        return;
    }
    line("Default rule %s of %s, specificity %d.", r.name, dir_of(r.rule).c_str(), r.rule.specificity);
    line("It governs the files here and below whose names it matches, unless a");
    line("rule of their own, a nearer directory's or a more specific one matches.");
    lines.emplace_back();
    // No single file is meant here, so copy_kind gives the general meaning, without the facts that
    // copy_meaning adds.
    column_line("Check Pt %s %s", value_text(r.rule.checkpoint).c_str(), copy_kind(r.rule.checkpoint).c_str());
    column_line("Save     %s %s", value_text(r.rule.save).c_str(), copy_kind(r.rule.save).c_str());
    column_line("Migrate  %s %s", value_text(r.rule.migrate).c_str(), migration_meaning(r.rule.migrate).c_str());
}

void show_lines()
{
    // Ten lines give 12 rows: text in 0 to 9, row 10 blank, the hint in row 11. Thirty lines are
    // held to 21 rows, and those after the nineteenth are not drawn.
    const int rows = static_cast<int>(lines.size()) + 2 < popup_rows_max ? static_cast<int>(lines.size()) + 2
                                                                          : popup_rows_max;
    // The same Window is defined anew for each call, so one still on the screen has to come down
    // first.
    if (popup.shown) unset_wn(&popup);
    defs_wn(&popup, popup_row, popup_col, rows + 2, popup_cols, BDR_DOUBLE);
    popup.attr = ATTR_MENU;
    popup.border_attr = ATTR_MENU;
    popup.save_under = true;
    popup.title = " Why this rule ";
    popup.title_place = TITLE_TOP_CENTRE;
    if (!set_wn(&popup)) {
        bell();
        return;
    }
    for (int i = 0; i < rows - 2 && i < static_cast<int>(lines.size()); ++i) v_plst(i, 0, lines[static_cast<std::size_t>(i)].c_str(), &popup);
    v_plst(rows - 1, 0, "Esc to close", &popup);
    csr_hide();
    const int key = read_key();
    // The pop-up is taken down before the key is pushed back, so the key acts on the list and not
    // on a covered screen.
    unset_wn(&popup);
    // A key that only closes the pop-up ends here; any other acts as well.
    if (key != K_ESC && key != K_ENTER && key != '?' && key != K_F9) push_back_key(key);
}

}  // namespace

void explain_row_rule()
{
    const int row = cursor_row();
    RowRule r;
    // row_rule fills r and sets the rule context that the explanations rely on, so it comes before
    // either of them. It fails when the row has no text.
    if (row < 0 || !row_rule(row, &r)) {
        bell();
        return;
    }
    lines.clear();
    // The clock the Eligible walk sets for a directory, set the same way.
    set_migration_now(static_cast<std::int32_t>(std::time(nullptr)));
    if (r.default_row)
        explain_default(r);
    else
        explain_file(r, file_row(row));
    show_lines();
}
