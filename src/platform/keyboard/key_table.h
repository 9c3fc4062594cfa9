// The keys that give no character, with their codes alone and with Shift,
// Ctrl or Alt (negated BIOS scan codes), and their names.
#pragma once

enum NavKey {
    nav_up, nav_down, nav_right, nav_left, nav_home, nav_end, nav_pgup, nav_pgdn,
    nav_ins, nav_del, nav_f1,   // nav_f1 + 0..11: F1 to F12
    nav_key_count = nav_f1 + 12,
};

struct ModifiedKey {
    const char* name;
    int plain, shift, ctrl, alt;
};

// nav in 0..nav_key_count-1.
const ModifiedKey& modified_key(int nav);
