// dedidid: What's Next. Tells when the next automatic run starts and which
// files of each drive it would checkpoint, save and migrate under the rules
// as they stand, as DEDIDID.EXE of the suite. It changes nothing.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "engines/common/engine_args.h"
#include "engines/common/engine_workstation.h"
#include "engines/common/tape_library.h"
#include "engines/file_choice/file_choice.h"
#include "platform/dos/drives.h"
#include "rules/due.h"
#include "next_run.h"

namespace {

constexpr const char* program = "dedidid";

const char* usage_text =
    "Usage: dedidid [//]\n"
    "Tells when the next automatic run starts and lists, drive by drive, the\n"
    "files it would checkpoint, save and migrate under the archive rules as\n"
    "they stand, with counts and bytes. Nothing is written.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the program's version\n"
    "\n"
    "The drives are OVX_DRIVES. Exit status: 0 done, 1 failed, 2 bad command line.\n";

// Local time, month first. tm_mon counts from 0, hence the + 1; tm_year counts from 1900, so 2005
// is held as 105 and prints as 05.
std::string when_text(std::time_t t) {
    std::tm tm;
    localtime_r(&t, &tm);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100,
                  tm.tm_hour, tm.tm_min);
    return text;
}

// Turns minutes after midnight into a clock time: 1350 gives 22:30. The hour is taken modulo 24,
// so 1440 prints as 00:00 and not 24:00.
std::string minutes_text(int m) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (m / 60) % 24, m % 60);
    return text;
}

struct Totals {
    std::uint64_t files = 0, bytes = 0;
};

// The line with the sums stands above the names it sums, so the list is gone through twice: once
// to count, once to print. An empty list still prints its line, with zeros.
Totals list_action(TapeAction action, const std::vector<Candidate>& files) {
    Totals t;
    for (const Candidate& c : files) {
        ++t.files;
        t.bytes += c.stat.size;
    }
    std::printf("  %-10s %8llu files %14llu bytes\n", tape_action_name(action),
                static_cast<unsigned long long>(t.files), static_cast<unsigned long long>(t.bytes));
    for (const Candidate& c : files)
        std::printf("    %-50s %14llu  %s\n", c.dos_path.c_str(), static_cast<unsigned long long>(c.stat.size),
                    when_text(c.stat.mtime).c_str());
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    EngineSyntax syntax;
    EngineArgs args;
    // Any result but engine_go_on ends the program here and is its exit status, before the
    // workstation is opened.
    if (int r = engine_command_line(argc, argv, syntax, program, usage_text, OVX_VERSION, &args); r != engine_go_on)
        return r;
    std::string error;
    if (open_engine_workstation(program, 0, &error) != 0) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return engine_exit_failed;
    }
    const ConfigRecord& config = config_record();
    const std::time_t now = std::time(nullptr);
    const std::time_t next = next_automatic_run(now, config.auto_start, config.auto_end, config.auto_interval);
    std::printf("What's Next: the next automatic run starts %s", when_text(next).c_str());
    if (config.auto_interval > 0)
        std::printf(" (from %s every %d minutes until %s)", minutes_text(config.auto_start).c_str(),
                    config.auto_interval, minutes_text(config.auto_end).c_str());
    std::printf(".\n");
    const bool migrates = config.auto_migrate == 'y';
    if (!migrates) std::printf("It migrates nothing (\"Auto Migrate:\" is no).\n");

    // The files as the run would find them at its start, on the volume
    // mounted now (nothing is formatted or mounted here).
    VolumeLocation where;
    // Without a mounted volume the name stays empty and the listing goes on; the due context below
    // then carries an empty volume name.
    std::string volume = mounted_volume(nullptr, &where) == 0 ? where.name : "";
    Totals all;
    for (int i = 0; i < dos_drive_count(); ++i) {
        const char letter = dos_drive_at(i)->letter;
        // One drive's history is open at a time, so the one before is closed first. A drive whose
        // history does not open is passed over without a message and adds nothing to the totals.
        close_history();
        if (open_history(letter) != 0) continue;
        DueContext due;
        // Files are judged at the moment the run starts, not at the present one. The context has
        // to be set before due_files, which takes neither a time nor a volume as an argument.
        due.now = static_cast<std::int32_t>(next);
        due.save_copies = config.save_copies;
        due.volume = volume;
        set_due_context(due);
        std::printf("\nDrive %c: %s\n", letter, archive_label());
        std::vector<TapeAction> actions = {TapeAction::checkpoint, TapeAction::save};
        // With migration switched off the action is not asked for at all, so no Migrate line
        // appears, not even an empty one.
        if (migrates) actions.push_back(TapeAction::migrate);
        // One walk of the drive for every action.
        std::vector<std::vector<Candidate>> files;
        due_files(letter, actions, &files);
        for (std::size_t a = 0; a < actions.size(); ++a) {
            // files[a] belongs to actions[a], as due_files keeps their order. A file due for both
            // checkpoint and save stands in both lists, so the closing totals count it twice.
            Totals t = list_action(actions[a], files[a]);
            all.files += t.files;
            all.bytes += t.bytes;
        }
    }
    std::printf("\nIn all: %llu files, %llu bytes.\n", static_cast<unsigned long long>(all.files),
                static_cast<unsigned long long>(all.bytes));
    close_engine_workstation();
    return engine_exit_ok;
}
