// The route of the file-system operations and their path preparation.
#include "platform/netware/net_route.h"

#include <cctype>

#include "platform/dos/dos_path.h"
#include "platform/netware/net_state.h"

bool on_netware_drive() { return netware_mode() && current_drive() == char('A' + dos_current_disk()); }

bool too_long_for_shell(const std::string& path) { return path.size() >= 128; }

bool prepare_path(const char* path, Prepare kind, std::string* out) {
    *out = path;
    if (!std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':') return false;
    char letter = kind == Prepare::MakeDir ? path[0] : char(std::toupper(static_cast<unsigned char>(path[0])));
    bool bare = path[2] == 0;
    if (letter == current_drive()) {
        *out = path + 2;
        if (bare && kind == Prepare::FileInfo) *out = ".";
        return false;
    }
    if (bare && kind != Prepare::MakeDir) *out += ".";
    return true;
}
