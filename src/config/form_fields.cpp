/*
 * Holds the layout of the configuration form and turns each field of a configuration record into
 * the text shown for it. A FormField value indexes one table, which gives the field's place on the
 * form, its help and its four arrow neighbours. To draw a field, show_field takes the current
 * record, has field_value_text choose and format the value, and writes it at the table's row and
 * value column. The flag that field_value_text returns decides whether the old value is blanked
 * first. Nothing here changes the record.
 */
#include "config/form_fields.h"

#include <cstdio>

#include "catalog/catalog.h"
#include "config/config.h"
#include "config/config_internal.h"
#include "platform/wfc/wfc.h"
#include "shell/attributes.h"
#include "shell/draw.h"

namespace {

// Indexed directly by FormField, so the rows must stay in the order of the enum; a field added to
// one needs its row at the same place in the other. The last four entries are the neighbours for
// up, down, left and right. Up and down run round within one column: from Auto Command down leads
// to Archive ID. Right crosses to the other column and then drops a row: Media Type, Verify ECC,
// Concurrent DMA.
const FieldPlace places[form_field_count] = {
    {"Archive ID:", 5, 14, 26, 23, "Identify this archive from others in enterprise.",
     f_auto_command, f_media_type, f_save_password, f_save_copies},
    {"Save Copies:", 5, 52, 65, 24, "How many file copies are sufficient for adequate protection?",
     f_save_password, f_verify_ecc, f_archive_id, f_media_type},
    {"Archive Rotation:", 13, 8, 26, 23, "When should tape be changed to next in sequence (rotated)?",
     f_error_log, f_auto_start, f_leave_phantom, f_overwrite},
    {"Verify ECC:", 6, 53, 65, 24, "Verify Error Correction Capability when files are archived?",
     f_save_copies, f_auto_format, f_media_type, f_concurrent_dma},
    {"Media Type:", 6, 14, 26, 23, "Identify type of archive media used.",
     f_archive_id, f_concurrent_dma, f_save_copies, f_verify_ecc},
    {"Auto Format:", 7, 52, 65, 24, "Automatically format tapes which appear unformated?",
     f_verify_ecc, f_auto_migrate, f_concurrent_dma, f_split_saves},
    {"Concurrent DMA:", 7, 10, 26, 23, "Overlap disk and tape drive access?",
     f_media_type, f_split_saves, f_verify_ecc, f_auto_format},
    {"Split Saves:", 8, 13, 26, 23, "Maintain Save and Checkpoint copies on seperate tapes?",
     f_concurrent_dma, f_error_log, f_auto_format, f_auto_migrate},
    {"Auto Migrate:", 8, 51, 65, 24, "Remove dormant files from disk when necessary?",
     f_auto_format, f_leave_phantom, f_split_saves, f_error_log},
    {"Automatic Start:", 14, 9, 26, 23, "What time should automatic initiation period begin?",
     f_rotation, f_auto_end, f_overwrite, f_allow_redirect},
    {"Automatic End:", 15, 11, 26, 23, "What time should automatic initiation period end?",
     f_auto_start, f_auto_intervals, f_allow_redirect, f_checkpoint_password},
    {"Auto Intervals:", 16, 10, 26, 23, "How many times should OVX run during automatic initiation period?",
     f_auto_end, f_auto_command, f_checkpoint_password, f_save_password},
    {"Auto Command:", 17, 12, 26, 23, "What command should The ORVANEX execute automatically?",
     f_auto_intervals, f_archive_id, f_save_password, f_save_copies},
    {"Error Log:", 9, 15, 26, 23, "Where should The ORVANEX log errors?",
     f_split_saves, f_rotation, f_auto_migrate, f_leave_phantom},
    {"Leave Phantom:", 9, 50, 65, 24, "Leave a phantom (zero length) file in the place of migrated files?",
     f_auto_migrate, f_overwrite, f_error_log, f_rotation},
    {"Overwrite File:", 13, 49, 65, 25, "What should be done if a file is already on disk?",
     f_leave_phantom, f_allow_redirect, f_rotation, f_auto_start},
    {"Allow Redirect:", 14, 49, 65, 25, "Can files be retrieved to destination other than original?",
     f_overwrite, f_checkpoint_password, f_auto_start, f_auto_end},
    {"ChkPt Password:", 15, 49, 65, 25, "Is a password required to retrieve checkpointed files?",
     f_allow_redirect, f_save_password, f_auto_end, f_auto_intervals},
    {"Save Password:", 16, 50, 65, 25, "Is a password required to retrieve permanently saved files?",
     f_checkpoint_password, f_save_copies, f_auto_intervals, f_auto_command},
};

// The cells a highlighted value covers.
constexpr int highlight_cells = 20;

// The blank after NO makes both answers three cells wide, so either one covers the other without
// clearing. Any byte but a lower-case 'y' counts as no.
const char* yes_no(char byte) { return byte == 'y' ? "YES" : "NO "; }

// Each text is six cells wide for the same reason. 'a' and 'y' both mean ALWAYS, and an unknown or
// zero byte shows as PROMPT.
const char* overwrite_text(char byte) {
    switch (byte) {
    case 'o': return "OLDER ";
    case 'n': return "NEVER ";
    case 'a':
    case 'y': return "ALWAYS";
    default: return "PROMPT";
    }
}

// Day 0 is Sunday and 6 is Saturday. The daily value is tested before the range, and any other
// value from 7 up gives an empty text instead of reading past the array.
const char* rotation_text(std::uint8_t day) {
    static const char* const days[] = {"SUNDAY   ", "MONDAY   ", "TUESDAY  ", "WEDNESDAY",
                                       "THURSDAY ", "FRIDAY   ", "SATURDAY "};
    if (day == rotation_daily) return "DAILY    ";
    return day < 7 ? days[day] : "";
}

// The model letter counts only within its family: 'b' is QIC 80 under 'q' but QIC 120 under 's'.
// An unknown model falls back to its family's general text, and a zero family shows nothing.
const char* media_text(char family, char model) {
    switch (family) {
    case '\0': return "";
    case 'q': return model == 'b' ? "QIC 80" : model == 'c' ? "QIC 80X" : "QIC 40";
    case 's':
        switch (model) {
        case 'a': return "QIC 24";
        case 'b': return "QIC 120";
        case 'c': return "QIC 150";
        case 'e': return "QIC 250";
        case 'd': return "QIC 320";
        default: return "SCSI";
        }
    case 'h': return model == 'a' ? "8mm HS" : "4mm HS";
    default: return "QIC 40";
    }
}

}  // namespace

const FieldPlace& field_place(FormField field) { return places[field]; }

// The result is the caller's buffer, cut to size with its terminator. Two switches split the
// fields: those in the first have texts of varying length and leave padded true, and the rest fall
// through to the second with it false. A new field belongs in the first switch unless its texts
// cover one another.
const char* field_value_text(FormField field, const ConfigRecord& r, char* buffer, int size, bool* padded) {
    *padded = true;
    const auto put = [&](const char* text) {
        std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text);
        return buffer;
    };
    switch (field) {
    case f_archive_id: return put(r.archive_id);
    case f_auto_command: return put(r.auto_command);
    case f_error_log: return put(r.error_log);
    case f_auto_start:
    case f_auto_end: {
        char time[time_text_size];
        // The time is copied into the caller's buffer here, while the local array still exists.
        return put(format_time(field == f_auto_start ? r.auto_start : r.auto_end, time));
    }
    case f_auto_intervals:
        // Shows the number of runs worked out from start, end and interval, not the stored
        // interval.
        std::snprintf(buffer, static_cast<std::size_t>(size), "%d", runs_in_period(r.auto_start, r.auto_end, r.auto_interval));
        return buffer;
    case f_save_copies:
        std::snprintf(buffer, static_cast<std::size_t>(size), "%d", r.save_copies);
        return buffer;
    default: break;
    }
    *padded = false;
    switch (field) {
    case f_concurrent_dma: return put(yes_no(r.concurrent_dma));
    case f_split_saves: return put(yes_no(r.split_saves));
    case f_verify_ecc: return put(yes_no(r.verify_ecc));
    case f_auto_format: return put(yes_no(r.auto_format));
    case f_auto_migrate: return put(yes_no(r.auto_migrate));
    case f_leave_phantom: return put(yes_no(r.leave_phantom));
    case f_allow_redirect: return put(yes_no(r.allow_redirect));
    // A password shows only as set or not set, told by its first byte; its text never reaches the
    // form.
    case f_checkpoint_password: return put(r.checkpoint_password[0] ? "YES" : "NO ");
    case f_save_password: return put(r.save_password[0] ? "YES" : "NO ");
    case f_overwrite: return put(overwrite_text(r.overwrite));
    case f_rotation: return put(rotation_text(r.rotation_day));
    case f_media_type: return put(media_text(r.media_family, r.media_model));
    default: return put("");
    }
}

void show_field(FormField field, Window* form, bool highlighted) {
    const FieldPlace& p = places[field];
    char text[48];
    bool padded = false;
    field_value_text(field, config_record(), text, sizeof text, &padded);
    // The value must not run past the window's right edge. In a window with 78 text columns, a
    // value at column 65 has room for 13 cells, so 13 are cleared and coloured; one at column 26
    // has room for 52 and gets the full 20.
    const int room = wn_text_cols(form) - p.value_col;
    const int cells = room < highlight_cells ? room : highlight_cells;
    mv_csr(p.row, p.value_col, form);
    if (padded) {
        // The whole value's place is cleared: a shorter text leaves nothing
        // of a longer one behind.
        v_att(ATTR_FORM_TEXT, form);
        v_rw(' ', cells, form);
        mv_csr(p.row, p.value_col, form);
    }
    char fits[48];
    // The text may fill the whole room, even beyond the highlighted cells. A negative precision
    // would mean no limit to printf, hence the floor of zero.
    std::snprintf(fits, sizeof fits, "%.*s", room > 0 ? room : 0, text);
    write_in_attr(ATTR_FORM_TEXT, fits, form);
    // Set after the text, and also when not highlighted: drawing a field again this way takes its
    // earlier highlight off.
    set_attr_run(p.row, p.value_col, cells, highlighted ? ATTR_SELECTED : ATTR_FORM_TEXT, form);
}
