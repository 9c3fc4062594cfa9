// The kit's state: the file number table, the error number, the fatal exit.
#include "platform/isam/kit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<Slot> slots;
bool ready = false;
int last_error = 0;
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

int set_error(int number) {
    last_error = number;
    return number;
}

int isam_error() { return last_error; }

bool kit_ready() { return ready; }

std::vector<Slot>& slot_table() { return slots; }

Slot* open_slot(int number) {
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

Container* data_file(int file, int kind) {
    Slot* s = open_slot(file);
    if (!s) return nullptr;
    if (s->member != 0 || s->c->hd.blocks[0].kind != kind) {
        set_error(ISAM_WRONG_KIND);
        return nullptr;
    }
    return s->c;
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
    return set_error(0);
}

void prefetch_records(IsamPos ahead, IsamPos handed) {
    static IsamPos handed_before = 0;
    if (ahead != 0)
        for (const Container* c : data_files)
            if (c->last_read == handed_before && handed_before != 0 && ahead < c->map.size)
                __builtin_prefetch(c->base + ahead);
    handed_before = handed;
}

void note_open(Container* c, bool open) {
    if (c->hd.blocks[0].kind == isam_kind_index) return;
    if (open)
        data_files.push_back(c);
    else
        std::erase(data_files, c);
}

void compute_shapes(Container& c) {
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
