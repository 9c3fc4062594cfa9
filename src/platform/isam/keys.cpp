// The key operations of index files, and the current key of each key number
// that next and previous continue from.
#include <cstring>

#include "platform/isam/tree.h"

namespace {

// The slot of an open, defined key number, else nullptr with the error set.
// Its tree is taken inside the operation (tree_of), after a shared opening's
// headers were read again.
Slot* key_slot(int keyno) {
    Slot* s = open_slot(keyno);
    if (!s) return nullptr;
    Container& c = *s->c;
    std::size_t m = static_cast<std::size_t>(s->member);
    if (c.hd.blocks[0].kind != isam_kind_index || !c.hd.defined[m]) {
        set_error(ISAM_WRONG_KIND);
        return nullptr;
    }
    return s;
}

// The caller's key; with duplicates its last 4 bytes become the position.
void own_key(const Tree& t, const void* key, IsamPos pos, std::uint8_t* out) {
    std::memcpy(out, key, static_cast<std::size_t>(t.k()));
    // High byte first makes memcmp order equal keys by position. With a key length of 12, bytes 0
    // to 7 stay the caller's and bytes 8 to 11 hold pos.
    if (t.shape.duplicates) put_u32_high_first(out + t.k() - 4, pos);
}

// Records a hit as the key number's current key and hands out its key.
IsamPos found(Slot& s, const Tree& t, const TreeHit& hit, const std::uint8_t* key, void* out) {
    set_error(0);
    if (hit.pos == 0) return 0;
    std::size_t k = static_cast<std::size_t>(t.k());
    s.cursor.valid = true;
    copy_bytes(s.cursor.key, key, k);
    s.cursor.leaf = hit.leaf;
    s.cursor.index = hit.index;
    s.cursor.changes = kit_changes;
    s.cursor.base = s.c->base;
    if (out) copy_bytes(out, key, k);
    return hit.pos;
}

IsamPos seek(int keyno, Seek how, const void* key, void* out) {
    Slot* s = key_slot(keyno);
    if (!s) return 0;
    return reading_op(*s->c, IsamPos{0}, [&] {
        Tree t = tree_of(*s->c, s->member);
        std::uint8_t got[isam_max_key];
        TreeHit hit = tree_seek(t, how, static_cast<const std::uint8_t*>(key), got);
        return found(*s, t, hit, got, out);
    });
}

IsamPos step(int keyno, bool forward, void* out) {
    Slot* s = key_slot(keyno);
    if (!s) return 0;
    if (!s->cursor.valid) {
        set_error(ISAM_NO_CURRENT_KEY);
        return 0;
    }
    // The leaf the last find or step found sound, untouched since and by no
    // other program touchable (locks that work keep them out of a shared
    // file): the next entry in it without a check.
    Container& c = *s->c;
    if (s->cursor.changes == kit_changes && s->cursor.base == c.base && alone(c) && (c.map.locks || !c.shared)) {
        Tree t = tree_of(c, s->member);
        TreeHit hit = tree_step_within(t, s->cursor.leaf, s->cursor.index, forward, s->cursor.key);
        if (hit.pos != 0) {
            s->cursor.index = hit.index;
            note_handed(hit.pos);
            if (out) copy_bytes(out, s->cursor.key, static_cast<std::size_t>(t.k()));
            set_error(0);
            return hit.pos;
        }
    }
    return reading_op(c, IsamPos{0}, [&] {
        Tree t = tree_of(c, s->member);
        std::uint8_t got[isam_max_key];
        TreeHit from{1, s->cursor.leaf, s->cursor.index};
        TreeHit hit = tree_step(t, from, s->cursor.key, forward, got, &s->cursor.checked);
        note_handed(hit.pos);
        return found(*s, t, hit, got, out);
    });
}

}  // namespace

int isam_add_key(int keyno, const void* key, IsamPos pos, int how) {
    (void)how;
    Slot* s = key_slot(keyno);
    if (!s) return isam_error();
    if (pos == 0) return fail(ISAM_ZERO_POSITION);
    return changing_status(*s->c, [&] {
        Tree t = tree_of(*s->c, s->member);
        std::uint8_t k[isam_max_key];
        own_key(t, key, pos, k);
        return set_error(tree_add(t, k, pos));
    });
}

int isam_delete_key(int keyno, const void* key, IsamPos pos) {
    Slot* s = key_slot(keyno);
    if (!s) return isam_error();
    return changing_status(*s->c, [&] {
        Tree t = tree_of(*s->c, s->member);
        std::uint8_t k[isam_max_key];
        own_key(t, key, pos, k);
        return set_error(tree_remove(t, k, pos, true) ? 0 : ISAM_KEY_MISSING);
    });
}

IsamPos isam_delete_unique_key(int keyno, const void* key) {
    Slot* s = key_slot(keyno);
    if (!s) return 0;
    return changing_op(*s->c, IsamPos{0}, [&] {
        Tree t = tree_of(*s->c, s->member);
        set_error(0);
        return tree_remove(t, static_cast<const std::uint8_t*>(key), 0, false);
    });
}

IsamPos isam_find_equal(int keyno, const void* key) {
    Slot* s = key_slot(keyno);
    if (!s) return 0;
    return reading_op(*s->c, IsamPos{0}, [&] {
        Tree t = tree_of(*s->c, s->member);
        std::uint8_t got[isam_max_key];
        TreeHit hit = tree_seek(t, Seek::ge, static_cast<const std::uint8_t*>(key), got);
        if (hit.pos != 0 && compare_keys(got, static_cast<const std::uint8_t*>(key), static_cast<std::size_t>(t.k())) != 0) hit = TreeHit{};
        return found(*s, t, hit, got, nullptr);
    });
}

IsamPos isam_find_ge(int keyno, const void* key, void* out) { return seek(keyno, Seek::ge, key, out); }
IsamPos isam_find_gt(int keyno, const void* key, void* out) { return seek(keyno, Seek::gt, key, out); }
// First and last never read the key, so nullptr is fine here.
IsamPos isam_first_key(int keyno, void* out) { return seek(keyno, Seek::first, nullptr, out); }
IsamPos isam_last_key(int keyno, void* out) { return seek(keyno, Seek::last, nullptr, out); }
IsamPos isam_next_key(int keyno, void* out) { return step(keyno, true, out); }
IsamPos isam_prev_key(int keyno, void* out) { return step(keyno, false, out); }

int isam_key_length(int keyno) {
    Slot* s = key_slot(keyno);
    if (!s) return 0;
    set_error(0);
    return tree_of(*s->c, s->member).k();
}
