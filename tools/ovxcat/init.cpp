// ovxcat init: the installer's job on the drives of OVX_DRIVES (setup.h).
// ovxcat init DIR [ARCHIVE-ID]: a new Workstation Catalog alone in the host
// directory DIR, its configuration set to sound defaults.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "catalog/workstation.h"
#include "platform/isam/isam.h"
#include "setup.h"
#include "verbs.h"

int verb_init(int argc, char** argv) {
    if (argc == 0) return set_up_workstation();
    if (argc > 2 || argv[0][0] == '-') {
        std::fprintf(stderr, "usage: ovxcat init [DIR [ARCHIVE-ID]]\n");
        return 2;
    }
    const char* id = argc == 2 ? argv[1] : "ARCH1";
    std::size_t n = std::strlen(id);
    if (n < 3 || n > 6) {
        std::fprintf(stderr, "ovxcat init: the archive ID has three to six characters\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[0], ec);
    if (ec) {
        std::fprintf(stderr, "ovxcat init: %s: %s\n", argv[0], ec.message().c_str());
        return 1;
    }
    isam_init(6, 32, 4);
    int code = create_workstation(argv[0], default_config_record(id));
    isam_stop();
    if (code == ISAM_INDEX_EXISTS || code == ISAM_DATA_EXISTS) {
        std::fprintf(stderr, "ovxcat init: %s: a Workstation Catalog is already there\n", argv[0]);
        return 1;
    }
    if (code != 0) {
        std::fprintf(stderr, "ovxcat init: %s: cannot create the catalog (kit error %d)\n", argv[0], code);
        return 1;
    }
    return 0;
}
