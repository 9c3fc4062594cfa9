#include "engines/common/passwords.h"

#include <string>

#include "catalog/catalog.h"
#include "catalog/config_password.h"
#include "engines/common/engine_console.h"

namespace {

bool accepted(const char* stored, const char* prompt) {
    if (stored[0] == '\0') return true;
    std::string typed;
    return read_secret(prompt, &typed) && password_matches(stored, typed.c_str());
}

}  // namespace

bool passwords_accepted(bool checkpoint, bool save) {
    const ConfigRecord& c = config_record();
    if (checkpoint && !accepted(c.checkpoint_password, "ChkPt Password: ")) return false;
    return !save || accepted(c.save_password, "Save Password: ");
}
