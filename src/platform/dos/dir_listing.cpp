// The names of a host directory as the drive shows them: 8.3 names only, in
// upper case; one DOS name may have several host spellings.
#include "dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/dos/dos_names.h"
#include "platform/dos/find.h"

namespace {

// Eight bytes of a padded name as a number that orders as the bytes do.
uint64_t word(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
}

}  // namespace

int list_dos_names(int dir_fd, const char* pattern, std::vector<ListedName>* out) {
    out->clear();
    int fd = fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);  // the stream owns its descriptor
    if (fd < 0) return errno;
    DIR* d = fdopendir(fd);
    if (!d) {
        int rc = errno;
        close(fd);
        return rc;
    }
    rewinddir(d);
    ListedName n{};
    int rc = 0;
    for (;;) {
        errno = 0;
        const dirent* e = readdir(d);
        if (!e) {
            rc = errno;
            break;
        }
        if (e->d_name[0] == '.' || !is_dos_name(e->d_name)) continue;
        size_t len = std::strlen(e->d_name);  // at most 12 for an 8.3 name
        std::memset(n.dos, 0, sizeof n.dos);
        for (size_t i = 0; i <= len; ++i) {
            char c = e->d_name[i];
            n.host[i] = c;
            n.dos[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        }
        if (dos_name_matches(pattern, n.dos)) out->push_back(n);
    }
    closedir(d);
    if (rc != 0) {
        out->clear();
        return rc;
    }
    std::sort(out->begin(), out->end(), [](const ListedName& a, const ListedName& b) {
        uint64_t a0 = word(a.dos), b0 = word(b.dos);
        if (a0 != b0) return a0 < b0;
        uint64_t a1 = word(a.dos + 8), b1 = word(b.dos + 8);
        if (a1 != b1) return a1 < b1;
        return host_spelling_before(a.host, b.host);
    });
    return 0;
}
