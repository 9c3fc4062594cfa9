// Migration eligibility of one file under the rule that governs it.
#include "rules/migration.h"

#include "platform/netware/file_ops.h"
#include "platform/netware/net_state.h"
#include "platform/netware/nw_requests.h"
#include "rules/rule_lookup.h"
#include "rules/rule_values.h"

namespace {

std::int32_t now = 0;

constexpr std::int64_t day = 86400;
constexpr std::uint8_t search_hidden_system = 6;

// The time value of the file record's access mark: its upper 16 bits.
std::int64_t access_mark_time(const FileRecord& record) {
    return static_cast<std::int64_t>(record.access_mark) << 16;
}

// Idle time on a NetWare server drive, from the file's last access date; 0
// when the file's information cannot be scanned.
std::int64_t netware_idle(const char* path) {
    std::uint16_t sequence = 0xFFFF;
    char name[NW_FILE_NAME_SIZE];
    std::uint8_t attributes = 0, extended = 0;
    std::uint32_t size = 0, updated = 0, archived = 0, owner = 0;
    std::uint16_t created = 0, accessed = 0;
    if (nw_scan_file_info(root_handle(), path, search_hidden_system, &sequence, name, &attributes, &extended,
                          &size, &created, &accessed, &updated, &archived, &owner) != 0)
        return 0;
    return now - netware_access_days(accessed) * day;
}

}  // namespace

void set_migration_now(std::int32_t time) { now = time; }

std::int64_t netware_access_days(std::uint16_t date) {
    // Month - 1 and day - 1 are 16-bit unsigned: a date of 0 gives 65535 for
    // both, far in the future.
    std::int64_t years = date >> 9;
    std::int64_t months = static_cast<std::uint16_t>(((date >> 5) & 0x0F) - 1);
    std::int64_t days = static_cast<std::uint16_t>((date & 0x1F) - 1);
    return years * 365 + 3652 + months * 304 / 10 + days;
}

std::int32_t migration_now() { return now; }

MigrationVerdict migration_verdict(const char* name, const char* path, const FileRecord& record) {
    MigrationVerdict v;
    const RuleRecord* rule = find_rule(name);
    if (!rule) return v;
    v.migrate = rule->migrate;
    // Never, On Demand and the value never written keep a file where it is.
    if (rule->migrate >= rule_never) {
        v.reason = MigrationReason::kept_by_rule;
        return v;
    }
    const std::int32_t value = rule->migrate;

    // Only a file whose present contents are already saved can migrate.
    FileInfo info;
    if (file_info(path, &info) != 0) {
        v.reason = MigrationReason::no_file;
        return v;
    }
    v.modified = info.modify_time;
    v.size = info.size;
    if (info.modify_time != record.last_save) {
        v.reason = MigrationReason::not_saved;
        return v;
    }
    bool idle_enough = true;
    if (value != rule_always) {
        const std::int64_t since_mark = now - access_mark_time(record);
        if (value >= 0) {
            v.netware_idle = netware_mode();
            v.idle = v.netware_idle ? netware_idle(path) : since_mark;
            v.needed = value;
        } else {
            v.idle = since_mark;
            v.needed = -static_cast<std::int64_t>(value);
        }
        idle_enough = v.idle >= v.needed;
    }
    if (!idle_enough) {
        v.reason = MigrationReason::not_idle;
    } else if (info.size == 0) {
        v.reason = MigrationReason::empty;
    } else {
        v.reason = MigrationReason::candidate;
        v.bytes = info.size;
    }
    return v;
}

std::uint64_t migration_candidate(const char* name, const char* path, const FileRecord& record) {
    return migration_verdict(name, path, record).bytes;
}
