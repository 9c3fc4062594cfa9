// Menu fields: a fixed number of text rows of a fixed width.
#include <cstring>
#include <new>

#include "platform/wfc/wfc_internal.h"

namespace {

constexpr int max_field_rows = 32767;
constexpr int max_field_width = 255;

// Each row takes width + 1 bytes for its terminator; with width 10, row 3 starts at byte 33.
char* row_text(const MenuField* f, int row) { return f->text + row * (f->width + 1); }

// The caller must have checked the row. Bytes after the terminator keep their old content.
void store(MenuField* f, int row, const char* text) {
    char* dest = row_text(f, row);
    std::size_t len = std::strlen(text);
    if (len > static_cast<std::size_t>(f->width)) len = f->width;
    std::memcpy(dest, text, len);
    dest[len] = '\0';
}

bool usable(const MenuField* f) { return f && f->text && f->count >= 0 && f->count <= f->rows; }

}  // namespace

MenuField* mf_def(MenuField* reuse, int rows, int width) {
    // The old field goes first, so the reuse pointer is dead even when null is returned.
    mf_free(reuse);
    if (rows <= 0 || rows > max_field_rows || width <= 0 || width > max_field_width)
        return nullptr;
    // One block: the record, then the rows.
    std::size_t size = sizeof(MenuField) + static_cast<std::size_t>(rows) * (width + 1);
    void* block = wfc_alloc(size);
    if (!block) return nullptr;
    auto* f = new (block) MenuField;
    f->rows = rows;
    f->width = width;
    f->disp_width = width;
    // The rows lie in the same block as the record, so one release frees both.
    f->text = static_cast<char*>(block) + sizeof(MenuField);
    std::memset(f->text, 0, static_cast<std::size_t>(rows) * (width + 1));
    return f;
}

int mf_rwrpl(const char* text, int row, MenuField* f) {
    if (!text || !usable(f)) return -1;
    if (row == -1) row = f->count;
    // Appending is row == count, so a gap can't arise; the last test refuses an append to a full
    // field.
    if (row < 0 || row > f->count || row >= f->rows) return -1;
    store(f, row, text);
    if (row == f->count) ++f->count;
    return 0;
}

int mf_rwins(const char* text, int row, MenuField* f) {
    if (!text || !usable(f) || f->count == f->rows) return -1;
    if (row == -1) row = f->count;
    if (row < 0 || row > f->count) return -1;
    // The ranges overlap, hence memmove. Inserting at row 2 of 5 shifts rows 2 to 4 to 3 to 5; the
    // full check above guarantees the room.
    std::memmove(row_text(f, row + 1), row_text(f, row),
                 static_cast<std::size_t>(f->count - row) * (f->width + 1));
    store(f, row, text);
    ++f->count;
    return 0;
}

const char* mf_rwp(int row, const MenuField* f) {
    if (!usable(f) || row < 0 || row >= f->count) return nullptr;
    // Points into the field itself, so it dies with the field, and a later insert or replace can
    // change the text behind it.
    return row_text(f, row);
}

int mf_clr(MenuField* f) {
    if (!usable(f)) return -1;
    // The row bytes stay; a count of 0 is what hides them.
    f->count = 0;
    f->top = 0;
    f->left = 0;
    return 0;
}

void mf_free(MenuField* f) {
    if (!f) return;
    f->~MenuField();
    wfc_release(f);
}
