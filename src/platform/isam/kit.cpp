// The kit's state: the file number table, the error number, the fatal exit.
#include "platform/isam/kit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<Slot> slots;
bool ready = false;
void (*fatal_handler)(int) = nullptr;
int fault_count = 0;
std::vector<Container*> data_files;   // open data files, for read-ahead

// A program that ends with files still open leaves them as the system would:
// each mapping and its memory are let go, nothing is committed and no update
// mark is cleared, so a change cut short stays marked. Declared after the
// tables, so it runs before they go.
struct ReleaseAtExit {
    ~ReleaseAtExit() {
        for (Slot& s : slots)
            if (s.c && s.member == 0) {
                map_drop_view(s.c->view);
                map_close(&s.c->map);
                delete s.c;
            }
    }
} release_at_exit;

}  // namespace

int isam_error() { return kit_error; }

bool kit_ready() { return ready; }

std::vector<Slot>& slot_table() { return slots; }

Slot* refuse_slot(int number) {
    if (!ready || number < 0 || number >= static_cast<int>(slots.size())) {
        set_error(ISAM_BAD_FILE_NUMBER);
        return nullptr;
    }
    if (!slots[number].c) {
        set_error(ISAM_NOT_OPEN);
        return nullptr;
    }
    return &slots[number];
}

void tree_fault(int number) { throw TreeFault{number}; }

int tree_fatal(int number) {
    ++fault_count;
    mark_fault_damage();
    set_error(number);
    if (fatal_handler) {
        fatal_handler(number);
        return set_error(number);
    }
    std::printf("\nc-tree fatal error #%d.", number);
    std::fflush(stdout);
    std::exit(0);
}

int tree_faults() { return fault_count; }

void isam_set_fatal_handler(void (*handler)(int number)) { fatal_handler = handler; }

int isam_init(int buffers, int files, int sectors) {
    if (ready) isam_stop();
    if (sectors * 128 < isam_node_size) return fail(ISAM_NODE_TOO_SMALL);
    if (sectors * 128 > isam_node_size) return fail(ISAM_NODE_TOO_LARGE);
    if (buffers < 1) return fail(ISAM_NO_BUFFER);
    if (files < 1 || files > 255) return fail(ISAM_NO_MEMORY);
    slots.assign(static_cast<std::size_t>(files), Slot{});
    ready = true;
    kit_slots = slots.data();
    kit_slot_count = static_cast<unsigned>(slots.size());
    return set_error(0);
}

void prefetch_records(const std::uint8_t* leaf, const KeyShape& shape, int count) {
    if (kit_handed == 0) return;
    for (const Container* c : data_files)
        if (c->last_read == kit_handed)
            for (int j = 0; j < count; ++j) {
                const IsamPos pos = node_entry_position(leaf, shape, true, j);
                if (pos < c->map.size) __builtin_prefetch(c->base + pos);
            }
}

void note_open(Container* c, bool open) {
    if (c->hd.blocks[0].kind == isam_kind_index) return;
    if (open)
        data_files.push_back(c);
    else
        std::erase(data_files, c);
}

void compute_shapes(Container& c) {
    const std::uint64_t length = c.hd.blocks.empty() ? 0 : c.hd.blocks[0].record_length;
    c.record_step = length > 1 ? ~std::uint64_t{0} / length + 1 : 0;
    c.shapes.clear();
    for (const IsamHeader& h : c.hd.blocks) c.shapes.push_back(key_shape(h.key_length, h.duplicates != 0));
}

void put_block(Container& c, int i) {
    std::uint64_t at = std::uint64_t{isam_header_block} * static_cast<std::uint64_t>(i);
    encode_header(c.hd.blocks[static_cast<std::size_t>(i)], changed(c, at, isam_header_block));
}

bool isam_rolled_back(int file) {
    Slot* s = open_slot(file);
    return s && s->c->rolled_back;
}
