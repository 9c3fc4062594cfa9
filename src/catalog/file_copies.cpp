/*
 * Looks up file records by directory and name, and follows the copy chains they head. A chain walk
 * starts from a head position taken from a file record; each copy read supplies the position of
 * the next, so a walk runs once and cannot be rewound.
 */
#include "catalog/file_copies.h"

#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_keys.h"
#include "catalog/catalog_state.h"
#include "catalog/name_field.h"
#include "platform/isam/isam.h"

bool read_file_record(std::uint16_t dir, const char* name, FileRecord* out)
{
    std::uint8_t key[key_file_size];
    file_key(dir, name, key);
    const IsamPos pos = isam_find_equal(key_file, key);
    if (pos == 0) {
        check_isam(isam_error());
        return false;
    }
    std::uint8_t bytes[file_record_size];
    check_isam(isam_read_record(file_file_records, pos, bytes));
    decode_file_record(bytes, out);
    return true;
}

bool CopyChain::next(CopyRecord* copy, std::uint32_t* position)
{
    if (next_ == 0) return false;
    // With 7 linking to 5 and 5 back to 7, the third call fails to insert 7. Clearing next_ first
    // leaves the walk at its end if the message returns.
    if (!passed_.insert(next_).second) {
        next_ = 0;
        catalog_message(810);
        return false;
    }
    std::uint8_t bytes[copy_record_size];
    check_isam(isam_read_record(file_copies, next_, bytes));
    decode_copy_record(bytes, copy);
    if (position) *position = next_;
    next_ = copy->next;
    return true;
}

bool newest_copy(std::uint32_t chain, CopyRecord* copy)
{
    CopyChain walk(chain);
    return walk.next(copy);
}

void for_each_file_record(std::uint16_t dir,
                          const std::function<void(const char* name, const FileRecord& record)>& visit)
{
    std::uint8_t start[key_file_size], key[key_file_size];
    file_key(dir, "", start);
    // Only the two directory bytes are compared, so the walk stops at the next directory's first
    // key. Advancing relies on the current position in key 20, which a search by the visitor would
    // move.
    for (IsamPos pos = isam_find_ge(key_file, start, key); pos != 0 && std::memcmp(key, start, 2) == 0;
         pos = isam_next_key(key_file, key)) {
        std::uint8_t bytes[file_record_size];
        check_isam(isam_read_record(file_file_records, pos, bytes));
        FileRecord record;
        decode_file_record(bytes, &record);
        char name[name_field_size + 1];
        from_name_field(key + 2, name);
        visit(name, record);
    }
    check_isam(isam_error());
}
