// The emulated shell's bindery (E3h/36h, E3h/3Dh): the host's users are the
// bindery's user objects. The object ID is the uid, the object name the user
// name in upper case, and the "IDENTIFICATION" property (one segment) the full
// name from the user's GECOS field. Layouts: nw_layouts.h.
#include <pwd.h>
#include <sys/types.h>

#include <cctype>
#include <cstring>
#include <optional>

#include "platform/netware/nw_layouts.h"
#include "platform/netware/shell.h"
#include "platform/netware/shell_handlers.h"
#include "platform/netware/shell_state.h"

namespace {

constexpr uint16_t object_user = 0x0001;
constexpr uint8_t property_static_item = 0x00;

struct User {
    std::string name;       // upper case
    std::string full_name;  // GECOS up to its first comma
};

User user_of(const passwd& pw) {
    std::string gecos = pw.pw_gecos ? pw.pw_gecos : "";
    return User{shell_upper(pw.pw_name), gecos.substr(0, gecos.find(','))};
}

std::optional<User> user_by_id(uint32_t id) {
    passwd pw, *found = nullptr;
    char buf[4096];
    if (getpwuid_r(uid_t(id), &pw, buf, sizeof buf, &found) != 0 || !found) return std::nullopt;
    return user_of(pw);
}

// The user whose name is `name` in upper case: the lower case and the given
// spelling are tried directly, any other spelling by walking the user list.
std::optional<User> user_by_name(const std::string& name) {
    passwd pw, *found = nullptr;
    char buf[4096];
    std::string lower = name;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& spelling : {lower, name})
        if (getpwnam_r(spelling.c_str(), &pw, buf, sizeof buf, &found) == 0 && found && shell_upper(pw.pw_name) == name)
            return user_of(pw);
    std::optional<User> user;
    setpwent();
    while (passwd* e = getpwent()) {
        if (shell_upper(e->pw_name) == name) {
            user = user_of(*e);
            break;
        }
    }
    endpwent();
    return user;
}

}  // namespace

int shell_get_object_name(FieldReader& request, FieldWriter& reply) {
    uint32_t id = request.dword();
    if (!request.ok()) return NW_FAILURE;
    std::optional<User> user = user_by_id(id);
    if (!user || user->name.size() >= NW_OBJECT_NAME_FIELD) return NW_NO_SUCH_OBJECT;
    reply.dword(id);
    reply.word(object_user);
    reply.padded(user->name, NW_OBJECT_NAME_FIELD);
    return NW_SUCCESS;
}

int shell_read_property(FieldReader& request, FieldWriter& reply) {
    uint16_t type = request.word();
    std::string name = request.counted();
    uint8_t segment = request.byte();
    std::string property = request.counted();
    if (!request.ok()) return NW_FAILURE;
    std::optional<User> user;
    if (type == object_user && !name.empty()) user = user_by_name(shell_upper(name));
    if (!user) return NW_NO_SUCH_OBJECT;
    if (shell_upper(property) != "IDENTIFICATION" || user->full_name.empty()) return NW_NO_SUCH_PROPERTY;
    if (segment != 1) return NW_NO_SUCH_SEGMENT;
    reply.padded(user->full_name.substr(0, NW_PROPERTY_VALUE_FIELD - 1), NW_PROPERTY_VALUE_FIELD);
    reply.byte(0);  // no more segments
    reply.byte(property_static_item);
    return NW_SUCCESS;
}
