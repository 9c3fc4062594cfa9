// The emulated shell's tables: connections per server, the drive connection
// table, the server name table and the directory handles.
#include "platform/netware/shell_state.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/netware/shell.h"

namespace {

// Slots run from 1 so that 0 can mean "no handle"; with the extra entry in the array, any uint8_t
// is a valid index.
constexpr int handle_slots = 255;  // handles 1-255

std::string signature;  // the drive table the tables were built from
bool loaded = false;
uint8_t connection_table[NW_DRIVE_SLOTS];
uint8_t server_table[NW_MAX_CONNECTIONS * NW_SERVER_ENTRY];
int servers = 0;
NwHandle handles[handle_slots + 1];  // index = handle number; 0 unused

// Each field ends in a newline so that neighbouring fields cannot run together and make two
// different drive tables look alike. The current directories are left out, so changing directory
// does not cost a program its temporary handles.
std::string drive_signature() {
    std::string s;
    for (int i = 0; i < dos_drive_count(); ++i) {
        const DosDrive* d = dos_drive_at(i);
        s += std::string(1, d->letter) + '\n' + d->real_root + '\n' + d->server + '\n' + d->volume + '\n';
    }
    return s;
}

// Connection c has its name at entry c - 1, which leaves 0 free to mean that the server has no
// connection yet.
int server_connection(const std::string& server) {
    for (int c = 1; c <= servers; ++c)
        if (server == reinterpret_cast<const char*>(server_table + (c - 1) * NW_SERVER_ENTRY)) return c;
    return 0;
}

// Connections and handles are numbered in drive order. With F and G on one server and H on a
// second, the connections are 1, 1, 2 and the permanent handles 1, 2, 3. Drives without a server
// get neither.
void rebuild() {
    std::memset(connection_table, 0, sizeof connection_table);
    std::memset(server_table, 0, sizeof server_table);
    for (NwHandle& h : handles) h = NwHandle{};
    servers = 0;
    loaded = false;
    int next_handle = 1;
    for (int i = 0; i < dos_drive_count(); ++i) {
        const DosDrive* d = dos_drive_at(i);
        if (d->server.empty()) continue;
        int c = server_connection(d->server);
        if (c == 0 && servers < NW_MAX_CONNECTIONS) {
            c = ++servers;
            // At most NW_SERVER_ENTRY - 1 bytes are copied into the zeroed table, so the name
            // stays terminated.
            std::strncpy(reinterpret_cast<char*>(server_table + (c - 1) * NW_SERVER_ENTRY), d->server.c_str(),
                         NW_SERVER_ENTRY - 1);
        }
        if (c == 0) continue;  // a ninth server gets no connection
        connection_table[d->letter - 'A'] = uint8_t(c);
        NwHandle& h = handles[next_handle];
        h.number = uint8_t(next_handle++);
        h.permanent = true;
        h.drive = h.letter = d->letter;
        loaded = true;
    }
}

}  // namespace

std::string shell_upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The lookups below do not call this themselves, so it has to run before them whenever the drives
// may have changed.
bool shell_sync() {
    std::string now = drive_signature();
    if (now != signature) {
        signature = now;
        rebuild();
    }
    return loaded;
}

int shell_connection_of(char drive) {
    // Lower-case letters give 0 too; the test keeps the index from going negative.
    if (drive < 'A' || drive > 'Z') return 0;
    return connection_table[drive - 'A'];
}

int shell_primary_connection() { return servers > 0 ? 1 : 0; }

int shell_default_connection() {
    int c = shell_connection_of(char('A' + dos_current_disk()));
    return c ? c : shell_primary_connection();
}

const uint8_t* shell_connection_table() { return connection_table; }
const uint8_t* shell_server_table() { return server_table; }

uint8_t shell_drive_handle(char drive) {
    for (const NwHandle& h : handles)
        if (h.number && h.permanent && h.drive == drive) return h.number;
    return 0;
}

// The pointer leads into the table itself, so freeing the handle or a rebuild changes what it
// shows.
const NwHandle* shell_handle(uint8_t number) {
    return number != 0 && handles[number].number ? &handles[number] : nullptr;
}

// A permanent handle asks the drive layer on each call and so follows the drive's directory
// changes; if that fails, the root stands in. Drives count from 1 for A there.
std::string shell_handle_dir(const NwHandle& handle) {
    if (!handle.permanent) return handle.dir;
    char dir[DOS_CWD_SIZE];
    if (dos_drive_directory(handle.drive - 'A' + 1, dir, sizeof dir) != 0) return "\\";
    return dir;
}

// Takes the lowest free slot, so a freed number is soon given out again. When all are taken,
// *number is left alone.
int shell_alloc_handle(char drive, char letter, const std::string& dir, uint8_t* number) {
    for (int n = 1; n <= handle_slots; ++n) {
        if (handles[n].number) continue;
        handles[n] = NwHandle{uint8_t(n), false, drive, letter, dir};
        *number = uint8_t(n);
        return NW_SUCCESS;
    }
    return NW_NO_MORE_HANDLES;
}

int shell_free_handle(uint8_t number) {
    if (number == 0 || !handles[number].number || handles[number].permanent) return NW_BAD_DIRECTORY_HANDLE;
    handles[number] = NwHandle{};
    return NW_SUCCESS;
}

bool shell_directory_in_use(char drive, const std::string& dir) {
    // The backslash test keeps "\USERS2" from counting as inside "\USERS", while "\USERS\JOE"
    // does.
    auto within = [&](const std::string& d) {
        return d == dir || (d.size() > dir.size() && d.compare(0, dir.size(), dir) == 0 && d[dir.size()] == '\\');
    };
    const DosDrive* own = dos_drive(drive);
    for (int i = 0; i < dos_drive_count(); ++i) {
        const DosDrive* d = dos_drive_at(i);
        char cwd[DOS_CWD_SIZE];
        // Drives are matched by host root, not letter, because two letters can share one root.
        if (d->real_root == own->real_root && dos_drive_directory(d->letter - 'A' + 1, cwd, sizeof cwd) == 0 &&
            within(cwd))
            return true;
    }
    // Permanent handles are skipped: their directories are the current ones tested above.
    for (const NwHandle& h : handles)
        if (h.number && !h.permanent && dos_drive(h.drive)->real_root == own->real_root && within(h.dir))
            return true;
    return false;
}
