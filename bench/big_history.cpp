/*
 * Writes a text description of a drive and its history, has ovxcat build it under the temporary
 * directory, and returns the drive string that points there. The build runs only while its catalog
 * file is absent, so later calls cost little more than an existence check. Records and per-file
 * rules take their names from one function, so each such rule names a recorded file.
 */
#include "big_history.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Part of the directory's name, so that a changed description is built anew.
constexpr int big_version = 1;

std::string description() {
    std::string text = "workstation C\ndrive C\nlabel BIGDISK\nhistory\n";
    char dir[32];
    for (int t = 0; t < 16; ++t) {
        text += "rule \\T" + std::string(t < 10 ? "0" : "") + std::to_string(t) + " *.BAK never never never\n";
        for (int m = 0; m < 25; ++m) {
            std::snprintf(dir, sizeof dir, "\\T%02d\\M%02d", t, m);
            for (int i = 0; i < 10; ++i) text += "record " + std::string(dir) + "\\" + big_file_name(i) + "\n";
            for (int l = 0; l < 49; ++l) {
                std::snprintf(dir, sizeof dir, "\\T%02d\\M%02d\\L%03d", t, m, l);
                // dir now holds all three levels, so just one of the 16 * 25 * 49 paths matches.
                int files = std::string(dir) == big_directory ? big_directory_files : 10;
                for (int i = 0; i < files; ++i) text += "record " + std::string(dir) + "\\" + big_file_name(i) + "\n";
            }
        }
    }
    std::string wide = big_directory;
    text += "rule " + wide + " *.TXT change after:7d demand\n";
    text += "rule " + wide + " *.DOC change after:14d after:90d\n";
    text += "rule " + wide + " F01* always always never\n";
    // Files 0, 10 ... 240 are all .DAT, since 10 is a multiple of 5; F0100 to F0190 also match
    // F01*.
    for (int i = 0; i < big_directory_files; i += 10)
        text += "ownrule " + wide + "\\" + big_file_name(i) + " never demand never\n";
    return text;
}

// ovxcat beside the benchmark's directory (build/bench/.. holds build/ovxcat).
std::string ovxcat_path() {
    std::error_code ec;
    // On failure the path is empty and the result is plain "ovxcat", which the shell seeks in
    // PATH.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "ovxcat").string();
}

}  // namespace

std::string big_file_name(int i) {
    static const char* const extensions[] = {"DAT", "TXT", "DOC", "BAK", "EXE"};
    char name[16];
    // i must not be negative, as it picks the extension: 7 gives F0007.DOC.
    std::snprintf(name, sizeof name, "F%04d.%s", i, extensions[i % 5]);
    return name;
}

std::string big_history_drives() {
    fs::path base = fs::temp_directory_path() /
                    ("ovx-big-history-" + std::to_string(getuid()) + "-" + std::to_string(big_version));
    std::string drives = "C=" + (base / "c").string() + ",label=BIGDISK";
    if (fs::exists(base / "c" / "OVX" / "AVNX.RVK")) return drives;
    std::error_code ec;
    fs::remove_all(base, ec);
    std::string fixture = base.string() + ".fixture";
    // The temporary stream closes when this statement ends, so the text is written out before
    // ovxcat reads it.
    std::ofstream(fixture) << description();
    std::fprintf(stderr, "building the big Archive History in %s (once) ...\n", base.c_str());
    std::string command = ovxcat_path() + " build " + fixture + " " + base.string() + " > /dev/null";
    if (std::system(command.c_str()) != 0) return std::string();
    return drives;
}
