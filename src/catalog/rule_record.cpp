#include "catalog/rule_record.h"

#include <cstring>

#include "catalog/record_text.h"

// Rule record (36 bytes, file 3; key 19)
//   OFFSET SIZE  FIELD
//        0    2  directory number (unsigned)
//        2   12  starname, upper case name field; a file's own rule: its name
//       14    2  specificity; 0 for a file's own rule
//       16    4  Check Point value
//       20    4  Save value
//       24    4  Migrate value
//       28    8  zero
namespace {
constexpr int off_dir = 0, off_starname = 2, off_specificity = 14, off_checkpoint = 16;
constexpr int off_save = 20, off_migrate = 24, off_tail = 28;
static_assert(off_tail + 8 == rule_record_size);
}  // namespace

void decode_rule_record(const std::uint8_t* b, RuleRecord* r) {
    r->dir = get_u16(b + off_dir);
    std::memcpy(r->starname, b + off_starname, 12);
    r->specificity = get_i16(b + off_specificity);
    r->checkpoint = get_i32(b + off_checkpoint);
    r->save = get_i32(b + off_save);
    r->migrate = get_i32(b + off_migrate);
    std::memcpy(r->tail, b + off_tail, 8);
}

void encode_rule_record(const RuleRecord& r, std::uint8_t* b) {
    put_u16(b + off_dir, r.dir);
    std::memcpy(b + off_starname, r.starname, 12);
    put_i16(b + off_specificity, r.specificity);
    put_i32(b + off_checkpoint, r.checkpoint);
    put_i32(b + off_save, r.save);
    put_i32(b + off_migrate, r.migrate);
    std::memcpy(b + off_tail, r.tail, 8);
}
