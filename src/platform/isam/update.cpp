// The update mark of an unshared opening: set before its first change, synced,
// and cleared when the file is closed.
#include <cerrno>

#include "platform/isam/kit.h"

int begin_update(Container& c) {
    if (c.updating) return 0;
    if (!c.map.writable) return write_failure(EACCES, c);
    c.hd.blocks[0].update_mark = isam_update_mark;
    put_block(c, 0);
    if (int r = map_sync(&c.map)) return write_failure(r, c);
    c.updating = true;
    return 0;
}
