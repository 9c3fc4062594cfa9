/*
 * Stores a rule in place or as a new indexed record. A new one gets its position first, then its
 * bytes, then its key entry; a rewrite leaves the index alone.
 */
#include "catalog/rule_write.h"

#include "catalog/catalog.h"
#include "catalog/catalog_keys.h"
#include "platform/isam/isam.h"

bool store_rule_record(const RuleRecord& rule, std::uint32_t pos, bool own_rule) {
    const IsamPos at = pos != 0 ? pos : isam_new_record(file_rules);
    if (at == 0) {
        check_isam(isam_error());
        return false;
    }
    std::uint8_t bytes[rule_record_size];
    encode_rule_record(rule, bytes);
    check_isam(isam_write_record(file_rules, at, bytes));
    if (pos == 0) {
        std::uint8_t key[key_rule_size];
        rule_key(rule, own_rule, key);
        check_isam(isam_add_key(key_rule, key, at, 0));
    }
    return true;
}
