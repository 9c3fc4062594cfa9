// ovx2tape: checkpoints, saves, migrates and exports files of the archive's
// drives onto the mounted tape volume, as OVX2TAPE.EXE of the suite.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "engines/common/engine_args.h"
#include "engines/common/engine_workstation.h"
#include "engines/common/volume_error.h"
#include "platform/dos/drives.h"
#include "rules/due.h"
#include "tape_run.h"
#include "engines/common/passwords.h"

namespace {

// Turns one switch into a list of runs, a drive with an action each, and carries them out in turn
// through a single open volume writer. The command line, the passwords and the command file are
// checked first, so a refusal there comes before the volume is opened. For each run main opens the
// drive's history, sets the context of the due rules, gathers the candidates and hands them to
// write_file_set. Failed files add up over the runs, while a full or failing volume ends the loop;
// both decide the exit status.
constexpr const char* program = "ovx2tape";

const char* usage_text =
    "Usage: ovx2tape [//] SWITCH [DRIVE: [/cCOMMANDS]]\n"
    "Writes files of the archive's drives onto the mounted tape volume and\n"
    "records them in the catalogs.\n"
    "\n"
    "  /sc /ss /sm /sx  X: /cPATH   checkpoint, save, migrate or export the files\n"
    "                               listed in the command file PATH, of drive X\n"
    "  /fc /fs /im /fx  X:          the same for every file of drive X that the\n"
    "                               archive rules make due\n"
    "  /a                           the automatic run: checkpoint, then save (then\n"
    "                               migrate, when \"Auto Migrate:\" is yes) of\n"
    "                               everything due on every drive with an Archive\n"
    "                               History\n"
    "  --yes      answer yes to every question\n"
    "  --quiet    no progress, only the summary and errors\n"
    "  --help     this text\n"
    "  --version  the program's version\n"
    "\n"
    "The tape library is OVX_TAPES (or OVX_TAPE, a tape device); the drives are\n"
    "OVX_DRIVES. Exit status: 0 done, 1 failed, 2 bad command line, 3 the\n"
    "workstation is locked, 4 a wrong password, 5 done with some files failed.\n";

// One pass over one drive. A single switch gives one of these, /a gives two or three for each
// drive. The tagged flag tells whether the candidates come from the command file or from the due
// rules.
struct Run {
    char drive;
    TapeAction action;
    std::int16_t type;
    bool tagged;
};

// Fills the outputs from the matching row; on a miss they keep their old values. /a has no row, so
// main must test for it before it takes a miss for a missing switch. /sm and /im share one type
// and differ in tagged alone, as do /sx and /fx.
bool action_of(const std::string& a, TapeAction* action, std::int16_t* type, bool* tagged) {
    struct Row {
        const char* name;
        TapeAction action;
        std::int16_t type;
        bool tagged;
    };
    static const Row rows[] = {
        {"/sc", TapeAction::checkpoint, set_type_selected_checkpoint, true},
        {"/ss", TapeAction::save, set_type_selected_save, true},
        {"/sm", TapeAction::migrate, set_type_migrate, true},
        {"/sx", TapeAction::export_copy, set_type_export, true},
        {"/fc", TapeAction::checkpoint, set_type_full_checkpoint, false},
        {"/fs", TapeAction::save, set_type_full_save, false},
        {"/im", TapeAction::migrate, set_type_migrate, false},
        {"/fx", TapeAction::export_copy, set_type_export, false},
    };
    for (const Row& r : rows)
        if (a == r.name) {
            *action = r.action;
            *type = r.type;
            *tagged = r.tagged;
            return true;
        }
    return false;
}

// Makes the drive's Archive History the open one; false when it has none.
bool use_drive(char drive) {
    if (archive_drive() == drive) return true;
    // The old history is closed before the new one is tried, so a false return does not bring the
    // former drive back.
    close_history();
    if (open_history(drive) != 0) return false;
    find_drive_record();
    return true;
}

int fail(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", program, text.c_str());
    return engine_exit_failed;
}

}  // namespace

int main(int argc, char** argv) {
    EngineSyntax syntax;
    syntax.actions = {"/sc", "/ss", "/sm", "/sx", "/fc", "/fs", "/im", "/fx", "/a"};
    syntax.takes_drive = true;
    syntax.takes_commands = true;
    EngineArgs args;
    if (int r = engine_command_line(argc, argv, syntax, program, usage_text, OVX_VERSION, &args); r != engine_go_on)
        return r;
    std::string error;
    TapeAction action = TapeAction::save;
    std::int16_t type = 0;
    bool tagged = false;
    const bool automatic = args.action == "/a";
    if (!automatic && !action_of(args.action, &action, &type, &tagged)) {
        std::fprintf(stderr, "%s: no switch given\nTry 'ovx2tape --help'.\n", program);
        return engine_exit_usage;
    }
    if (tagged && args.commands.empty()) {
        std::fprintf(stderr, "%s: %s needs the command file (/cPATH)\n", program, args.action.c_str());
        return engine_exit_usage;
    }

    // The automatic run names no drive, so 0 is passed and the loop below visits the drives
    // itself.
    if (int r = start_engine_workstation(program, automatic ? 0 : args.drive)) return r;
    const char drive = archive_drive();

    std::vector<Run> runs;
    if (automatic) {
        // The order within a drive is checkpoint, save, migrate. Two drives give four runs, or six
        // when auto_migrate is 'y'.
        for (int i = 0; i < dos_drive_count(); ++i) {
            char letter = dos_drive_at(i)->letter;
            runs.push_back({letter, TapeAction::checkpoint, set_type_incremental_checkpoint, false});
            runs.push_back({letter, TapeAction::save, set_type_incremental_save, false});
            if (config_record().auto_migrate == 'y') runs.push_back({letter, TapeAction::migrate, set_type_migrate, false});
        }
    } else {
        runs.push_back({drive, action, type, tagged});
    }
    const bool checkpoints = automatic || action == TapeAction::checkpoint;
    // The flags are (true, true) for /a, (true, false) for /sc and /fc, and (false, true) for the
    // save, migrate and export switches.
    if (!passwords_accepted(checkpoints, automatic || !checkpoints)) {
        close_engine_workstation();
        std::fprintf(stderr, "%s: wrong password; nothing was written\n", program);
        return engine_exit_declined;
    }

    Progress progress(program, automatic ? "Automatic" : tape_action_name(action));
    progress.set_quiet(args.quiet);
    std::vector<CommandEntry> entries;
    if (tagged) {
        std::vector<std::string> bad;
        if (read_commands_file(args.commands, &entries, &bad, &error) != 0) {
            close_engine_workstation();
            return fail(error);
        }
        // A bad entry is logged and the good ones still run; a command file that cannot be read
        // ends the program instead.
        for (const std::string& b : bad) log_failure(progress, args.commands + ", " + b);
    }

    VolumeLocation where;
    if (mounted_volume(engine_archive_id().c_str(), &where) != 0) {
        close_engine_workstation();
        return fail(volume_error_text());
    }
    VolumeWriter writer;
    VolumeWriter::Options options;
    options.format_if_blank = true;
    options.blank_label.name = where.name;
    options.blank_label.archive_id = engine_archive_id();
    if (writer.open(where, options) != 0) {
        close_engine_workstation();
        return fail(volume_error_text());
    }

    int failed = 0;
    bool stopped = false;
    for (const Run& run : runs) {
        // A drive without a history is passed over, once for each of its runs, and adds nothing to
        // the failed count.
        if (!use_drive(run.drive)) continue;
        // The context is built anew for each run, after use_drive has changed the drive and before
        // the files are chosen.
        DueContext due;
        due.now = static_cast<std::int32_t>(std::time(nullptr));
        due.save_copies = config_record().save_copies;
        due.volume = writer.label().name;
        set_due_context(due);
        std::vector<Candidate> files;
        if (run.tagged)
            tagged_files(run.drive, entries, run.action, &files, &failed, progress);
        else
            due_files(run.drive, run.action, &files);
        SetResult result = write_file_set(run.drive, run.action, run.type, files, where, writer, progress);
        failed += result.failed;
        // The runs share one writer, so a volume that fills up on the first drive also ends the
        // runs of the later drives.
        if (result.stopped || result.volume_full) {
            stopped = true;
            break;
        }
    }
    if (writer.close() != 0) {
        progress.note(volume_error_text(), true);
        stopped = true;
    }
    close_engine_workstation();
    progress.summary(" onto " + where.name);
    // A stop outranks failed files: a full volume with three files left over exits as failed, not
    // as partly done.
    if (stopped) return engine_exit_failed;
    return failed > 0 ? engine_exit_partial : engine_exit_ok;
}
