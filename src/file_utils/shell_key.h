// A key read while the terminal belongs to the shell (after a DOS command).
#pragma once

// Waits for one key that is not Ctrl-S (code 19). On the terminal the key is
// read raw from the terminal itself, so the command's output stays on the
// screen; headless it comes from the key script through read_key.
void wait_shell_key();
