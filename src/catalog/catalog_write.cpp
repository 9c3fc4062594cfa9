// Catalog writes over the kit's writes, and how their failures are told.
#include "catalog/catalog_write.h"

#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "catalog/catalog_state.h"
#include "platform/isam/isam.h"

namespace {

int depth = 0;            // catalog writes open, the outermost first
bool failed = false;      // a kit write error met inside the write in progress
bool read_only = false;   // told once per run
std::set<std::pair<int, int>> told;   // (file, cause) of failures told this run

const char* cause_text(int cause) {
    switch (cause) {
    case ISAM_CAUSE_FULL: return "disk full";
    case ISAM_CAUSE_TOO_BIG: return "file size limit";
    case ISAM_CAUSE_IO: return "disk error";
    case ISAM_CAUSE_BUSY: return "in use elsewhere";
    default: return "write failed";
    }
}

// Tells a failure of the kit's write once per run: read-only once, any other
// failure once for each file and cause.
void tell(const IsamWriteFailure& f) {
    if (f.cause == ISAM_CAUSE_DENIED) {
        if (read_only) return;
        read_only = true;
        char dir[catalog_path_size + 8];
        catalog_file_dir(f.file, dir, sizeof dir);
        catalog_message(815, {dir});
        return;
    }
    if (!told.insert({f.file, f.cause}).second) return;
    char text[80];
    char name[catalog_path_size + 16];
    catalog_file_name(f.file, name, sizeof name);
    std::snprintf(text, sizeof text, "%s: %s", name, cause_text(f.cause));
    catalog_message(816, {text});
}

}  // namespace

CatalogWrite::CatalogWrite(std::initializer_list<int> files) {
    std::vector<int> numbers(files);
    if (depth > 0) {
        ready_ = !failed && isam_begin_write(numbers.data(), static_cast<int>(numbers.size())) == 0;
        if (ready_) ++depth;
        return;
    }
    failed = false;
    if (isam_begin_write(numbers.data(), static_cast<int>(numbers.size())) != 0) {
        if (isam_error() == ISAM_WRITE_ERROR)
            tell(isam_write_failure());
        else
            check_isam(isam_error());   // a damaged file, as for any other call
        return;
    }
    ready_ = true;
    depth = 1;
}

CatalogWrite::~CatalogWrite() {
    if (!ready_ || done_) return;
    failed = true;
    --depth;
    isam_end_write(0);
}

bool CatalogWrite::finish() {
    if (!ready_ || done_) return false;
    done_ = true;
    --depth;
    int r = isam_end_write(failed ? 0 : 1);
    if (depth > 0) return !failed && r == 0;
    bool ok = !failed && r == 0;
    if (!ok) tell(isam_write_failure());
    failed = false;
    return ok;
}

bool in_catalog_write() { return depth > 0; }

bool note_catalog_write_error(int code) {
    if (depth == 0 || code != ISAM_WRITE_ERROR) return false;
    failed = true;
    return true;
}

bool catalog_read_only() { return read_only; }

void reset_catalog_write_notices() {
    read_only = false;
    told.clear();
}

CatalogRead::CatalogRead(std::initializer_list<int> files) {
    check_isam(isam_begin_read(files.begin(), static_cast<int>(files.size())));
}

CatalogRead::~CatalogRead() { isam_end_read(); }
