// Inside the kit's writes (write.cpp, write_locks.cpp, write_commit.cpp,
// write_settle.cpp, read.cpp): the state of the write in progress and what
// those parts share. Not for other layers.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/isam/journal.h"
#include "platform/isam/kit.h"

// Changes are noted, journaled and put in place by units of this many bytes.
constexpr std::uint32_t write_unit = 512;

// The write in progress on one file.
struct FileWrite {
    Container* c = nullptr;
    std::uint8_t* view = nullptr;     // private view (shared openings only)
    std::uint64_t size_before = 0;
    std::vector<std::uint32_t> units; // changed units, in the order first changed
    std::vector<bool> noted;          // noted[u]: unit u is among them
    bool journal_made = false;        // its journal file was made by this write
    bool journal_hot = false;         // its journal may be needed to undo the write later
    bool locked = false;
    // From here on (the first page boundary at or past size_before) the view
    // is the file itself once the write grows the file (share_growth): what
    // it adds beyond the file's old end needs no journal and no private copy,
    // since undoing the write cuts it off. Unset (~0) while the view is all
    // private.
    std::uint64_t shared_from = ~std::uint64_t{0};
    bool view_lost = false;   // the host refused to make the view private again
};

// A write of one or more files.
struct Write {
    std::vector<FileWrite> files;   // in lock order
    int depth = 0;                  // isam_begin_write nesting
    bool implicit = false;          // a write of one operation
    int error = 0;                  // the first failure: the write can only be undone
};

// The file's part of a write, nullptr when the write does not hold it.
FileWrite* holding(Write& w, const Container& c);

// The locks of every shared file of a write (write_locks.cpp): 0 or 37.
int lock_all(Write& w);
void unlock_all(Write& w);

// The headers as the file has them now (write.cpp); with `exclusive` (the
// exclusive lock held) a writer that stopped half-way is settled first. 0,
// the error that refuses the file, or -1 when settling needs the lock.
int refresh(Container& c, bool exclusive);
void note_seen(Container& c);

// The commit of a write (write_commit.cpp): 0, or 37 with the write's bytes
// put back where they reached the files.
int commit(Write& w);

// Journals beside the files (write_settle.cpp).
bool path_exists(const std::string& path);
mode_t file_mode(const Container& c);
// This opening's journal, open and still the one beside the file.
bool own_journal(const Container& c);
void close_journal(Container& c);
// The journal file a write of f's file will fill: 0 or 37.
int prepare_journal(FileWrite& f);
// A journal's stretches put back into the file: the write undone in it.
int put_back(Container& c, const Journal& j);
// A super-journal goes when no journal names it any more.
void tidy_super(const std::string& super);

// A process forked from the one reading lets go of the read (read.cpp).
void forget_parents_reads();
