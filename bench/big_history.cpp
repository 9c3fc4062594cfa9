#include "big_history.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "bench_fixture.h"

namespace fs = std::filesystem;

namespace {

// Part of the directories' names, so that a changed description is built anew.
constexpr int big_version = 1;
constexpr int big_next_version = 1;

// Calls visit(dir, files) for every directory of the tree, in order: \Tnn\Mnn
// with ten files, then its \Lnnn.
void for_each_directory(const std::function<void(const std::string& dir, int files, bool leaf)>& visit) {
    char dir[32];
    for (int t = 0; t < 16; ++t)
        for (int m = 0; m < 25; ++m) {
            std::snprintf(dir, sizeof dir, "\\T%02d\\M%02d", t, m);
            visit(dir, 10, false);
            for (int l = 0; l < 49; ++l) {
                std::snprintf(dir, sizeof dir, "\\T%02d\\M%02d\\L%03d", t, m, l);
                visit(dir, std::string(dir) == big_directory ? big_directory_files : 10, true);
            }
        }
}

std::string host_path(const std::string& dir, const std::string& name) {
    std::string path = dir.substr(1) + "/" + name;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// The files on disk of the What's Next history: file i of a directory sparse,
// sizes and dates spread over 1995, and in each \Lnnn one file the history
// does not know.
std::string disk_statements() {
    std::string text;
    char line[96];
    auto file = [&](const std::string& path, int i) {
        std::snprintf(line, sizeof line, " size=%d date=1995-%02d-%02d time=%02d:%02d\n", 500 + (i * 97) % 4000,
                      1 + i % 12, 1 + i % 28, 8 + i % 10, i % 60);
        text += "file " + path + line;
    };
    for_each_directory([&](const std::string& dir, int files, bool leaf) {
        for (int i = 0; i < files; ++i) file(host_path(dir, big_file_name(i)), i);
        if (leaf) file(host_path(dir, big_new_file), files);
    });
    return text;
}

// The copies of the What's Next history, by file i of a directory: 0 to 5 of
// each ten saved as they are on disk, 6 and 7 saved before their last change,
// 8 and 9 never archived.
std::string copy_statements() {
    std::string text;
    for_each_directory([&](const std::string& dir, int files, bool) {
        for (int i = 0; i < files; ++i) {
            const std::string path = dir + "\\" + big_file_name(i);
            if (i % 10 < 6) text += "copy " + path + " save set=1\n";
            else if (i % 10 < 8) text += "copy " + path + " save set=1 modified=1994-06-01T10:00 size=100\n";
        }
    });
    return text;
}

// with_disk: the What's Next history, whose files lie on the disk too.
std::string description(bool with_disk) {
    std::string text = "workstation C\n";
    if (with_disk)
        text += "config archive_id=ARCH1 save_copies=1 migrate=y\n"
                "tape ARCH1-001 number=1 slot=1 active\n";
    text += "drive C\nlabel BIGDISK\n";
    if (with_disk) text += disk_statements();
    text += "history\n";
    if (with_disk) text += "fileset 1 name=S0001 volume=ARCH1-001 type=8 written=1995-12-31T20:00\n";
    for_each_directory([&](const std::string& dir, int files, bool leaf) {
        // Each \Tnn's rule before its first records.
        if (!leaf && dir.substr(4) == "\\M00") text += "rule " + dir.substr(0, 4) + " *.BAK never never never\n";
        for (int i = 0; i < files; ++i) text += "record " + dir + "\\" + big_file_name(i) + "\n";
    });
    if (with_disk) text += copy_statements();
    std::string wide = big_directory;
    text += "rule " + wide + " *.TXT change after:7d demand\n";
    text += "rule " + wide + " *.DOC change after:14d after:90d\n";
    text += "rule " + wide + " F01* always always never\n";
    for (int i = 0; i < big_directory_files; i += 10)
        text += "ownrule " + wide + "\\" + big_file_name(i) + " never demand never\n";
    return text;
}

std::string built_drives(const std::string& kind, int version, bool with_disk) {
    fs::path base = fs::temp_directory_path() /
                    ("ovx-" + kind + "-" + std::to_string(getuid()) + "-" + std::to_string(version));
    std::string drives = "C=" + (base / "c").string() + ",label=BIGDISK";
    if (fs::exists(base / "c" / "OVX" / "AVNX.RVK")) return drives;
    std::error_code ec;
    fs::remove_all(base, ec);
    std::string fixture = base.string() + ".fixture";
    std::ofstream(fixture) << description(with_disk);
    std::fprintf(stderr, "building the %s in %s (once) ...\n",
                 with_disk ? "What's Next history" : "big Archive History", base.c_str());
    if (!ovxcat_build(fixture, base.string())) return std::string();
    return drives;
}

}  // namespace

std::string big_file_name(int i) {
    static const char* const extensions[] = {"DAT", "TXT", "DOC", "BAK", "EXE"};
    char name[16];
    // i must not be negative, as it picks the extension: 7 gives F0007.DOC.
    std::snprintf(name, sizeof name, "F%04d.%s", i, extensions[i % 5]);
    return name;
}

std::string big_history_drives() { return built_drives("big-history", big_version, false); }

std::string big_next_drives() { return built_drives("big-next", big_next_version, true); }
