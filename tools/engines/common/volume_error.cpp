// The last failure of the tape library and its volumes.
#include "engines/common/volume_error.h"

#include <cerrno>
#include <cstring>

namespace {

// One text serves the whole process. Each recorded failure replaces it and a success does not
// clear it, so it means something only right after a nonzero return.
std::string last_text;

}  // namespace

const std::string& volume_error_text() { return last_text; }

int volume_fail(int code, const std::string& text) {
    last_text = text;
    return code;
}

int volume_fail_errno(int err, int fallback, const std::string& text) {
    int code = fallback;
    // EFBIG counts as full and EPERM as read-only; an errno outside both lists keeps the caller's
    // fallback.
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) code = volume_full;
    else if (err == EROFS || err == EACCES || err == EPERM) code = volume_read_only;
    return volume_fail(code, text + ": " + std::strerror(err));
}
