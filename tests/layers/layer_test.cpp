// The layer table holds: every #include of src/ names a header of its own
// folder or of a folder the table lets it use, and every folder's CMake links
// only the libraries of such folders, and the libraries of all it includes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Table = std::map<std::string, std::set<std::string>>;

fs::path source_root() { return fs::path(std::getenv("OVX_SOURCE")); }

Table read_table() {
    Table table;
    std::ifstream in(source_root() / "tests/layers/layers.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string folder = line.substr(0, colon);
        std::istringstream rest(line.substr(colon + 1));
        auto& allowed = table[folder];
        allowed.insert(folder);
        for (std::string name; rest >> name;) allowed.insert(name);
    }
    return table;
}

// The folder of a file or header path below src/: "platform/dos" for
// platform/dos/find.cpp, "platform" for platform/le.h, "shell" for
// shell/messages.h; empty for a name without a folder.
std::string folder_of(const std::string& relative) {
    auto first = relative.find('/');
    if (first == std::string::npos) return "";
    std::string top = relative.substr(0, first);
    if (top != "platform") return top;
    auto second = relative.find('/', first + 1);
    return second == std::string::npos ? top : relative.substr(0, second);
}

// The folder whose library a CMake name stands for.
std::string folder_of_library(const std::string& lib, const Table& table) {
    std::string name = lib.substr(4);  // after "ovx_"
    for (const auto& [folder, allowed] : table) {
        std::string last = folder.substr(folder.rfind('/') + 1);
        if (last == name) return folder;
    }
    return "";
}

struct Include {
    std::string file;
    std::string header;
};

std::vector<Include> includes_of_src() {
    std::vector<Include> found;
    const fs::path src = source_root() / "src";
    const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, include_line))
                found.push_back({fs::relative(entry.path(), src).string(), m[1]});
    }
    return found;
}

TEST(LayerTable, EveryFolderOfSrcIsInTheTable) {
    Table table = read_table();
    ASSERT_FALSE(table.empty());
    for (const auto& entry : fs::recursive_directory_iterator(source_root() / "src")) {
        if (!entry.is_regular_file()) continue;
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string folder = folder_of(fs::relative(entry.path(), source_root() / "src").string());
        // A fuzz target's sources sit in a folder of their layer.
        EXPECT_TRUE(table.count(folder)) << entry.path() << " is in folder \"" << folder
                                         << "\", which the layer table does not know";
    }
}

TEST(LayerTable, EveryIncludeOfSrcIsAllowed) {
    Table table = read_table();
    for (const Include& inc : includes_of_src()) {
        std::string from = folder_of(inc.file);
        std::string to = folder_of(inc.header);
        if (to.empty()) {
            // A header beside the file, named without its folder.
            EXPECT_TRUE(fs::exists(source_root() / "src" / fs::path(inc.file).parent_path() / inc.header))
                << inc.file << " includes \"" << inc.header << "\"";
            continue;
        }
        EXPECT_TRUE(table[from].count(to)) << inc.file << " includes " << inc.header << ": "
                                           << from << " may not use " << to;
    }
}

TEST(LayerTable, EachFolderLinksWhatItIncludesAndNothingAbove) {
    Table table = read_table();
    std::map<std::string, std::set<std::string>> used;
    for (const Include& inc : includes_of_src()) {
        std::string from = folder_of(inc.file), to = folder_of(inc.header);
        if (!to.empty() && to != from && to != "platform") used[from].insert(to);
    }
    const std::regex library(R"(\bovx_[a-z_]+\b)");
    for (const auto& [folder, allowed] : table) {
        fs::path cmake = source_root() / "src" / folder / "CMakeLists.txt";
        if (!fs::exists(cmake)) continue;
        std::ifstream in(cmake);
        std::string text, line;
        while (std::getline(in, line)) {
            auto hash = line.find('#');
            text += (hash == std::string::npos ? line : line.substr(0, hash)) + "\n";
        }
        std::set<std::string> linked;
        for (std::sregex_iterator it(text.begin(), text.end(), library), end; it != end; ++it) {
            std::string name = it->str();
            if (name == "ovx_library" || name == "ovx_executable" || name == "ovx_add_subfolders" ||
                name == "ovx_warnings")
                continue;
            std::string to = folder_of_library(name, table);
            if (to.empty() || to == folder) continue;
            linked.insert(to);
            EXPECT_TRUE(allowed.count(to)) << cmake << " links " << name << ": " << folder
                                           << " may not use " << to;
        }
        for (const std::string& to : used[folder])
            EXPECT_TRUE(linked.count(to)) << folder << " includes headers of " << to
                                          << " but its CMakeLists.txt does not link it";
    }
}

// The table itself points one way: no folder may use one that may use it.
TEST(LayerTable, TheTableHasNoCycle) {
    Table table = read_table();
    for (const auto& [folder, allowed] : table) {
        for (const std::string& to : allowed) {
            if (to == folder) continue;
            EXPECT_FALSE(table[to].count(folder)) << folder << " and " << to << " may use each other";
        }
    }
}

}  // namespace
