// The 19 fields of the archive configuration form: where each stands, what
// it shows, how it is edited and which field each arrow key leads to.
#pragma once

struct ConfigRecord;
struct Window;

enum FormField {
    f_archive_id, f_save_copies, f_rotation, f_verify_ecc, f_media_type, f_auto_format, f_concurrent_dma,
    f_split_saves, f_auto_migrate, f_auto_start, f_auto_end, f_auto_intervals, f_auto_command, f_error_log,
    f_leave_phantom, f_overwrite, f_allow_redirect, f_checkpoint_password, f_save_password, form_field_count
};

struct FieldPlace {
    const char* label;
    int row, label_col, value_col;
    int help_context;
    const char* help_line;
    FormField up, down, left, right;
};

// In the order the form draws them (FormField order).
const FieldPlace& field_place(FormField field);

// The value text of a field as its show action writes it; `padded` tells
// whether 16 blanks go first (the text, time and number fields).
const char* field_value_text(FormField field, const ConfigRecord& record, char* buffer, int size, bool* padded);

// The show action: the value at the field's row and value column of the form
// window, in the form's text attribute; highlighted, with the 20 cells from
// the value column in the selected attribute.
void show_field(FormField field, Window* form, bool highlighted);

// The edit action of a field (the caller holds the workstation lock and has
// read the record again). Stores and counts what it changes.
void edit_field(FormField field, Window* form);
