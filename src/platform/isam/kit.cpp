// The kit's state: the file number table, the error number, the fatal exit.
#include "platform/isam/kit.h"

#include <sys/resource.h>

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

// A fault that reads a page of a mapped file from disk reads the pages around
// it too (32 of them at the host's usual read-ahead), so while the files fit in
// memory such faults number about a 32nd of their pages. A program that has
// had more of them than an eighth of the pages of every file it has open (and
// 2048 more, for its own code and other files) is reading again pages that
// memory could not keep: from then on every mapping reads by the page
// (map_read_by_page), so that the pages read around each fault no longer push
// out those still needed.
void watch_paging() {
    static long first = -1;
    static bool by_page = false;
    rusage ru{};
    if (by_page || getrusage(RUSAGE_SELF, &ru) != 0) return;
    if (first < 0) {
        first = ru.ru_majflt;
        return;
    }
    const std::uint64_t page = map_page_size();
    std::uint64_t pages = 0;
    for (const Slot& s : slots)
        if (s.c && s.member == 0) pages += s.c->map.size / page + 1;
    if (static_cast<std::uint64_t>(ru.ru_majflt - first) <= pages / 8 + 2048) return;
    by_page = true;
    for (const Slot& s : slots)
        if (s.c && s.member == 0) {
            map_read_by_page(s.c->map.base);
            if (s.c->view) map_read_by_page(s.c->view);
        }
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
