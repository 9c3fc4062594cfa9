// The network state of the archive drive.
#include <cstdio>

#include "catalog/catalog_state.h"
#include "platform/dos/drives.h"

void probe_archive_drive(char letter) {
    CatalogState& s = catalog_state();
    const DosDrive* drive = dos_drive(letter);
    s.server_drive = drive && !drive->server.empty();
    std::snprintf(s.server, sizeof s.server, "%s", s.server_drive ? drive->server.c_str() : "");
}
