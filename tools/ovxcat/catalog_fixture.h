// A whole workstation described in one readable file, for `ovxcat build`.
//
// One statement per line; "#" starts a comment. Workstation statements:
//
//   workstation D                 drive whose \OVX holds the Workstation Catalog
//   config NAME=VALUE ...         configuration fields (see README in the fixtures)
//   tape NAME number=N slot=S [capacity=SIZE] [format=WHEN] [update=WHEN]
//        [retrieve=WHEN] [active]
//   contents TAPE set=N drive=X   a volume contents entry alone, without the
//                                 file set record a fileset statement writes:
//                                 X is a drive letter or a drive number
//
// "drive X" starts the section of one drive. Its disk side is the drive
// fixture's grammar (label, server, volume, dir, file, phantom); its Archive
// History side:
//
//   history [protect=N]           the drive has an Archive History
//   rule DIR STARNAME CKPT SAVE MIGRATE        a default rule
//   ownrule PATH CKPT SAVE MIGRATE             a file's own rule
//   fileset N name=NAME volume=TAPE [type=T] [written=WHEN]
//   record PATH [state=migrated|excluded|N] [access=WHEN]
//   copy PATH save|checkpoint set=N [modified=WHEN] [size=SIZE] [attr=RHS]
//
// Rule values: always, never, demand, change, after:PERIOD, every:PERIOD
// (PERIOD as typed in the rules editor: 36h, 7d, 2w) or a number of seconds.
// WHEN is YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS], local time. A copy without
// modified= or size= takes them from the file on the drive.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "catalog/config_record.h"
#include "drive_fixture/drive_fixture.h"

struct FxTape {
    std::string name;
    int number = 0, slot = 0;
    std::uint32_t capacity = 0;
    std::int32_t format = 0, update = 0, retrieve = 0;
    bool active = false;
    int line = 0;
};

struct FxRule {
    std::string dir, starname;  // own rule: dir of the file and its name
    std::int32_t checkpoint = 0, save = 0, migrate = 0;
    bool own = false;
    int line = 0;
};

struct FxFileSet {
    int number = 0;
    std::string name, volume;
    int type = 0;
    std::int32_t written = 0;
    int line = 0;
};

struct FxCopy {
    bool save = true;
    int set = 0;
    std::int32_t modified = 0;
    std::uint32_t size = 0;
    std::uint16_t attributes = 0;
    int line = 0;
};

struct FxRecord {
    std::string dir, name;  // "\A\B" and "FILE.TXT"
    std::uint8_t state = 0;
    std::int32_t access = 0;
    bool has_access = false;
    std::vector<FxCopy> copies;
    int line = 0;
};

struct FxDrive {
    char letter = 0;
    bool history = false;
    int protect = 0;
    DriveFixture disk;
    std::vector<std::string> dirs;  // every directory the history knows
    std::vector<FxRule> rules;
    std::vector<FxFileSet> sets;
    std::vector<FxRecord> records;
    int line = 0;
};

// A volume contents entry of its own: set `set` of the drive with letter
// `letter` (its drive record's number), or of drive number `drive_number`.
struct FxContents {
    std::string volume;
    int set = 0;
    char letter = 0;
    int drive_number = 0;
    int line = 0;
};

struct CatalogFixture {
    char workstation = 0;
    ConfigRecord config;
    std::vector<FxTape> tapes;
    std::vector<FxContents> contents;
    std::vector<FxDrive> drives;
};

// Reads and checks the whole description: 0, or 1 with "line N: reason".
int parse_catalog_fixture(const std::string& text, CatalogFixture* out, std::string* error);

// Lays the drives out under host_dir/<letter> and writes every catalog. The
// DOS layer and the kit are set up here. 0, or 1 with a reason.
int write_catalog_fixture(const CatalogFixture& fixture, const std::string& host_dir, std::string* error);

// The OVX_DRIVES value of the drives under host_dir.
std::string fixture_drives_value(const CatalogFixture& fixture, const std::string& host_dir);
