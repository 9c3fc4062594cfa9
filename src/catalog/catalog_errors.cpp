// The fatal messages of the catalog layer.
#include <cerrno>

#include "catalog/catalog_state.h"
#include "catalog/catalog_write.h"
#include "platform/dos/critical.h"
#include "platform/dos/dos_error.h"
#include "platform/isam/isam.h"

void check_catalog(int code) {
    if (code == 0) return;
    // A drive that stopped answering, and was not retried at DOS's question,
    // is a missing drive rather than a damaged catalog: its own message, and
    // the end, since the catalogs are what the program works from.
    if (critical_error_flag() != 0) {
        set_critical_error_flag(0);
        catalog_message_at(severity_fatal, 812, {critical_error_drive()});
        return;
    }
    // The kit opens files through the host: too many open files shows there.
    if (errno == EMFILE || dos_error() == DOS_EMFILE)
        catalog_message(801);
    else
        catalog_message(810);
}

int isam_message_number(int code) {
    switch (code) {
    case 0: return 0;
    case ISAM_NO_MEMORY: return 775;
    case ISAM_CANNOT_OPEN:
    case ISAM_DAMAGED: return 800;
    case ISAM_CANNOT_CREATE_INDEX:
    case ISAM_CANNOT_CREATE_DATA: return 803;
    case ISAM_INDEX_EXISTS:
    case ISAM_DATA_EXISTS: return 802;
    case ISAM_BUSY: return 818;
    default: return unexpected_error_base + code;
    }
}

void check_isam(int code) {
    // A write that fails inside a catalog write is told and undone by it.
    if (note_catalog_write_error(code)) return;
    int number = isam_message_number(code);
    if (number == 0) return;
    if (number == 803)
        catalog_message(number, {last_catalog_path()});
    else
        catalog_message(number);
}
