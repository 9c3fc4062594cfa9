// Inside ovxcat repair: the catalog files as the catalogs define them, what
// the repair learns of a catalog, and the two kinds of work it does on the
// copies it repairs (repair.cpp runs them and puts the results in place).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// One catalog file as its catalog defines it.
struct CatalogFileShape {
    const char* name;      // "AVPA.RVK"
    int number;            // file number of catalog_files.h
    int kind;              // isam_kind_fixed, isam_kind_variable, isam_kind_index
    int record_length;     // fixed: the record; variable: the fixed part; index: 0
    int key_length;        // index: the host key
    struct Member {
        int number;        // member slot
        int key_length;
        bool duplicates;
    };
    std::vector<Member> members;   // index: the members the catalog uses
    int member_slots;              // index: the slots it was made with
};

// The Archive History's files, then the Workstation Catalog's.
const std::vector<CatalogFileShape>& catalog_file_shapes();
const CatalogFileShape* shape_named(const std::string& name);

// What one repair knows and says, for one catalog directory.
struct RepairState {
    std::string dir;                           // the copies being repaired
    std::vector<std::string> said;             // one line per finding or change
    std::set<std::string> changed;             // names of the files changed
    bool refused = false;                      // the repair would lose what is still there
    void say(const std::string& file, const std::string& text) { said.push_back(file + ": " + text); }
};

// Index entries by key number (the index's host key number first), each a
// key's bytes and the position it names.
using KeyEntries = std::map<int, std::set<std::pair<std::string, std::uint32_t>>>;

// The entries found in the leaves of an index file, read node by node without
// trusting its headers, links or inner nodes; positions only where a leaf of
// the right shape says so.
KeyEntries salvage_index(const std::string& path, const CatalogFileShape& shape, int key10_length);

// A data file made sound around the records it holds: its header written as
// the catalog defines the file (its ends kept where they hold the records),
// its delete chain or space index made again. `named` holds the positions the
// keys name, for where the old state cannot tell a record from a free one.
// False (told) when the records cannot be found again.
bool rebuild_data_file(RepairState& r, const CatalogFileShape& shape, const std::set<std::uint32_t>& named);

// An index file made new with the catalog's keys holding `entries`.
bool rebuild_index_file(RepairState& r, const CatalogFileShape& shape, int key10_length, const KeyEntries& entries);
