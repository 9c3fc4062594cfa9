// The network state of the archive drive.
#include <cstdio>

#include "catalog/catalog_state.h"
#include "platform/netware/net_state.h"

void probe_archive_drive(char letter) {
    CatalogState& s = catalog_state();
    net_probe_drive(letter - 'A' + 1);
    s.server_drive = netware_mode();
    std::snprintf(s.server, sizeof s.server, "%s", s.server_drive ? server_name() : "");
}
