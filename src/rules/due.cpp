// The checkpoint, save and migration criteria of the governing rule.
#include "rules/due.h"

#include <limits>
#include <map>

#include "catalog/catalog.h"
#include "catalog/file_copies.h"
#include "catalog/journal_records.h"
#include "catalog/rule_record.h"
#include "rules/migration.h"
#include "rules/rule_lookup.h"

namespace {

// Shared by the checkpoint, save and migration tests below; until set_due_context has run, now is
// 0 and the periods are measured against that.
DueContext context;

struct SetFacts {
    std::int32_t written = 0;
    std::string volume;
};
// File sets of the drive met so far: a set is read once however many copies
// name it.
std::map<std::int16_t, SetFacts> sets;

// A set whose record cannot be read is remembered too, with written 0 and an empty volume, so it
// is not read again until set_due_context empties the map. The reference stays valid while other
// sets are added, as inserting into a map moves no element.
const SetFacts& facts_of(std::int16_t number) {
    auto it = sets.find(number);
    if (it != sets.end()) return it->second;
    SetFacts facts;
    FileSetRecord record;
    if (read_file_set(number, &record)) {
        facts.written = record.written;
        facts.volume = record.volume;
    }
    return sets.emplace(number, facts).first->second;
}

// Meets an Every period of up to 2147483647 seconds, so a changed file with no copy of the kind is
// due at once.
constexpr std::int64_t long_ago = std::numeric_limits<std::int32_t>::max();

// Seconds since the newest copy of the chain was written; long ago when the
// chain is empty.
std::int64_t since_newest(std::uint32_t chain) {
    CopyRecord copy;
    if (!newest_copy(chain, &copy)) return long_ago;
    const SetFacts& f = facts_of(copy.file_set);
    // Without a write time for the set, the copy's modification time stands in: with now 1000 and
    // modified 400 the answer is 600.
    std::int32_t written = f.written != 0 ? f.written : copy.modified;
    return std::int64_t(context.now) - written;
}

bool copyable(const FileRecord* record, const DueFile& file) {
    if (!file.regular || file.phantom) return false;
    return !(record && file_state_value(*record) == file_state_migrated);
}

}  // namespace

void set_due_context(const DueContext& c) {
    context = c;
    // With 0 here no count of copies would be below it, and save_due would see no recorded file as
    // changed.
    if (context.save_copies < 1) context.save_copies = 1;
    // Set numbers belong to the open Archive History; facts kept from another drive's could answer
    // for a different set.
    sets.clear();
    set_migration_now(c.now);
}

bool copy_allowed(std::int32_t value) { return value != rule_never && value != rule_unused; }

bool value_due(std::int32_t value, const DueState& s) {
    // The named values are settled before the sign is looked at, since they are plain numbers that
    // would otherwise be taken for periods.
    if (value == rule_never || value == rule_unused || value == rule_on_demand) return false;
    if (value == rule_always) return true;
    if (!s.changed) return false;
    if (value == rule_on_change) return true;
    if (value > 0) return s.unchanged >= value;
    // Every is held negated: -3600 is due at since_copy 4000, not at 3000. Widening before the
    // negation keeps the lowest 32-bit value from overflowing.
    return s.since_copy >= -static_cast<std::int64_t>(value);
}

int save_copies_of(std::uint32_t chain, std::int32_t modified, const std::string& volume, bool* on_volume) {
    *on_volume = false;
    int count = 0;
    CopyChain walk(chain);
    CopyRecord copy;
    while (walk.next(&copy)) {
        if (copy.modified != modified) continue;
        ++count;
        if (!volume.empty() && facts_of(copy.file_set).volume == volume) *on_volume = true;
    }
    return count;
}

bool checkpoint_due(const char* name, const FileRecord* record, const DueFile& file) {
    const RuleRecord* rule = find_rule(name);
    if (!rule || !copyable(record, file)) return false;
    DueState s;
    s.unchanged = std::int64_t(context.now) - file.modified;
    // Times are compared for equality, so a file put back with an older time counts as changed
    // too.
    s.changed = !record || (record->last_checkpoint != file.modified && record->last_save != file.modified);
    s.since_copy = record ? since_newest(record->checkpoint_chain) : long_ago;
    return value_due(rule->checkpoint, s);
}

bool save_due(const char* name, const FileRecord* record, const DueFile& file) {
    const RuleRecord* rule = find_rule(name);
    if (!rule || !copyable(record, file)) return false;
    DueState s;
    s.unchanged = std::int64_t(context.now) - file.modified;
    if (!record) {
        s.changed = true;
        s.since_copy = long_ago;
    } else {
        bool on_volume = false;
        int copies = save_copies_of(record->save_chain, file.modified, context.volume, &on_volume);
        // With two copies asked for and one held on volume A, the file is changed while B is
        // written but not while A is.
        s.changed = copies < context.save_copies && !on_volume;
        s.since_copy = since_newest(record->save_chain);
    }
    // Always copies at every run, but never twice onto one volume.
    if (rule->save == rule_always && record) {
        // value_due answers Always before it looks at changed, so the volume has to be tested
        // here.
        bool on_volume = false;
        save_copies_of(record->save_chain, file.modified, context.volume, &on_volume);
        if (on_volume) return false;
    }
    return value_due(rule->save, s);
}

MigrationDueVerdict migration_due_verdict(const char* name, const char* path, const FileRecord& record,
                                          int save_copies) {
    MigrationDueVerdict v;
    const int state = file_state_value(record);
    if (state == file_state_excluded) {
        v.reason = MigrationDueReason::excluded;
    } else if (state == file_state_migrated) {
        v.reason = MigrationDueReason::migrated;
    } else if (record.save_copies < save_copies) {
        v.reason = MigrationDueReason::too_few_saves;
    } else {
        v.migration = migration_verdict(name, path, record);
        v.bytes = v.migration.bytes;
        // A file of size 0 that passes the rule's criteria also ends as rule, with
        // MigrationReason::empty in v.migration.
        v.reason = v.bytes != 0 ? MigrationDueReason::due : MigrationDueReason::rule;
    }
    return v;
}

std::uint64_t migration_due(const char* name, const char* path, const FileRecord& record) {
    return migration_due_verdict(name, path, record, context.save_copies).bytes;
}
