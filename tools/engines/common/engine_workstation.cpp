// The workstation as an engine opens it: the drive table, the catalogs and
// the lock, with the catalog layer's messages on stderr.
#include "engines/common/engine_workstation.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalog/catalog.h"
#include "catalog/report.h"
#include "engines/common/engine_args.h"
#include "platform/dos/drives.h"

namespace {

std::string program_name = "engine";
bool opened = false;
bool locked = false;

struct StorageText {
    int number;
    const char* text;
    bool fatal;
};

// The catalog layer's numbered failures, as an engine says them.
constexpr StorageText storage_texts[] = {
    {714, "the Workstation Catalog is locked by another user", false},
    {771, "out of memory", true},
    {775, "out of memory", true},
    {800, "the Workstation Catalog is corrupt; check it with ovxcat check", true},
    {801, "out of file descriptors", true},
    {802, "the Workstation Catalog exists already", true},
    {803, "could not create a catalog file", true},
    {805, "no Archive History on drive %c", false},
    {806, "no Archive History on the catalog's drive; check the search path or set up the workstation with ovxcat init", true},
    {807, "no Workstation Catalog (ASDB.RVK) in \\OVX of the current drive nor along PATH; set it up with ovxcat init", true},
    {808, "created the Archive History on drive %c", false},
    {809, "cannot create the Archive History on drive %c", false},
    {810, "the Archive History is corrupt; check it with ovxcat check", true},
    {811, "internal error", true},
    {812, "cannot access disk drive %c", false},
    {813, "an earlier run was interrupted (processing status of the configuration); repair it with ovxcat", true},
    {814, "a network drive must be set up again", false},
    {815, "the catalog is read-only, nothing is recorded in", false},
    {816, "could not write", false},
    {817, "an unfinished update was undone in", false},
    {818, "the catalog is in use by another program; try again later", true},
    {819, "the Archive History is full (65521 directories)", true},
};

void report(int severity, int number, const MessageArg* args, int count) {
    const StorageText* entry = nullptr;
    for (const StorageText& t : storage_texts)
        if (t.number == number) entry = &t;
    std::string text;
    bool fatal = severity == severity_fatal;
    if (entry) {
        if (severity == severity_own) fatal = entry->fatal;
        text = entry->text;
    } else if (number >= unexpected_error_base) {
        text = "unexpected catalog error " + std::to_string(number - unexpected_error_base);
        if (severity == severity_own) fatal = true;
    } else {
        text = "catalog failure";
    }
    // Values: a drive letter fills "%c"; the others follow the text.
    for (int i = 0; i < count; ++i) {
        std::size_t at = text.find("%c");
        if (args[i].is_char() && at != std::string::npos) {
            text.replace(at, 2, 1, static_cast<char>(args[i].number()));
        } else if (args[i].is_text()) {
            text += std::string(" ") + args[i].text();
        } else {
            text += " " + std::to_string(args[i].number());
        }
    }
    std::fprintf(stderr, "%s: catalog: %s (message %d)\n", program_name.c_str(), text.c_str(), number);
    if (fatal) {
        // The kit undoes a catalog write that did not finish; a volume keeps
        // every complete member.
        std::exit(engine_exit_failed);
    }
}

}  // namespace

const char* engine_program() { return program_name.c_str(); }

int open_engine_workstation(const char* program, char drive, std::string* error) {
    program_name = program;
    std::string why;
    if (dos_init(&why) != 0) {
        *error = why;
        return engine_exit_failed;
    }
    install_storage_reporter(report);
    catalog_startup();
    opened = true;
    if (drive && drive != archive_drive()) {
        if (!dos_drive(drive)) {
            *error = std::string("drive ") + drive + ": is not in OVX_DRIVES";
            return engine_exit_failed;
        }
        if (!select_history_drive(drive, 0)) {
            *error = std::string("drive ") + drive + ": has no Archive History it can use";
            return engine_exit_failed;
        }
    }
    return 0;
}

int lock_engine_workstation(std::string* error) {
    if (locked) return 0;
    if (!lock_catalog()) {
        *error = "Workstation Catalog is locked by another user!";
        return engine_exit_locked;
    }
    locked = true;
    return 0;
}

int start_engine_workstation(const char* program, char drive) {
    std::string error;
    int r = open_engine_workstation(program, drive, &error);
    if (r == 0 && (r = lock_engine_workstation(&error)) != 0) close_engine_workstation();
    if (r != 0) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return r;
}

void close_engine_workstation() {
    if (!opened) return;
    close_catalogs();
    close_lock_file();
    opened = false;
    locked = false;
}

std::string engine_archive_id() { return config_record().archive_id; }
