// Shared inside the catalog layer only: the state behind catalog.h and the one
// place its messages go through.
#pragma once

#include <initializer_list>
#include <string>

#include "catalog/catalog.h"
#include "catalog/report.h"

struct CatalogState {
    char dir[catalog_path_size] = {};   // catalog_dir
    char drive = 0;                     // archive_drive
    char label[drive_label_size] = {};  // its volume label
    bool server_drive = false;          // NetWare mode on the archive drive
    char server[drive_server_size] = {};
    ConfigRecord config;
    DriveRecord drive_record;
    std::uint32_t drive_position = 0;
    int lock_fd = -1;                   // -1: no lock file
    bool lock_held = false;
    int last_message = 0;
};

CatalogState& catalog_state();

// Shows a numbered message at its own severity (fatal ones end the program).
void catalog_message(int number, std::initializer_list<MessageArg> args = {});
void catalog_message_at(int severity, int number, std::initializer_list<MessageArg> args = {});

// The host path of a DOS path built by catalog_path or history_path; empty
// when the DOS layer cannot place it.
std::string catalog_host_path(const char* dos_path);
// Whether a DOS path names an existing file.
bool catalog_file_exists(const char* dos_path);

// Opens a catalog file by number with its own name and mode: 0 or the kit's
// error number. A write left unfinished in it is undone, with notice 817.
int open_catalog_file(int file);
// The DOS name of a catalog file by number ("C:\OVX\AVPA.RVK"; the Archive
// History's on the archive drive), and the directory it lies in.
void catalog_file_name(int file, char* out, int size);
void catalog_file_dir(int file, char* out, int size);

// Registers the root name of the drive record in memory in the Archive
// History that is open when it is not there yet; true when it was added now.
bool register_drive_root();

// Sets the network state of the current drive (NetWare mode, server name).
void probe_archive_drive(char letter);
