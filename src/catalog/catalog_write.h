// Catalog writes: every change of catalog records goes through one, so that it
// is serialised with every other program's (each file it names locked while it
// lasts, what others wrote seen first) and lands whole or not at all.
//
// A write names every catalog file it changes or reads (file numbers of
// catalog_files.h). Writes nest: an inner one joins the write in progress,
// whose end decides. A failure is told once and undoes the whole write: a
// catalog that cannot be written is told once per run as read-only (815);
// any other failure says which file and why (816); none is fatal, and nothing
// of the change stays behind. Each failure is told once per run.
#pragma once

#include <initializer_list>

class CatalogWrite {
public:
    CatalogWrite(std::initializer_list<int> files);
    ~CatalogWrite();   // undone unless finished
    CatalogWrite(const CatalogWrite&) = delete;
    CatalogWrite& operator=(const CatalogWrite&) = delete;

    // False when the write could not begin (told already).
    bool ready() const { return ready_; }
    // Commits: true when the change is on disk; else it is undone and told.
    bool finish();

private:
    bool ready_ = false;
    bool done_ = false;
};

// A pass of many reads taken as one (isam_begin_read): each file it names is
// locked for reading once for the whole pass instead of at every call, and no
// write lands in between. No write may begin inside one.
class CatalogRead {
public:
    CatalogRead(std::initializer_list<int> files);
    ~CatalogRead();
    CatalogRead(const CatalogRead&) = delete;
    CatalogRead& operator=(const CatalogRead&) = delete;
};

// Whether a catalog write is in progress.
bool in_catalog_write();
// A kit write error met inside a catalog write: noted there, so that the
// write's end tells it and undoes the change. False outside a write.
bool note_catalog_write_error(int code);
// Whether a write found the catalog read-only during this run.
bool catalog_read_only();
// For a new run of a test: nothing told yet.
void reset_catalog_write_notices();
