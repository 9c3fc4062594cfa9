// Opening, closing and creating containers, and the file number table.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/isam/journal.h"
#include "platform/isam/kit.h"

namespace {

// True when the numbers first to first + count - 1 all exist and are unused. In a table of 10,
// first 8 with count 3 fails, since 11 is past the end.
bool slots_free(int first, int count) {
    std::vector<Slot>& t = slot_table();
    if (first < 0 || first + count > static_cast<int>(t.size())) return false;
    for (int i = first; i < first + count; ++i)
        if (t[static_cast<std::size_t>(i)].c) return false;
    return true;
}

void take_slots(Container* c) {
    count_change();
    compute_shapes(*c);
    c->seen.assign(c->map.base, c->map.base + std::min<std::uint64_t>(c->map.size, std::uint64_t{isam_header_block} * c->hd.blocks.size()));
    note_open(c, true);
    std::vector<Slot>& t = slot_table();
    for (std::size_t i = 0; i < c->hd.blocks.size(); ++i) {
        Slot& s = t[static_cast<std::size_t>(c->number) + i];
        s = Slot{};
        s.c = c;
        s.member = static_cast<int>(i);
    }
}

// Frees the container's file numbers, its view and its mapping, and the
// container itself.
void release_container(Container* c) {
    std::vector<Slot>& t = slot_table();
    // The block count comes from the container, so the slots are emptied before it is deleted.
    for (std::size_t i = 0; i < c->hd.blocks.size(); ++i) t[static_cast<std::size_t>(c->number) + i] = Slot{};
    note_open(c, false);
    map_drop_view(c->view);
    map_close(&c->map);
    delete c;
}

// Commits and releases one container; 0 or 37 when the disk refused. The
// mark is cleared once the changes are on disk, unless a fault inside a tree
// left one of them half done; a shared opening's journal goes.
int close_container(Container* c) {
    count_change();
    int r = 0;
    // A process forked from the opener shares its open files and their
    // locks: it lets go of its copy and touches nothing of the file.
    if (c->owner != getpid()) {
        if (c->journal_fd >= 0) close(c->journal_fd);
        release_container(c);
        return 0;
    }
    map_release_reserve(&c->map);
    if ((c->written || c->updating) && map_sync(&c->map) != 0) r = write_failure(errno, *c);
    if (c->updating && !c->damaged) {
        c->hd.blocks[0].update_mark = 0;
        put_block(*c, 0);
        if (map_sync(&c->map) != 0) r = write_failure(errno, *c);
    }
    if (settle_on_close(*c) != 0) r = ISAM_WRITE_ERROR;
    release_container(c);
    return r;
}

int check_key_args(int key_length, int key_type, int duplicates) {
    if (key_type != 0) return ISAM_BAD_KEY_TYPE;
    // With duplicates the last 4 bytes belong to the position, so length 4 would leave nothing of
    // the caller's key; 5 is the shortest allowed.
    if (key_length < 1 || key_length > isam_max_key || (duplicates && key_length <= 4))
        return ISAM_KEY_TOO_LONG;
    if (key_shape(key_length, duplicates != 0).node_capacity <= 2) return ISAM_NODE_TOO_SMALL;
    return 0;
}

// The stored limits come from the same key_shape call that compute_shapes makes from key length
// and duplicates, so header and working shapes agree.
void set_key_fields(IsamHeader* h, int key_length, int duplicates) {
    KeyShape s = key_shape(key_length, duplicates != 0);
    h->node_size = isam_node_size;
    h->duplicates = duplicates ? 1 : 0;
    h->leaf_byte_limit = static_cast<std::uint16_t>(s.leaf_byte_limit);
    h->node_byte_limit = static_cast<std::uint16_t>(s.node_byte_limit);
    h->leaf_capacity = static_cast<std::uint16_t>(s.leaf_capacity);
    h->node_capacity = static_cast<std::uint16_t>(s.node_capacity);
    h->key_length = static_cast<std::uint16_t>(key_length);
}

// Creates the file, writes the whole header area and leaves it open.
int create_container(int file, const char* path, const IsamHeader& host, int exists_error,
                     int create_error, int mode) {
    // An index needs a number for its host and for each member slot, defined or not: one with 3
    // slots created as 5 needs 5 to 8 free.
    if (!kit_ready() || !slots_free(file, 1 + (host.kind == isam_kind_index ? host.members : 0)))
        return fail(ISAM_BAD_FILE_NUMBER);
    auto* c = new Container;
    int r = map_open(&c->map, path, MapOpen::create, (mode & ISAM_SHARED) != 0);
    if (r != 0) {
        delete c;
        // Set after the delete, so that the host's reason is still in errno when the caller looks.
        errno = r;
        return fail(r == EEXIST ? exists_error : create_error);
    }
    c->base = c->map.base;
    c->path = path;
    c->shared = (mode & ISAM_SHARED) != 0;
    c->number = file;
    c->owner = getpid();
    c->hd.blocks.assign(1 + (host.kind == isam_kind_index ? host.members : 0), IsamHeader{});
    c->hd.blocks[0] = host;
    c->hd.defined.assign(c->hd.blocks.size(), false);
    // Block 0 holds a key in an index and the space index in a variable-length file; a
    // fixed-length file has no tree, so its block 0 counts as undefined.
    c->hd.defined[0] = host.kind != isam_kind_fixed;
    c->hd.area = header_area_size(host);
    // Both ends are the position of the last byte, not a size: an area of n bytes gives n - 1.
    // load_node compares a node's last byte with it in the same way.
    c->hd.blocks[0].logical_end = c->hd.blocks[0].physical_end = c->hd.area - 1;
    // The whole header area, written in place: nobody knows the file yet.
    bool made = map_grow(&c->map, c->hd.area) == 0;
    if (made && c->shared) {
        put_block(*c, 0);
        made = map_sync(&c->map) == 0;
    } else if (made) {
        // For an unshared file the creation already counts as the first change of the opening, so
        // it carries the update mark from here until it is closed.
        made = begin_update(*c) == 0;
    }
    if (!made) {
        map_close(&c->map);
        // The half-made file is removed, or the next attempt would fail because it exists. No slot
        // refers to the container yet, so deleting it is enough.
        unlink(path);
        delete c;
        return fail(create_error);
    }
    take_slots(c);
    return set_error(0);
}

// The headers of a file being opened, read under the shared lock so that no
// write elsewhere is seen half made; then, under the exclusive lock, whatever a
// write cut short left is settled and the mode of this opening stored when it
// differs.
int open_headers(Container& c, int mode) {
    // The mode this file should store. It depends on the kind in block 0, so it may be called only
    // after a successful read().
    auto stored = [&] { return c.hd.blocks[0].kind == isam_kind_variable ? mode | ISAM_VARIABLE : mode; };
    auto read = [&] {
        // Another program may have grown the file since it was mapped, so the size is taken again
        // under the lock before the headers are parsed.
        if (map_refresh_size(&c.map) != 0) return ISAM_CANNOT_OPEN;
        return read_headers(c.map.base, c.map.size, &c.hd);
    };
    if (read_lock(c.map) != 0) return ISAM_BUSY;
    int r = read();
    // Taken straight from the mapped bytes, so a mark is noticed even when read() refused the
    // headers. The size test covers a file too short to hold one.
    const bool marked = c.map.size > header_update_mark_at && c.map.base[header_update_mark_at] == isam_update_mark;
    struct stat st;
    const bool journal = stat(journal_path(c.path).c_str(), &st) == 0;
    const bool store = r == 0 && c.hd.blocks[0].mode != stored();
    read_unlock(c.map);
    // With nothing to settle or store, or no right to write, the result of the first read stands.
    if (!c.map.writable || !(marked || journal || store)) return r;
    if (write_lock(c.map) != 0) return ISAM_BUSY;
    r = settle_on_open(c);
    // Between the two locks another program may have written, so the headers are read again and
    // the mode compared anew instead of relying on the earlier answer.
    if (r == 0) r = read();
    if (r == 0 && c.hd.blocks[0].mode != stored()) {
        c.hd.blocks[0].mode = static_cast<std::uint16_t>(stored());
        put_block(c, 0);
    }
    write_unlock(c.map);
    return r;
}

// Fields common to every new header block. set_key_fields later overwrites duplicates for blocks
// with a key; the 1 remains only in fixed-length data files.
IsamHeader new_host(int kind, int record_length, int growth_step, int mode) {
    IsamHeader h;
    h.version = isam_version;
    h.kind = static_cast<std::uint16_t>(kind);
    h.record_length = static_cast<std::uint16_t>(record_length);
    h.growth_step = static_cast<std::uint16_t>(growth_step);
    h.mode = static_cast<std::uint16_t>(mode);
    h.duplicates = 1;
    return h;
}

}  // namespace

int isam_open(int file, const char* path, int mode) {
    count_change();
    if (!kit_ready() || !slots_free(file, 1)) return fail(ISAM_BAD_FILE_NUMBER);
    auto* c = new Container;
    int r = map_open(&c->map, path, MapOpen::existing, (mode & ISAM_SHARED) != 0);
    if (r != 0) {
        delete c;
        errno = r;
        return fail(ISAM_CANNOT_OPEN);
    }
    c->base = c->map.base;
    c->path = path;
    c->shared = (mode & ISAM_SHARED) != 0;
    c->number = file;
    c->owner = getpid();
    r = open_headers(*c, mode);
    if (r == 0 && !slots_free(file, static_cast<int>(c->hd.blocks.size()))) r = ISAM_BAD_FILE_NUMBER;
    if (r != 0) {
        map_close(&c->map);
        delete c;
        return fail(r);
    }
    take_slots(c);
    return set_error(0);
}

int isam_close(int file, int how) {
    (void)how;
    count_change();
    Slot* s = open_slot(file);
    if (!s) return isam_error();
    if (s->member != 0) return fail(ISAM_BAD_FILE_NUMBER);
    if (s->c->write || s->c->read_held) return fail(ISAM_NOT_IN_WRITE);
    return set_error(close_container(s->c));
}

int isam_stop() {
    count_change();
    bool forked = false;
    for (Slot& s : slot_table()) forked = forked || (s.c && s.c->owner != getpid());
    if (forked) forget_parents_writes();
    abandon_write();
    while (isam_in_read()) isam_end_read();
    int r = 0;
    for (Slot& s : slot_table())
        if (s.c && s.member == 0 && close_container(s.c) != 0) r = ISAM_WRITE_ERROR;
    return set_error(r);
}

int isam_create_data(int file, const char* path, int record_length, int growth_step, int mode) {
    bool variable = (mode & ISAM_VARIABLE) != 0;
    // A fixed-length record needs at least 5 bytes, while a variable-length file accepts 0. The
    // upper bound is what the 16-bit header field can hold.
    if (record_length < (variable ? 0 : 5) || record_length > 0xFFFF) return fail(ISAM_RECORD_TOO_SHORT);
    if (growth_step < 0 || growth_step > 0xFFFF) return fail(ISAM_CANNOT_CREATE_DATA);
    IsamHeader h = new_host(variable ? isam_kind_variable : isam_kind_fixed, record_length, growth_step, mode);
    // The file's own space index is an ordinary tree with duplicates in block 0, so the header
    // needs key fields like an index.
    if (variable) set_key_fields(&h, space_key_length, 1);
    return create_container(file, path, h, ISAM_DATA_EXISTS, ISAM_CANNOT_CREATE_DATA, mode);
}

int isam_create_index(int file, const char* path, int key_length, int key_type, int duplicates,
                      int member_slots, int growth_step, int mode) {
    if (int r = check_key_args(key_length, key_type, duplicates)) return fail(r);
    if (member_slots < 0 || member_slots > isam_max_members) return fail(ISAM_BAD_MEMBER);
    if (growth_step < 0 || growth_step > 0xFFFF) return fail(ISAM_CANNOT_CREATE_INDEX);
    // The kind already says this is an index, so the variable flag is kept out of the stored mode.
    IsamHeader h = new_host(isam_kind_index, 0, growth_step, mode & ~ISAM_VARIABLE);
    set_key_fields(&h, key_length, duplicates);
    // The number of slots is fixed here; isam_create_member only fills slots that exist.
    h.members = static_cast<std::uint16_t>(member_slots);
    return create_container(file, path, h, ISAM_INDEX_EXISTS, ISAM_CANNOT_CREATE_INDEX, mode);
}

int isam_create_member(int index, int key_length, int key_type, int duplicates, int member) {
    Slot* s = open_slot(index);
    if (!s) return isam_error();
    Container& c = *s->c;
    if (s->member != 0 || c.hd.blocks[0].kind != isam_kind_index) return fail(ISAM_WRONG_KIND);
    if (member < 1 || member >= static_cast<int>(c.hd.blocks.size()) || c.hd.defined[static_cast<std::size_t>(member)])
        return fail(ISAM_BAD_MEMBER);
    if (int r = check_key_args(key_length, key_type, duplicates)) return fail(r);
    return changing_status(c, [&] {
        // Starting the change may have read the headers again, and another program may have
        // defined this member since the first check.
        if (c.hd.defined[static_cast<std::size_t>(member)]) return set_error(ISAM_BAD_MEMBER);
        // A member shares its host's file, so the fields about the file as a whole are filled with
        // ones. The tree code reads the logical end from block 0 only.
        IsamHeader m = new_host(isam_kind_index, 0, 0xFFFF, 0xFFFF);
        set_key_fields(&m, key_length, duplicates);
        m.logical_end = m.physical_end = 0xFFFFFFFF;
        m.members = 0xFFFF;
        m.member_number = static_cast<std::uint16_t>(member);
        c.hd.blocks[static_cast<std::size_t>(member)] = m;
        c.hd.defined[static_cast<std::size_t>(member)] = true;
        // The shape of this block was computed while it was still undefined; without a new one,
        // tree_of would hand out capacities for the wrong key length.
        compute_shapes(c);
        put_block(c, member);
        return set_error(0);
    });
}
