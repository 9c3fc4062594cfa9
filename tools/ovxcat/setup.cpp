// The installer's job: the catalogs on the drives of OVX_DRIVES, and the help
// file beside the Workstation Catalog.
#include "setup.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalog/catalog.h"
#include "catalog/dir_numbers.h"
#include "catalog/workstation.h"
#include "platform/dos/disk.h"
#include "platform/dos/drives.h"
#include "platform/isam/isam.h"
#include "shell/help_file.h"
#include "shell/messages.h"
#include "catalog_edit.h"

namespace fs = std::filesystem;

namespace {

// Checked against the drive list before any survey starts, because the Workstation Catalog is made
// and opened in this drive's directory and the other drives are set up with that catalog open.
constexpr char catalog_drive = 'C';
constexpr const char* archive_id = "ARCH1";

// Counts the lines said() printed. Warnings and failures don't count, so zero at the end means
// that the run found everything in place.
int changes = 0;

void said(const std::string& text) {
    std::printf("ovxcat init: %s\n", text.c_str());
    ++changes;
}

// Returns 1 so that a caller can print the reason and leave in one statement; the same value
// becomes the exit code of the whole job.
int failed(const std::string& text) {
    std::fprintf(stderr, "ovxcat init: %s\n", text.c_str());
    return 1;
}

// Severity 4 ends the process at once with exit code 1, wherever the catalog call was made. Other
// severities are only printed, and the call that raised them goes on.
void on_catalog_message(int severity, int, const char* line) {
    std::fprintf(stderr, "ovxcat init: catalog message%s\n", line);
    if (severity == 4) std::exit(1);
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

std::string where(const OvxDir& d) { return d.dos + " (" + d.host + ")"; }

// Every drive's "\OVX", refused as a whole when one of them is in the way.
int survey_drives(std::vector<OvxDir>* dirs) {
    for (int i = 0; i < dos_drive_count(); ++i) {
        OvxDir d;
        std::string error;
        if (survey_ovx_dir(dos_drive_at(i)->letter, &d, &error) != 0) return failed(error + "; nothing is written");
        // Foreign files are tested before a partial catalog, so a directory with both faults is
        // reported for the foreign files. The first drive refused ends the survey.
        if (!d.others.empty())
            return failed(where(d) + " holds files that are not the suite's: " + joined(d.others) +
                          ". Nothing is written; move them away, or give drive " + std::string(1, d.letter) +
                          " another directory in OVX_DRIVES");
        if (!d.missing.empty())
            return failed(where(d) + " holds a catalog in part, without " + joined(d.missing) +
                          ". Nothing is written; look at it with ovxcat check, or move it away");
        dirs->push_back(d);
    }
    return 0;
}

// Works from the survey's answers, so each step is skipped when its part was there already. The
// catalog is opened in either case, since set_up_drive() reads and adds drive records in it.
int make_workstation_catalog(const OvxDir& c) {
    if (!c.exists) {
        std::error_code ec;
        fs::create_directories(c.host, ec);
        if (ec) return failed(where(c) + ": " + ec.message());
        said("made the catalog directory " + where(c));
    }
    if (!c.workstation) {
        if (int code = create_workstation(c.host.c_str(), default_config_record(archive_id)))
            return failed("cannot make the Workstation Catalog in " + where(c) + " (kit error " +
                          std::to_string(code) + ")");
        said("made the Workstation Catalog in " + c.dos + ", archive ID " + archive_id);
    }
    // The directory has to be set before the open call, which takes no path of its own.
    set_catalog_dir(c.dos.c_str());
    open_workstation_catalog();
    return 0;
}

// The drive's Archive History, drive record and protection, each when it
// lacks it.
int set_up_drive(char letter) {
    const std::string drive = std::string("drive ") + letter;
    // Drives are numbered from 1 here: A is 1, so C gives 'C' - 'A' + 1 = 3.
    if (select_drive(letter - 'A' + 1) != 0) return failed(drive + " cannot be made current");
    // Taken before the history is opened or created, so that a drive record added on the way shows
    // up as a higher count below. With 2 records before and 3 after, the new record is reported;
    // with equal counts nothing is said.
    const int records = drive_record_count();
    const int r = open_history(0);
    // 805 is the one result answered by creating the history. Any other nonzero code stops the
    // job, so a history that exists but can't be opened is never replaced.
    if (r == 805) {
        if (create_history() != 0) return failed("cannot make the Archive History of " + drive);
        said("made the Archive History of " + drive + " in " + std::string(1, letter) + ":\\OVX");
    } else if (r != 0) {
        return failed("the Archive History of " + drive + " cannot be opened (kit error " + std::to_string(r) +
                      "); look at it with ovxcat check");
    } else {
        find_drive_record();
    }
    char root[dir_record_buffer_size];
    drive_root_name(drive_record(), root, sizeof root);
    if (drive_record_count() != records)
        said("made drive record " + std::to_string(drive_record().number) + " for " + drive + ", root name " + root);
    // Zero stands for a drive without protection. A drive that has a number keeps it; otherwise it
    // gets the next one, for example 5 when the highest is 4.
    if (drive_record().protection == 0) {
        const int number = highest_protection() + 1;
        protect_drive(number);
        said("protected " + drive + " as number " + std::to_string(number));
    }
    close_history();
    return 0;
}

// False also when either file can't be opened, so a target that doesn't exist yet counts as
// different and put_help_file() goes on to copy.
bool same_contents(const std::string& a, const std::string& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y) return false;
    // Both ends are given, so a file that is only the beginning of the other compares as
    // different.
    return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

// The help file that the programs beside this one find, copied into the
// catalog directory, where the program looks for it last. Only a warning when
// there is none: the program starts without help.
void put_help_file(const OvxDir& c) {
    char source[4096];
    if (find_help_beside_program(source, sizeof source) != 0) {
        std::fprintf(stderr, "ovxcat init: warning: no %s beside ovxcat or in its share/ovx (build the target "
                             "help_file); the program starts without help\n", help_file_name);
        return;
    }
    const std::string target = c.host + "/" + help_file_name;
    std::error_code ec;
    // Leaves when source and target are one file, perhaps through a link, or hold the same bytes.
    // That keeps a second run from counting a change. An error from equivalent(), as for a missing
    // target, is ignored here, and the copy below sets ec afresh.
    if (fs::equivalent(source, target, ec) || same_contents(source, target)) return;
    // The scratch file lies in the target's own directory, so the rename stays within one file
    // system and an interrupted copy never leaves a half-written help file under the real name.
    // The process id keeps two runs apart.
    const std::string scratch = target + ".new-" + std::to_string(getpid());
    fs::copy_file(source, scratch, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(scratch, target, ec);
    if (ec) {
        fs::remove(scratch);
        std::fprintf(stderr, "ovxcat init: warning: cannot put the help file in %s: %s\n", target.c_str(),
                     ec.message().c_str());
        return;
    }
    said("put the help file in " + c.dos + "\\" + help_file_name + " (from " + source + ")");
}

std::string drive_letters() {
    std::string text;
    for (int i = 0; i < dos_drive_count(); ++i) text += (text.empty() ? "" : ", ") + std::string(1, dos_drive_at(i)->letter);
    return text;
}

}  // namespace

// Surveys all drives before the first write, then makes and opens the Workstation Catalog, and
// only then goes through the drives, whose records are kept in it.
int set_up_workstation() {
    std::string error;
    if (dos_init(&error) != 0) return failed(error);
    if (!dos_drive(catalog_drive))
        return failed("OVX_DRIVES maps no drive C, whose \\OVX holds the Workstation Catalog");
    std::vector<OvxDir> dirs;
    if (survey_drives(&dirs) != 0) return 1;
    // The result is used without a test against end(): drive C is known to be mapped, and the
    // survey has added each drive. The reference stays valid because dirs no longer changes.
    const OvxDir& c = *std::find_if(dirs.begin(), dirs.end(), [](const OvxDir& d) { return d.letter == catalog_drive; });

    install_message_handler(on_catalog_message);
    forward_storage_messages();
    if (isam_init(6, 32, 4) != 0) return failed("the ISAM kit cannot start");
    int code = make_workstation_catalog(c);
    for (std::size_t i = 0; code == 0 && i < dirs.size(); ++i) code = set_up_drive(dirs[i].letter);
    // Reached after a failed step too, since the loop above stops at the first nonzero code
    // instead of returning.
    close_catalogs();
    isam_stop();
    if (code != 0) return code;
    // Comes last and has no result: a missing or uncopied help file gives a warning, and the exit
    // code stays 0.
    put_help_file(c);

    if (changes == 0)
        std::printf("ovxcat init: nothing to change: drives %s are set up, with the Workstation Catalog in %s\n",
                    drive_letters().c_str(), where(c).c_str());
    else
        std::printf("ovxcat init: done; start the program with ovxshell from a directory of drive C%s\n",
                    dos_drive_count() > 1 ? " (from another drive, with OVX_PATH=C:\\OVX)" : "");
    return 0;
}
