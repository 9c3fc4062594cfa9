// The catalogs: finding, opening, creating and locking the catalog files.
//
// The Workstation Catalog (files 1 and 7) lives in catalog_dir and stays open
// for the whole run; exactly one Archive History (files 2 to 6 and 17, in
// "\OVX" of its drive) is open at a time, that of the archive drive. Every
// failure of this layer is a numbered message, handed to the reporter that
// the program or the tool installed (catalog/report.h); a fatal one is not
// expected to come back.
#pragma once

#include <cstdint>

#include "catalog/config_record.h"
#include "catalog/drive_record.h"

// ---- State ----
const char* catalog_dir();         // "C:\OVX"
char archive_drive();              // letter whose Archive History is open, 0 when none
const char* archive_label();       // volume label of the archive drive
ConfigRecord& config_record();     // read at start and at every open_catalogs
const DriveRecord& drive_record(); // the archive drive's record
std::uint32_t drive_record_position();
// The number of the last message this layer showed (0 before any).
int last_catalog_message();

// ---- Paths ----
// Build into one shared 40-byte buffer that keeps the last path built (message
// 803 shows it): catalog_dir then name; "\OVX" then name (no drive letter, the
// file on the current drive). Names begin with a backslash.
constexpr int catalog_path_size = 40;
const char* catalog_path(const char* name);
const char* history_path(const char* name);
const char* last_catalog_path();
// Whether dir ("\OVX", no drive letter) of the drive is where the catalogs
// live: the catalog directory, or the "\OVX" that holds a drive's Archive
// History. The engines neither archive these files, which change while they
// run, nor restore over them.
bool is_catalog_directory(char drive, const char* dir);

// ---- Start-up and opening ----
// Locates catalog_dir (the "\OVX" of the current drive, else along PATH),
// prepares the workstation lock, initialises the kit and opens the catalogs.
// Ends the program on failure.
void catalog_startup();
// Start-up's first step alone: catalog_dir becomes the "\OVX" of the current
// drive when it holds "ASDB.RVK"; else the name is looked for along PATH (a
// directory with a drive letter gives that drive's "\OVX"). Ends the program
// with message 807 when it is nowhere.
void locate_catalog_dir();
// The Workstation Catalog, then the Archive History of the current drive;
// when that drive has none, or no longer answers (message 812 names it),
// the Archive History of the catalog's drive. Ends the program on failure.
void open_catalogs();
// open_catalogs without the Archive History: files 1 and 7 opened, the
// configuration record read and its processing status checked. For tools
// that make the first Archive History of a workstation.
void open_workstation_catalog();
// For tools that know where the Workstation Catalog is ("D:\OVX"); false
// when the directory does not fit catalog_dir.
bool set_catalog_dir(const char* dir);
void close_catalogs();
// letter 0: the current drive. 0, 805 (no Archive History), 812 (drive cannot
// be made current), or the kit's error number.
int open_history(char letter);
void close_history();
// 1 when that drive's Archive History is open, else 0; shows every failure.
int select_history_drive(char letter, int create);
int use_drive_record(int number);
// The drive record at record position pos of the Workstation Catalog.
void read_drive_at(std::uint32_t pos, DriveRecord* out);
// The drive record numbered number (key 7) into *out; false when there is none.
bool read_numbered_drive(int number, DriveRecord* out);
// Opens the Archive History of that drive record; false when it cannot be
// opened or is another drive's (its root name is not registered in it).
bool open_drive_history(const DriveRecord& drive);
// The drive number of the archive drive's record, making the record (and
// registering the drive's root name) when there is none. When the catalog
// cannot record it, the record is used for this run only (its position 0).
int find_drive_record();
// 0, 1 when the files cannot be opened for another reason than their
// absence, else the kit's error number.
int create_history();
// True when the rule is recorded (inside a catalog write of its own).
bool add_default_rule(const char* dir, const char* starname, std::int32_t checkpoint, std::int32_t save,
                      std::int32_t migrate);
// Closes and opens file 1 .. 7 or 17 again; any other number ends the
// program with message 811.
void reopen_catalog_file(int file);
// Stores status and writes config_record at position 518, then reopens file 1.
// False when the catalog could not take it (told; the record on disk is as
// it was).
bool save_configuration(std::uint16_t status);

// ---- The workstation lock (byte 0 of "\OVXLOCK" in catalog_dir) ----
// 1 when held (or locking is unavailable), 0 when another user holds it.
int lock_catalog();
int unlock_catalog();
// On the program's way out, after close_catalogs.
void close_lock_file();

// ---- Failures ----
// Nothing for 0; else the fatal message of the code: 812 with the drive
// when a drive failed the critical-error way (the flag is set; it is
// cleared), else 801 or 810.
void check_catalog(int code);
// Nothing for 0; else the fatal message of the kit's error number (775, 800,
// 802, 803, or 2000 + code).
void check_isam(int code);
// The message number check_isam shows for a code (0 for none).
int isam_message_number(int code);

// ---- Helpers ----
// The weight of a starname: "*.*" 0, "*.RVK" 3, "TMP*" 3, "COMMANDS" 8,
// "DIRSTAMP.SYS" 11, "A?C.TXT" 10.
int starname_specificity(const char* starname);
