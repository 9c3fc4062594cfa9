// The names of a host directory as the drive shows them: 8.3 names only, in
// upper case, one entry per DOS name however many host spellings carry it.
#include "dir_listing.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/dos/dos_names.h"
#include "platform/dos/find.h"

int list_dos_names(const std::string& dir, const char* pattern, std::vector<ListedName>* out) {
    DIR* d = opendir(dir.c_str());
    if (!d) return errno;
    std::vector<std::pair<std::string, std::string>> found;  // DOS name, host spelling
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' || !is_dos_name(e->d_name)) continue;
        std::string dos = e->d_name;
        for (char& c : dos)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (dos_name_matches(pattern, dos.c_str())) found.emplace_back(dos, e->d_name);
    }
    closedir(d);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return host_spelling_before(a.second.c_str(), b.second.c_str());
    });
    out->clear();
    for (auto& [dos, host] : found) {
        if (out->empty() || out->back().dos != dos) out->push_back({dos, {}});
        out->back().spellings.push_back(std::move(host));
    }
    return 0;
}
