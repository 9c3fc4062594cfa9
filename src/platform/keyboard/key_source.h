// Where the keyboard's keys come from: the terminal or a key script.
#pragma once

struct KeySource {
    int (*peek)();                // the key waiting now, 0 none; never waits
    int (*take)();                // removes and returns the key waiting, 0 none
    bool (*wait)(long hundredths);  // until a key waits (true) or time is up; < 0 no limit
    long (*clock)();              // time of day in hundredths of a second
};

const KeySource& terminal_key_source();
// Called by key_script_load: the script is the keyboard from now on.
void use_key_source(const KeySource& source);
