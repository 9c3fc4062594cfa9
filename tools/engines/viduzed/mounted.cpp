// Finding the mounted volume for the tape utility.
#include <cstdio>

#include "engines/common/engine_workstation.h"
#include "engines/common/volume_error.h"
#include "tape_utility.h"

bool find_mounted(VolumeLocation* where, bool make_first) {
    const std::string id = engine_archive_id();
    int r = mounted_volume(nullptr, where);
    if (r == 0) return true;
    std::string volumes;
    if (make_first && r == volume_missing && library_volumes(&volumes) == 0 && volumes.empty()) {
        // An empty library: the volume ovx2tape would make first.
        const std::string name = volume_name(id.c_str(), 1);
        if (library_volume(name, where) == 0 && mount_volume(name) == 0) return true;
    }
    if (r == volume_blank && where->device) return make_first;
    std::fprintf(stderr, "viduzed: %s\n", volume_error_text().c_str());
    return false;
}
