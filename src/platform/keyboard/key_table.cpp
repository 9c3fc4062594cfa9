/*
 * Holds the fixed table of cursor, editing and function keys, with the code of each alone and
 * under each modifier, and looks a row up by its index.
 */
#include "platform/keyboard/key_table.h"

#include "platform/keyboard/keys.h"

namespace {

// Rows must stay in the order of NavKey, as the index is the only link between them. Cursor and
// editing keys repeat their plain code under Shift.
constexpr ModifiedKey keys[nav_key_count] = {
    {"Up", K_UP, K_UP, -141, -152},           {"Down", K_DOWN, K_DOWN, -145, -160},
    {"Right", K_RIGHT, K_RIGHT, -116, -157},  {"Left", K_LEFT, K_LEFT, -115, -155},
    {"Home", K_HOME, K_HOME, -119, -151},     {"End", K_END, K_END, -117, -159},
    {"PgUp", K_PGUP, K_PGUP, -132, -153},     {"PgDn", K_PGDN, K_PGDN, -118, -161},
    {"Ins", K_INS, K_INS, -146, -162},        {"Del", K_DEL, K_DEL, -147, -163},
    {"F1", -59, -84, -94, -104},   {"F2", -60, -85, -95, -105},   {"F3", -61, -86, -96, -106},
    {"F4", -62, -87, -97, -107},   {"F5", -63, -88, -98, -108},   {"F6", -64, -89, -99, -109},
    {"F7", -65, -90, -100, -110},  {"F8", -66, -91, -101, -111},  {"F9", -67, -92, -102, -112},
    {"F10", -68, -93, -103, -113}, {"F11", -133, -135, -137, -139},
    {"F12", -134, -136, -138, -140},
};

}  // namespace

const ModifiedKey& modified_key(int nav) { return keys[nav]; }
