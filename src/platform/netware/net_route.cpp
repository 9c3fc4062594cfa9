// The route of the file-system operations and their path preparation.
#include "platform/netware/net_route.h"

#include <cctype>
#include <utility>

#include "platform/dos/dos_path.h"
#include "platform/netware/net_state.h"

bool on_netware_drive() { return netware_mode() && current_drive() == char('A' + dos_current_disk()); }

bool too_long_for_shell(const std::string& path) { return path.size() >= 128; }

bool prepare_path(const char* path, Prepare kind, std::string* out) {
    bool lettered = std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    char letter = kind == Prepare::MakeDir ? path[0] : char(std::toupper(static_cast<unsigned char>(path[0])));
    bool bare = lettered && path[2] == 0;
    bool own_drive = lettered && letter == current_drive();
    // Built apart and moved in whole, so path may even point into *out.
    std::string prepared(own_drive && bare && kind == Prepare::FileInfo ? "." : own_drive ? path + 2 : path);
    if (lettered && !own_drive && bare && kind != Prepare::MakeDir) prepared += '.';
    *out = std::move(prepared);
    return lettered && !own_drive;
}
