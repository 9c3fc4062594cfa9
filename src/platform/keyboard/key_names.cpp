/*
 * Maps key names to codes and codes back to names. Both directions search the same tables first,
 * the single names and then the cursor, editing and function keys with their modifiers, before
 * they work out Alt and Ctrl characters by arithmetic. A code with two readings therefore gets its
 * fixed name: Ctrl-I gives 9, but 9 is named Tab.
 */
#include "platform/keyboard/key_names.h"

#include <cstdio>
#include <strings.h>

#include "platform/keyboard/key_decode.h"
#include "platform/keyboard/key_table.h"
#include "platform/keyboard/keys.h"

namespace {

struct NamedKey {
    const char* name;
    int code;
};

constexpr NamedKey single_keys[] = {
    {"Tab", K_TAB},           {"Shift-Tab", K_SHIFT_TAB},  {"Enter", K_ENTER},
    {"Esc", K_ESC},           {"Backspace", K_BACKSPACE},  {"Space", ' '},
    {"Grey+", K_GREY_PLUS},   {"Grey-", K_GREY_MINUS},     {"Shift-Grey+", K_SHIFT_GREY_PLUS},
    {"Shift-Grey-", K_SHIFT_GREY_MINUS},
};

constexpr const char* prefixes[] = {"", "Shift-", "Ctrl-", "Alt-"};

int code_with(const ModifiedKey& key, int prefix) {
    switch (prefix) {
    case 1: return key.shift;
    case 2: return key.ctrl;
    case 3: return key.alt;
    default: return key.plain;
    }
}

// Strips a prefix of `prefixes`; returns its index, 0 for none.
int split_prefix(const char* name, const char** rest) {
    // Starts at 1 because the empty prefix would match every name.
    for (int p = 1; p < 4; ++p) {
        int n = 0;
        while (prefixes[p][n]) ++n;
        // Something must follow the prefix, so a bare "Shift-" is left whole.
        if (strncasecmp(name, prefixes[p], static_cast<std::size_t>(n)) == 0 && name[n]) {
            *rest = name + n;
            return p;
        }
    }
    *rest = name;
    return 0;
}

bool is_letter(int ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

}  // namespace

int key_by_name(const char* name) {
    // Whole names go first, as Shift-Tab and Shift-Grey+ are entries of their own and not built
    // from a prefix.
    for (const NamedKey& key : single_keys)
        if (strcasecmp(name, key.name) == 0) return key.code;
    const char* base = nullptr;
    int prefix = split_prefix(name, &base);
    for (int nav = 0; nav < nav_key_count; ++nav)
        if (strcasecmp(base, modified_key(nav).name) == 0) return code_with(modified_key(nav), prefix);
    if (base[0] && !base[1]) {
        if (prefix == 3) return alt_key_code(base[0]);
        // Setting bit 0x20 folds the case: 'F' becomes 'f', and Ctrl-F gives 6.
        if (prefix == 2 && is_letter(base[0])) return (base[0] | 0x20) - 'a' + 1;
    }
    // A lone character without Alt or Ctrl also ends here; the script parser decodes it itself.
    return 0;
}

char* key_name(int code, char* out, int size) {
    auto put = [&](const char* prefix, const char* base) {
        std::snprintf(out, static_cast<std::size_t>(size), "%s%s", prefix, base);
        return out;
    };
    for (const NamedKey& key : single_keys)
        if (key.code == code) return put("", key.name);
    // The plain column is tried first, so a code shared by Up and Shift-Up is named Up.
    for (int nav = 0; nav < nav_key_count; ++nav)
        for (int p = 0; p < 4; ++p)
            if (code_with(modified_key(nav), p) == code) return put(prefixes[p], modified_key(nav).name);
    for (const char* ch = "abcdefghijklmnopqrstuvwxyz0123456789"; *ch; ++ch)
        if (alt_key_code(*ch) == code) {
            char base[2] = {static_cast<char>(*ch >= 'a' ? *ch - 'a' + 'A' : *ch), 0};
            return put("Alt-", base);
        }
    if (code >= 1 && code <= 26) {
        char base[2] = {static_cast<char>('A' + code - 1), 0};
        return put("Ctrl-", base);
    }
    if (code > 32 && code < 127) {
        char base[2] = {static_cast<char>(code), 0};
        return put("", base);
    }
    std::snprintf(out, static_cast<std::size_t>(size), "code %d", code);
    return out;
}
