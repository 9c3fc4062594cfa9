// Fixed-length data files: the header, every record slot, the delete chain.
#include <algorithm>
#include <set>

#include "platform/isam_interop/check.h"
#include "platform/isam_interop/le.h"

// A freed record
//   OFFSET SIZE  FIELD
//        0    1  0xFF
//        1    4  position of the next freed record, 0 = end of the chain
//        5    -  left as it was

FixedView read_fixed(const Bytes& file, Findings& f) {
  FixedView v;
  HeaderBlock& h = v.header;
  if (!decode_header(file, 0, h)) {
    f.note("fixed file shorter than a header block");
    return v;
  }
  const char* w = "fixed header";
  expect_field(f, w, "version", h.version, format_version);
  expect_field(f, w, "node size", h.node_size, 0);
  expect_field(f, w, "kind", h.kind, 0);
  expect_field(f, w, "update mark", h.update_mark, 0);
  expect_field(f, w, "key type", h.key_type, 0);
  expect_field(f, w, "duplicates", h.duplicates, 1);
  expect_field(f, w, "root", h.root, 0);
  expect_field(f, w, "zero", h.zero, 0);
  expect_field(f, w, "leaf byte limit", h.leaf_byte_limit, 0);
  expect_field(f, w, "node byte limit", h.node_byte_limit, 0);
  expect_field(f, w, "leaf capacity", h.leaf_capacity, 0);
  expect_field(f, w, "node capacity", h.node_capacity, 0);
  expect_field(f, w, "key length", h.key_length, 0);
  expect_field(f, w, "members", h.members, 0);
  expect_field(f, w, "member number", h.member_number, 0);
  const int len = h.record_length;
  if (len < 5) {
    f.note("record length %d below 5", len);
    return v;
  }
  const std::uint32_t area = fixed_header_area(len);
  check_ends(file, h, area, f);
  if ((h.logical_end + 1 - area) % len != 0) f.note("logical end %u off the record grid", h.logical_end);
  const std::uint32_t end = std::min<std::size_t>(h.logical_end + 1, file.size());

  // The chain, from its top; every link must be a record slot in use.
  std::set<std::uint32_t> freed;
  for (std::uint32_t pos = h.delete_chain; pos != 0;) {
    if (pos < area || (pos - area) % len != 0 || pos + len > end) {
      f.note("delete chain reaches %u, not a record", pos);
      break;
    }
    if (!freed.insert(pos).second) {
      f.note("delete chain loops at %u", pos);
      break;
    }
    if (file[pos] != 0xFF) f.note("freed record %u does not begin with 0xFF", pos);
    v.chain.push_back(pos);
    pos = get32(file.data() + pos + 1);
  }
  for (std::uint32_t pos = area; pos + len <= end; pos += len)
    if (!freed.count(pos)) v.records[pos] = Bytes(file.begin() + pos, file.begin() + pos + len);
  expect_field(f, w, "record count", h.record_count, v.records.size());

  // Slots of the allocated stretch beyond the logical end begin with 0xFF.
  for (std::uint32_t pos = area + (h.logical_end + 1 - area) / len * len;
       pos <= h.physical_end && pos < file.size(); pos += len)
    if (pos > h.logical_end && file[pos] != 0xFF) f.note("unused slot %u does not begin with 0xFF", pos);
  return v;
}
